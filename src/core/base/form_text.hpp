// Texts of the form: root styles and the browser snippets it sends.
#pragma once

#include <string>

#include "lumvane/py.hpp"

namespace lv::core {

inline std::string indented_lines(std::initializer_list<const char *> lines, int indent,
                                  int tail) {
    std::string s = "\n";
    for (const char *l : lines) {
        s += std::string(indent, ' ');
        s += l;
        s += "\n";
    }
    s += std::string(tail, ' ');
    return s;
}

// The form is as wide as the window, but no wider than the room its parent gives it: NiceGUI's
// content starts 16 px in from the window's edge, and a form 100vw wide would run that far past the
// right edge, with every full-width control in it.
inline std::string form_root_style() {
    return indented_lines({"width: 100vw; max-width: 100%; height: 100vh; margin: 0; padding: 0;",
                           "overflow: hidden; display: flex; flex-direction: column;",
                           "background-color: white;"},
                          12, 8);
}

inline std::string form_render_style() {
    return indented_lines({"width: 100vw;", "max-width: 100%;", "height: 100vh;", "margin: 0;", "padding: 0;",
                           "overflow: hidden;", "display: flex;", "flex-direction: column;",
                           "user-select: none; ", "-webkit-user-select: none;",
                           "cursor: default;", "background-color: white;"},
                          12, 12);
}

inline std::string form_fullscreen_js() {
    return indented_lines(
        {"var el = document.documentElement;",
         "if (el.requestFullscreen) { el.requestFullscreen(); }",
         "else if (el.webkitRequestFullscreen) { el.webkitRequestFullscreen(); }",
         "else if (el.msRequestFullscreen) { el.msRequestFullscreen(); }"},
        12, 8);
}

inline std::string form_close_js() {
    return "\n"
           "            if (window.opener && !window.opener.closed) {\n"
           "                window.close();\n"
           "            } else {\n"
           "                if (window.history.length > 1) {\n"
           "                    window.history.back();\n"
           "                } else {\n"
           "                    window.location.href = \"/\";\n"
           "                }\n"
           "            }\n"
           "        ";
}

inline std::string form_open_js(const std::string &url) {
    return "window.open(" + js_string(url, '"') + ", \"_blank\")";
}

inline std::string form_title_js(const std::string &title) {
    return "document.title = " + js_string(title, '"');
}

inline std::string form_icon_js(const std::string &url) {
    std::string href = "link.href = " + js_string(url, '\'') + ";";
    return indented_lines(
        {"var link = document.querySelector(\"link[rel*='icon']\") || "
         "document.createElement('link');",
         "link.type = 'image/x-icon';", "link.rel = 'shortcut icon';", href.c_str(),
         "document.getElementsByTagName('head')[0].appendChild(link);"},
        12, 8);
}

}  // namespace lv::core
