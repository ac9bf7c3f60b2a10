// Argument checks: errors that name the parameter or setting given a value of the wrong kind.
#include "lumvane/py.hpp"

namespace lv {

std::string member_name(py::handle self, const std::string &member) {
    return text(py::type::handle_of(self).attr("__qualname__")) + "." + member;
}

std::string describe(py::handle value) {
    const bool is_str = py::isinstance<py::str>(value);
    if (value.is_none() || py::isinstance<py::bool_>(value) || py::isinstance<py::int_>(value) ||
        py::isinstance<py::float_>(value) || is_str) {
        py::object r;
        try {
            r = py::repr(value);
        } catch (py::error_already_set &) {
            // no repr (an int too long to write): named by its type below
        }
        if (r) {
            std::string shown = text(r);
            // cut long ones (on a character boundary of the UTF-8 text)
            if (shown.size() > 40) {
                size_t cut = 36;
                while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
                shown = shown.substr(0, cut) + (is_str ? "...'" : "...");
            }
            return shown;
        }
    }
    std::string name = Py_TYPE(value.ptr())->tp_name;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    const bool vowel = !name.empty() && std::string("aeiouAEIOU").find(name[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + name;
}

void wrong_type(const std::string &where, const char *takes, py::handle value) {
    throw py::type_error(where + " must be " + takes + ", not " + describe(value));
}

bool is_number(py::handle value) { return PyNumber_Check(value.ptr()) != 0; }

void require_number(py::handle value, const std::string &where, const char *takes) {
    if (!is_number(value)) wrong_type(where, takes, value);
}

void require_index(py::handle value, const std::string &where) {
    if (!is_index(value)) wrong_type(where, "an integer", value);
}

void require_handler(py::handle value, const std::string &where) {
    // a false value switches the event off, as None does
    if (truthy(value) && !PyCallable_Check(value.ptr())) {
        wrong_type(where, "a function (a handler) or None", value);
    }
}

}  // namespace lv
