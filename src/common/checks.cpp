// Argument checks: errors that name the parameter or setting given a value of the wrong kind.
#include "lumvane/py.hpp"

namespace lv {

std::string member_name(py::handle self, const std::string &member) {
    py::handle cls(reinterpret_cast<PyObject *>(Py_TYPE(self.ptr())));
    return text(cls.attr("__qualname__")) + "." + member;
}

std::string describe(py::handle value) {
    PyObject *v = value.ptr();
    if (v == Py_None || PyBool_Check(v) || PyLong_Check(v) || PyFloat_Check(v) || PyUnicode_Check(v)) {
        PyObject *r = PyObject_Repr(v);
        if (r) {
            std::string shown = text(py::reinterpret_steal<py::object>(r));
            // cut long ones (on a character boundary of the UTF-8 text)
            if (shown.size() > 40) {
                size_t cut = 36;
                while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
                shown = shown.substr(0, cut) + (PyUnicode_Check(v) ? "...'" : "...");
            }
            return shown;
        }
        PyErr_Clear();  // no repr (an int too long to write): named by its type below
    }
    std::string name = Py_TYPE(v)->tp_name;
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
    if (!PyIndex_Check(value.ptr())) wrong_type(where, "an integer", value);
}

void require_handler(py::handle value, const std::string &where) {
    // a false value switches the event off, as None does
    if (truthy(value) && !PyCallable_Check(value.ptr())) {
        wrong_type(where, "a function (a handler) or None", value);
    }
}

}  // namespace lv
