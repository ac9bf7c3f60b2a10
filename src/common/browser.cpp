// Browser values: the values a visitor's browser reports for the framework's value elements,
// checked before they become the element's value.
#include "lumvane/py.hpp"

#include <cmath>

namespace lv {

py::object browser_value(py::handle element, py::handle e, bool accepted) {
    if (!accepted) return element.attr(LV_NAME("value"));
    return converted_browser_value(element, e);
}

py::object browser_args(py::handle e) { return get_attr(e, LV_NAME("args"), py::none()); }

bool finite_number(py::handle v) {
    if (PyBool_Check(v.ptr())) return false;
    if (PyLong_Check(v.ptr())) return true;
    if (PyFloat_Check(v.ptr())) return std::isfinite(PyFloat_AsDouble(v.ptr()));
    return false;
}

bool browser_index(py::handle v, py::handle count) {
    return PyLong_Check(v.ptr()) && !PyBool_Check(v.ptr()) && index_in_range(v, count);
}

bool browser_index(py::handle v, size_t count) {
    return PyLong_Check(v.ptr()) && !PyBool_Check(v.ptr()) && index_in_range(v, count);
}

}  // namespace lv
