// TMediaPlayer: one medium at a time in a dark area: an audio file, a video file, or a video of
// the video service in its embedded player.
#include "../core.hpp"

#include <cmath>

namespace lv::core {
namespace {

const char *const kAreaClasses =
    "w-full h-full bg-zinc-900 overflow-hidden relative flex items-center justify-center";
const char *const kServiceHost = "youtube.com";
const char *const kShortHost = "youtu.be";
const char *const kEmbedEndpoint = "https://www.youtube.com/embed/";
const char *const kEmbedOrigin = "https://www.youtube.com";
const char *const kEmbedQuery = "?rel=0&enablejsapi=1";
const char *const kUnknownLink = "無法辨識的 YouTube 網址";

// True for exactly eleven characters of A-Z, a-z, 0-9, "_" and "-".
bool is_video_id(py::handle id) {
    if (!py::isinstance<py::str>(id)) return false;
    Py_ssize_t n = 0;
    const char *c = PyUnicode_AsUTF8AndSize(id.ptr(), &n);
    if (!c) throw py::error_already_set();
    if (n != 11) return false;
    for (Py_ssize_t i = 0; i < n; ++i) {
        const char ch = c[i];
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                        (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
        if (!ok) return false;
    }
    return true;
}

// The embedded player's frame for a validated video id: the id is the only variable part.
std::string frame_markup(const std::string &id) {
    return std::string("<iframe src=\"") + kEmbedEndpoint + id + kEmbedQuery +
           "\" style=\"position:absolute; top:0; left:0; width:100%; height:100%;\" "
           "frameborder=\"0\" allow=\"accelerometer; autoplay; clipboard-write; encrypted-media; "
           "gyroscope; picture-in-picture\" allowfullscreen></iframe>";
}

// A number as JavaScript number text, or "" when it is not a finite number.
std::string js_number(py::handle v) {
    py::object fo = to_float(v);
    if (!std::isfinite(fo.cast<double>())) return "";
    return text(py::repr(fo));
}

// Passes a volume (a percentage from 0 to 100) to the player in the browser. The framework's
// audio and video elements take it as the media element's own `volume` property (a fraction),
// which the browser applies when the element is mounted and whenever it changes; the embedded
// service player gets the service's setVolume command.
void send_volume(py::handle player, py::handle percent) {
    py::object fraction = percent / py::float_(100.0);
    if (py::isinstance(player, ui().attr("audio")) || py::isinstance(player, ui().attr("video"))) {
        py::object fo = to_float(fraction);
        const double d = fo.cast<double>();
        if (!std::isfinite(d) || d < 0.0 || d > 1.0) return;
        player.attr("props")[py::str("volume")] = fo;
        return;
    }
    const std::string pct = js_number(percent);
    if (pct.empty()) return;
    const std::string command =
        std::string("{\"event\":\"command\",\"func\":\"setVolume\",\"args\":[") + pct + "]}";
    const std::string code =
        "(() => { const host = " + js_html_element(player.attr("id").cast<long long>()) +
        "; const frame = host && host.querySelector('iframe'); "
        "if (frame && frame.contentWindow) frame.contentWindow.postMessage(" +
        js_string(command, '\'') + ", " + js_string(kEmbedOrigin, '\'') + "); })()";
    player.attr("client").attr("run_javascript")(code);
}

void mp_init(py::object self, py::object parent) {
    component_init(self, parent);
    store(self, "_url", "");
    store(self, "_autoplay", false);
    store(self, "_muted", false);
    store(self, "_visible", true);
    store(self, "_volume", 50);
    in_container(self, [&] {
        py::object area = ui().attr("element")("div");
        area.attr("classes")(kAreaClasses);
        store(self, "ui_container", area);
        store(self, "ui", area);
    });
    apply_style(self);
}

void mp_load_media(py::object self, py::object url) {
    // checked before anything changes: the medium on show stays
    if (!py::isinstance<py::str>(url)) {
        wrong_type(member_name(self, "LoadMedia() argument 'url'"), "a text (an address)", url);
    }
    store(self, "_url", url);
    py::object area = self.attr("ui_container");
    area.attr("clear")();
    py::object lower = url.attr("lower")();
    with_context(area, [&] {
        if (url.contains(kServiceHost) || url.contains(kShortHost)) {
            py::object id = self.attr("_extract_youtube_id")(url);
            // only an id of the expected form enters the markup
            if (!id.is_none() && is_video_id(id)) {
                py::object html = ui().attr("html")(frame_markup(text(id)),
                                                    py::arg("sanitize") = false);
                html.attr("classes")("w-full h-full relative");
                store(self, "player", html);
            } else {
                ui().attr("label")(kUnknownLink).attr("classes")("text-white");
                // the element shown before went with the clear: no medium is shown now, as
                // before the first load
                if (PyObject_DelAttrString(self.ptr(), "player") < 0) {
                    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
                    PyErr_Clear();  // none was shown
                }
            }
            return;
        }
        if (truthy(lower.attr("endswith")(py::make_tuple(".mp3", ".wav", ".ogg")))) {
            py::object col = ui().attr("column")();
            col.attr("classes")("items-center justify-center w-full gap-4");
            with_context(col, [&] {
                ui().attr("icon")("audiotrack", py::arg("size") = "lg")
                    .attr("classes")("text-white opacity-50");
                py::object audio = ui().attr("audio")(url, py::arg("controls") = true,
                                                      py::arg("autoplay") = self.attr("_autoplay"));
                audio.attr("classes")("w-3/4");
                store(self, "player", audio);
            });
            send_volume(self.attr("player"), self.attr("_volume"));
            return;
        }
        py::object video = ui().attr("video")(url, py::arg("autoplay") = self.attr("_autoplay"),
                                              py::arg("muted") = self.attr("_muted"));
        video.attr("classes")("w-full h-full");
        store(self, "player", video);
        send_volume(video, self.attr("_volume"));
    });
}

void call_player(py::object self, const char *name) {
    py::object player = get_attr(self, "player", py::none());
    if (player.is_none() || !has_attr(player, name)) return;
    player.attr(name)();
}

void mp_play(py::object self) { call_player(self, "play"); }
void mp_pause(py::object self) { call_player(self, "pause"); }

py::object mp_extract_youtube_id(py::object, py::object url) {
    py::object re = py::module_::import("re");
    const std::string patterns[] = {
        "v=([a-zA-Z0-9_-]{11})",
        "youtu\\.be\\/([a-zA-Z0-9_-]{11})",
        "embed\\/([a-zA-Z0-9_-]{11})",
    };
    for (const auto &p : patterns) {
        py::object m = re.attr("search")(p, url);
        if (!m.is_none()) return m.attr("group")(1);
    }
    return py::none();
}

// After a new Visible: the area is shown or hidden.
void show_visibility(py::handle self) {
    py::object area = get_attr(self, "ui_container", py::none());
    if (truthy(area)) area.attr("set_visibility")(truthy(self.attr("_visible")));
}

// A volume is a number, kept within 0..100.
py::object check_volume(py::handle self, const char *name, py::handle value) {
    require_number(value, member_name(self, name), "a number from 0 to 100");
    py::module_ b = py::module_::import("builtins");
    return b.attr("max")(0, b.attr("min")(100, value));
}

// After a new Volume: the player on show takes it.
void show_volume(py::handle self) {
    py::object player = get_attr(self, "player", py::none());
    if (!player.is_none()) send_volume(player, self.attr("_volume"));
}

}  // namespace

void define_TMediaPlayer() {
    ClassBuilder("TMediaPlayer", bases_of({objects().TComponent}))
        .init(&mp_init, py::arg_v("parent", py::none()))
        .def("LoadMedia", &mp_load_media, py::arg("url"))
        .def("Play", &mp_play)
        .def("Pause", &mp_pause)
        .def("_extract_youtube_id", &mp_extract_youtube_id, py::arg("url"))
        .field("Autoplay", "_autoplay", Then::nothing(), nullptr, "v")
        .field("Muted", "_muted", Then::nothing(), nullptr, "v")
        .field("Visible", "_visible", Then::run(&show_visibility), nullptr, "v")
        // an unchanged volume sends nothing to the player
        .field("Volume", "_volume", Then::run(&show_volume).if_changed(), &check_volume)
        .build();
}

}  // namespace lv::core
