// Values the library hands to the browser: the value of an inline CSS declaration, a colour name
// that becomes part of a class name, and an address the page navigates to.
#include "lumvane/py.hpp"

namespace lv {
namespace {

// A Python str read code point by code point.
class Chars {
  public:
    explicit Chars(py::handle s) : s_(s.ptr()) {
#if PY_VERSION_HEX < 0x030C0000
        if (PyUnicode_READY(s_) < 0) throw py::error_already_set();
#endif
        kind_ = PyUnicode_KIND(s_);
        data_ = PyUnicode_DATA(s_);
        size_ = PyUnicode_GET_LENGTH(s_);
    }
    Py_ssize_t size() const { return size_; }
    // the character at `i`, or 0 past the end
    Py_UCS4 operator[](Py_ssize_t i) const {
        return i < size_ ? PyUnicode_READ(kind_, data_, i) : 0;
    }

  private:
    PyObject *s_;
    int kind_;
    const void *data_;
    Py_ssize_t size_;
};

bool is_control(Py_UCS4 c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }
bool is_surrogate(Py_UCS4 c) { return c >= 0xd800 && c <= 0xdfff; }

// A character of a CSS name (an identifier): letters, digits, "-", "_" and anything beyond ASCII.
bool is_name_char(Py_UCS4 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c >= 0x80;
}

// Functions that load an address (or other content) into the page, or run script.
const char *const kLoadingFunctions[] = {"url",     "src",   "image", "image-set", "cross-fade",
                                         "element", "paint", "expression"};

// The name of the CSS function whose "(" is at `open`, lower-cased, without a vendor prefix
// ("-webkit-image-set" is "image-set").
std::string function_name(const Chars &s, Py_ssize_t open) {
    Py_ssize_t start = open;
    while (start > 0 && is_name_char(s[start - 1])) --start;
    std::string name;
    for (Py_ssize_t i = start; i < open; ++i) {
        Py_UCS4 c = s[i];
        if (c >= 0x80) return std::string();  // no function we look for
        name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (name.size() > 2 && name[0] == '-' && name[1] != '-') {
        size_t dash = name.find('-', 1);
        if (dash != std::string::npos) name.erase(0, dash + 1);
    }
    return name;
}

// Why the text `s` cannot be the value of one declaration, or the empty text.
std::string css_text_fault(py::handle s) {
    Chars chars(s);
    Py_UCS4 quote = 0;  // the quote of the string the scan is in
    for (Py_ssize_t i = 0; i < chars.size(); ++i) {
        const Py_UCS4 c = chars[i];
        if (is_control(c)) {
            return "a line break or other control character would end or split the declaration";
        }
        if (is_surrogate(c)) return "a lone surrogate is not text";
        switch (c) {
            case ';': return "';' would end the declaration";
            case '{': return "'{' would open a block";
            case '}': return "'}' would close a block";
            case '\\': return "a backslash would start a CSS escape";
            default: break;
        }
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && chars[i + 1] == '*') {
            return "'/*' would open a comment";
        } else if (c == '(') {
            const std::string name = function_name(chars, i);
            for (const char *f : kLoadingFunctions) {
                if (name != f) continue;
                if (name == "expression") return "'expression(' would run script";
                return "'" + name + "(' would load an address into the page";
            }
        }
    }
    if (quote) return "a quote is not closed";
    return std::string();
}

// repr(value), cut to a readable length (or the type's name when repr itself fails).
std::string short_repr(py::handle value) {
    std::string r;
    try {
        r = text(py::repr(value));
    } catch (py::error_already_set &) {
        return std::string("a ") + Py_TYPE(value.ptr())->tp_name;
    }
    if (r.size() > 80) r = r.substr(0, 77) + "...";
    return r;
}

[[noreturn]] void refuse(py::handle self, const char *member, py::handle value, const char *what,
                         const std::string &why) {
    throw py::value_error(member_name(self, member) + ": " + short_repr(value) + " is not " + what +
                          ": " + why);
}

// A plain str of the text `s` (a str or a subclass): a subclass's own characters, copied, so that
// nothing read later can run its methods.
py::str plain_str(py::handle s) {
    if (PyUnicode_CheckExact(s.ptr())) return py::reinterpret_borrow<py::str>(s);
    PyObject *copy = PyUnicode_FromObject(s.ptr());
    if (!copy) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(copy);
}

// A plain int or float of the same value as `v`, an int or float (or a subclass): the number's own
// value, read without a method of the subclass.
py::object plain_number(py::handle v) {
    PyObject *p = v.ptr();
    if (PyLong_CheckExact(p) || PyFloat_CheckExact(p) || PyBool_Check(p)) {
        return py::reinterpret_borrow<py::object>(v);
    }
    PyObject *r = PyFloat_Check(p) ? PyFloat_FromDouble(PyFloat_AS_DOUBLE(p))
                                   : PyLong_Type.tp_as_number->nb_int(p);  // int's own copy
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// Whether `v` keeps its text whatever runs later: None, a bool, a plain int, float or str.
bool is_plain(PyObject *v) {
    return v == Py_None || PyBool_Check(v) || PyLong_CheckExact(v) || PyFloat_CheckExact(v) ||
           PyUnicode_CheckExact(v);
}

// What a setting keeps of a value that is not plain, once its text passed the check: `text`, the
// text checked (as `read`, str() or format(), gave it), or, for an int or float (also of a subclass,
// and whatever has __index__) whose text is the text of its value, the plain number of that value
// (a number stays a number: a size in pixels).
py::object kept_value(py::handle value, const py::str &text, py::str (*read)(py::handle)) {
    PyObject *v = value.ptr();
    py::object number;
    if (PyLong_Check(v) || PyFloat_Check(v)) {
        number = plain_number(value);
    } else if (!PyUnicode_Check(v) && PyIndex_Check(v)) {
        PyObject *n = PyNumber_Index(v);
        if (!n) throw py::error_already_set();
        number = plain_number(py::reinterpret_steal<py::object>(n));
    }
    if (number && read(number).equal(text)) return number;
    return text;
}

}  // namespace

// What can be the value of one inline CSS declaration: the text that goes into the declaration
// must not end the declaration or open another one: no ";", "{" or "}", no line break or other
// control character, no quote left open, no backslash (a CSS escape can spell any of these), no
// comment ("/*"), and no function that loads an address or runs script (url(, image-set(,
// expression( ...; also with a vendor prefix), since no colour, size or font takes one. Numbers,
// None and every ordinary colour, size and font text pass: red, #fff, rgb(0 0 0 / 50%), 12px, 50%,
// calc(100% - 40px), var(--accent), "Times New Roman", serif.
//
// The value is read once: a plain value is kept as it is (its text cannot change); of any other
// the text (str() and format(), which the two may give differently: both must pass) is read once
// and what is kept is made from that reading, so that what is written later is what was checked.
py::object plain_number_of(py::handle number) {
    PyObject *v = number.ptr();
    if (PyLong_Check(v) || PyFloat_Check(v)) return plain_number(number);
    return to_float(number);
}

py::object check_css_value(py::handle self, const char *member, py::handle value) {
    PyObject *v = value.ptr();
    if (is_plain(v)) {
        if (PyUnicode_CheckExact(v)) {
            std::string fault = css_text_fault(value);
            if (!fault.empty()) refuse(self, member, value, "one CSS value", fault);
        }
        return py::reinterpret_borrow<py::object>(value);
    }
    py::str as_str = plain_str(to_str(value));
    py::str as_format = plain_str(formatted(value));
    std::string fault = css_text_fault(as_str);
    if (fault.empty()) fault = css_text_fault(as_format);
    if (!fault.empty()) refuse(self, member, value, "one CSS value", fault);
    // what the declarations are written with: format()
    return kept_value(value, as_format, &formatted);
}

namespace {
std::string class_color_fault(py::handle s) {
    Chars chars(s);
    for (Py_ssize_t i = 0; i < chars.size(); ++i) {
        const Py_UCS4 c = chars[i];
        if (Py_UNICODE_ISSPACE(c)) return "whitespace would add a class";
        if (is_control(c) || is_surrogate(c)) return "it holds a control character";
    }
    return std::string();
}
}  // namespace

py::object check_class_color(py::handle self, const char *member, py::handle value) {
    // The element is given the value itself (a str goes as its own characters) or its text
    // (str()); for anything but a plain value the two may differ, so both must pass, and what is
    // kept is what was checked: a str's own characters, a number's value, else the text.
    PyObject *v = value.ptr();
    std::string fault;
    py::str own;
    if (PyUnicode_Check(v)) {
        own = plain_str(value);
        fault = class_color_fault(own);
    }
    if (is_plain(v) && !PyUnicode_Check(v)) fault = class_color_fault(to_str(value));
    py::str as_str;
    if (fault.empty() && !is_plain(v)) {
        as_str = plain_str(to_str(value));
        fault = class_color_fault(as_str);
    }
    if (!fault.empty()) refuse(self, member, value, "one colour name", fault);
    if (is_plain(v)) return py::reinterpret_borrow<py::object>(value);
    if (PyUnicode_Check(v)) return std::move(own);
    return kept_value(value, as_str, &to_str);
}

bool is_page_address(const std::string &address) {
    // what every browser does first: C0 controls and blanks at both ends go, and so do tabs and
    // line breaks anywhere
    size_t begin = 0, end = address.size();
    while (begin < end && static_cast<unsigned char>(address[begin]) <= 0x20) ++begin;
    while (end > begin && static_cast<unsigned char>(address[end - 1]) <= 0x20) --end;
    std::string scheme;
    for (size_t i = begin; i < end; ++i) {
        const char c = address[i];
        if (c == '\t' || c == '\n' || c == '\r') continue;
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool scheme_char =
            alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (scheme.empty() ? alpha : scheme_char) {
            scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            continue;
        }
        // a scheme ends with ":"; anything else before one makes the address relative
        if (c == ':' && !scheme.empty()) return scheme == "http" || scheme == "https";
        return true;
    }
    return true;  // letters alone (or nothing): a relative address
}

}  // namespace lv
