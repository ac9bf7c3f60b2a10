// Browser values: the values a visitor's browser reports for the framework's value elements,
// checked before they become the element's value.
#include "lumvane/py.hpp"

#include <cmath>

namespace lv {

void filter_browser_values(py::handle element, py::handle filter) {
    // Kept on the instance, the filter comes before the class's conversion, which it calls for an
    // accepted value. Without that conversion no value could be checked: refuse loudly.
    if (!has_attr(py::type::handle_of(element), LV_NAME("_event_args_to_value"))) {
        throw std::runtime_error("lumvane: this version of the framework offers no way to check "
                                 "the values a browser reports");
    }
    element.attr(LV_NAME("_event_args_to_value")) = filter;
}

py::object browser_value(py::handle element, py::handle e, bool accepted) {
    if (!accepted) return element.attr(LV_NAME("value"));
    py::object convert = py::type::handle_of(element).attr(LV_NAME("_event_args_to_value"));
    return convert(element, e);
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
