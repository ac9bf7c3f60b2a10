// Argument checks: the one set of checks behind every constructor, method and setter, with errors
// that name the class, the parameter or setting and what it takes.
#include "lumvane/py.hpp"

#include <cmath>

namespace lv {

std::string owner_name(py::handle self) {
    // a class of the library's own that is not public (a leading "_") is named as its first
    // public base: a list box's items are TStrings
    // held: reading a class's names may run its metaclass's code, which may give `self` another
    // class or a class another MRO
    py::object type = py::reinterpret_borrow<py::object>(py::type::handle_of(self));
    auto *tp = reinterpret_cast<PyTypeObject *>(type.ptr());
    if (tp->tp_name[0] == '_' && tp->tp_mro) {  // (a heap type's tp_name is its bare name)
        py::tuple mro = py::reinterpret_borrow<py::tuple>(tp->tp_mro);
        for (py::handle base : mro) {
            const bool hidden = text(base.attr("__name__")).rfind('_', 0) == 0 &&
                                text(base.attr("__module__")).rfind("lumvane.", 0) == 0;
            if (!hidden) {
                type = py::reinterpret_borrow<py::object>(base);
                break;
            }
        }
    }
    std::string name = text(type.attr("__qualname__"));
    // a class made inside a function: its own name, not the path through the function
    const std::string locals = "<locals>.";
    const size_t at = name.rfind(locals);
    if (at != std::string::npos) name.erase(0, at + locals.size());
    return name;
}

std::string member_name(py::handle self, const std::string &member) {
    return owner_name(self) + "." + member;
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

void wrong_value(const std::string &where, const char *takes, py::handle value) {
    throw py::value_error(where + " must be " + takes + ", not " + describe(value));
}

bool is_number(py::handle value) { return PyNumber_Check(value.ptr()) != 0; }

bool is_real(py::handle value) {
    PyObject *v = value.ptr();
    if (PyBool_Check(v)) return false;
    if (PyLong_Check(v) || PyFloat_Check(v)) return true;
    return py::isinstance(value, toolkit().Real.get()) ||
           py::isinstance(value, toolkit().Decimal.get());
}

// A real number whose value is finite (math.isfinite; an int always is).
static bool finite_real(py::handle value) {
    if (PyLong_Check(value.ptr())) return true;
    if (PyFloat_Check(value.ptr())) return std::isfinite(PyFloat_AS_DOUBLE(value.ptr()));
    try {
        return truthy(toolkit().isfinite.get()(value));
    } catch (py::error_already_set &e) {
        // a value float() cannot take (a signalling NaN) is no finite number either
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_OverflowError)) throw;
        return false;
    }
}

void require_number(py::handle value, const std::string &where, const char *takes) {
    if (!is_number(value)) wrong_type(where, takes, value);
}

void require_real(py::handle value, const std::string &where, const char *takes) {
    if (!is_real(value)) wrong_type(where, takes, value);
}

void require_positive_finite(py::handle value, const std::string &where, const char *takes) {
    require_real(value, where, takes);
    if (!finite_real(value) || !(value > py::int_(0))) wrong_value(where, takes, value);
}

void require_index(py::handle value, const std::string &where) {
    if (!is_index(value)) wrong_type(where, "an integer", value);
}

long long require_count(py::handle value, const std::string &where, const char *takes,
                        long long low, long long high) {
    py::object count;
    try {
        count = to_int(value);
    } catch (py::error_already_set &e) {
        // the same kind of error, naming the setting: ValueError for a text that is no whole
        // number (or a float that is no number), TypeError for a value int() does not take
        const bool value_error = e.matches(PyExc_ValueError) || e.matches(PyExc_OverflowError);
        if (!value_error && !e.matches(PyExc_TypeError)) throw;
        if (value_error) wrong_value(where, takes, value);
        wrong_type(where, takes, value);
    }
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(count.ptr(), &overflow);
    if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (overflow) {
        std::string msg = where + " is out of range: " + std::string(py::repr(count));
        py::set_error(PyExc_OverflowError, msg.c_str());
        throw py::error_already_set();
    }
    if (n < low || n > high) {
        throw py::value_error(where + " must be from " + std::to_string(low) + " to " +
                              std::to_string(high) + ", not " + std::to_string(n));
    }
    return n;
}

bool is_handler(py::handle value) {
    // a false value switches the event off, as None does
    return value.is_none() || PyCallable_Check(value.ptr()) || !truthy(value);
}

void require_handler(py::handle value, const std::string &where, const char *takes) {
    if (!is_handler(value)) wrong_type(where, takes, value);
}

void require_member(py::handle value, py::handle enumeration, const std::string &where,
                    const char *takes) {
    if (!py::isinstance(value, enumeration)) wrong_type(where, takes, value);
}

py::list require_list_of(py::handle value, const std::string &where, const char *takes,
                         bool (*item_ok)(py::handle)) {
    if (!py::isinstance<py::list>(value) && !py::isinstance<py::tuple>(value)) {
        wrong_type(where, takes, value);
    }
    py::list items = snapshot(value);
    for (py::handle item : items) {
        if (!item_ok(item)) {
            throw py::type_error(where + " must be " + takes + ", not a list holding " +
                                 describe(item));
        }
    }
    return items;
}

// Whether a size text starts with a minus sign before a number ("-50", "-5px", " -.5em").
static bool negative_text(py::handle value) {
    const std::string s = text(value);
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size() || s[i] != '-') return false;
    ++i;
    return i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.');
}

py::object check_interval(py::handle self, const char *member, py::handle value) {
    require_positive_finite(value, member_name(self, member), "a positive finite number of seconds");
    return py::reinterpret_borrow<py::object>(value);
}

py::object check_size(py::handle self, const char *member, py::handle value, bool size) {
    if (value.is_none()) return py::none();
    if (!py::isinstance<py::str>(value) && !is_real(value)) {
        wrong_type(member_name(self, member),
                   size ? "a size (a number of pixels, a text such as '50%' or '12em') or None"
                        : "a position (a number of pixels or a CSS text) or None",
                   value);
    }
    // one reading of the value: the checks below look at what is stored and written
    py::object kept = check_css_value(self, member, value);
    if (py::isinstance<py::str>(kept)) {
        if (size && negative_text(kept)) {
            wrong_value(member_name(self, member), "a size of 0 or more", value);
        }
        return kept;
    }
    if (!finite_real(kept)) wrong_value(member_name(self, member), "a finite number", value);
    if (size && kept < py::int_(0)) {
        wrong_value(member_name(self, member), "a size of 0 or more", value);
    }
    return kept;
}

}  // namespace lv
