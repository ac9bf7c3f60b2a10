// Python semantics through the interpreter: truth, str(), int() and float(), attribute look-ups
// that only swallow AttributeError, and C++ exceptions as Python errors.
#include "lumvane/py.hpp"

#include <new>
#include <stdexcept>

namespace lv {

bool truthy(py::handle o) {
    int r = PyObject_IsTrue(o.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

py::str to_str(py::handle o) {
    PyObject *s = PyObject_Str(o.ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

std::string text(py::handle o) {
    py::str s = to_str(o);
    Py_ssize_t n = 0;
    const char *c = PyUnicode_AsUTF8AndSize(s.ptr(), &n);
    if (!c) throw py::error_already_set();
    return std::string(c, static_cast<size_t>(n));
}

py::object to_int(py::handle o) {
    PyObject *r = PyNumber_Long(o.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object to_float(py::handle o) {
    PyObject *r = PyNumber_Float(o.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::str formatted(py::handle o) {
    PyObject *r = PyObject_Format(o.ptr(), nullptr);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(r);
}

bool contains(py::handle container, py::handle item) {
    int r = PySequence_Contains(container.ptr(), item.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

py::object dict_item(py::handle d, py::handle key) {
    PyObject *item = PyDict_GetItemWithError(d.ptr(), key.ptr());  // borrowed
    if (!item && PyErr_Occurred()) throw py::error_already_set();
    return py::reinterpret_borrow<py::object>(item);
}

py::object dict_item(py::handle d, const char *key) { return dict_item(d, py::str(key)); }

py::object type_attribute(PyTypeObject *type, PyObject *name) {
    // Held while it is walked: a look-up compares `name` with a key of the same hash, whose
    // __eq__ may run anything, a new __bases__ (and with it a new MRO) included.
    py::object mro = py::reinterpret_borrow<py::object>(type->tp_mro);
    for (Py_ssize_t i = 0; mro && i < PyTuple_GET_SIZE(mro.ptr()); ++i) {
        auto *base = reinterpret_cast<PyTypeObject *>(PyTuple_GET_ITEM(mro.ptr(), i));
#if PY_VERSION_HEX >= 0x030C0000
        py::object dict = py::reinterpret_steal<py::object>(PyType_GetDict(base));  // (none: a static built-in type)
#else
        py::object dict = py::reinterpret_borrow<py::object>(base->tp_dict);
#endif
        PyObject *found = dict ? PyDict_GetItemWithError(dict.ptr(), name) : nullptr;
        if (found) return py::reinterpret_borrow<py::object>(found);
        if (PyErr_Occurred()) return py::object();
    }
    return py::object();
}

// getattr without raising: 1 and the value, 0 when the lookup raised AttributeError (which the
// interpreter then never even creates for ordinary instances), -1 on any other error. Before 3.13
// the interpreter has the same function under its earlier name, the one kept for those versions:
// the public API there tells a missing attribute only by making the error, or by reading the
// instance's __dict__, which on 3.11 and 3.12 moves the instance's attributes into a dict object
// of their own for the rest of its life.
static int lookup_attr(py::handle o, py::handle name, PyObject **value) {
#if PY_VERSION_HEX >= 0x030D0000
    return PyObject_GetOptionalAttr(o.ptr(), name.ptr(), value);
#else
    return _PyObject_LookupAttr(o.ptr(), name.ptr(), value);
#endif
}

bool has_attr(py::handle o, py::handle name) {
    PyObject *v = nullptr;
    int r = lookup_attr(o, name, &v);
    if (r < 0) throw py::error_already_set();
    Py_XDECREF(v);
    return r > 0;
}

py::object get_attr(py::handle o, py::handle name, py::handle dflt) {
    PyObject *v = nullptr;
    int r = lookup_attr(o, name, &v);
    if (r < 0) throw py::error_already_set();
    if (r > 0) return py::reinterpret_steal<py::object>(v);
    return py::reinterpret_borrow<py::object>(dflt);
}

static py::str name_object(const char *name) {
    PyObject *n = PyUnicode_FromString(name);
    if (!n) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(n);
}

bool has_attr(py::handle o, const char *name) { return has_attr(o, name_object(name)); }

py::object get_attr(py::handle o, const char *name, py::handle dflt) {
    return get_attr(o, name_object(name), dflt);
}

ErrorStash::ErrorStash() noexcept {
#if PY_VERSION_HEX >= 0x030C0000
    exc_ = PyErr_GetRaisedException();
#else
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
    PyErr_Fetch(&type, &value, &tb);
    if (type) {
        // the exception object, as 3.12's PyErr_GetRaisedException gives it
        PyErr_NormalizeException(&type, &value, &tb);
        if (value && tb) PyException_SetTraceback(value, tb);
    }
    Py_XDECREF(type);
    Py_XDECREF(tb);
    exc_ = value;
#endif
}

ErrorStash::~ErrorStash() {
    if (!exc_) return;
#if PY_VERSION_HEX >= 0x030C0000
    PyErr_SetRaisedException(exc_);
#else
    PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject *>(Py_TYPE(exc_))), exc_,
                  PyException_GetTraceback(exc_));
#endif
}

PyObject *ErrorStash::release() noexcept {
    PyObject *exc = exc_;
    exc_ = nullptr;
    return exc;
}


// Sets `type` as the current error, chained to an error already set (as pybind11 does).
static void raise_as(PyObject *type, const char *message) {
    if (PyErr_Occurred()) {
        py::raise_from(type, message);
    } else {
        py::set_error(type, message);
    }
}

// The C++ exceptions map to Python errors as pybind11 maps them for a bound function.
py::error_already_set current_error() {
    try {
        throw;
    } catch (py::error_already_set &e) {
        return e;
    } catch (const py::builtin_exception &e) {
        e.set_error();
    } catch (const std::bad_alloc &e) {
        raise_as(PyExc_MemoryError, e.what());
    } catch (const std::domain_error &e) {
        raise_as(PyExc_ValueError, e.what());
    } catch (const std::invalid_argument &e) {
        raise_as(PyExc_ValueError, e.what());
    } catch (const std::length_error &e) {
        raise_as(PyExc_ValueError, e.what());
    } catch (const std::out_of_range &e) {
        raise_as(PyExc_IndexError, e.what());
    } catch (const std::range_error &e) {
        raise_as(PyExc_ValueError, e.what());
    } catch (const std::overflow_error &e) {
        raise_as(PyExc_OverflowError, e.what());
    } catch (const std::exception &e) {
        raise_as(PyExc_RuntimeError, e.what());
    } catch (...) {
        raise_as(PyExc_RuntimeError, "Caught an unknown exception!");
    }
    return py::error_already_set();
}

bool index_in_range(py::handle index, py::handle count) {
    return index >= py::int_(0) && index < count;
}

bool index_in_range(py::handle index, size_t count) {
    return index_in_range(index, py::int_(count));
}

py::list snapshot(py::handle items) {
    PyObject *copy = PySequence_List(items.ptr());
    if (!copy) throw py::error_already_set();
    return py::reinterpret_steal<py::list>(copy);
}

}  // namespace lv
