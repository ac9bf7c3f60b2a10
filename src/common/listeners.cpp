// Listeners: the event handlers handed to the framework, with their signature read once.
//
// The framework reads a handler's inspect.signature before every call, to decide whether to pass
// the event. For a built-in function, which every function of this library is, inspect parses
// the function's text signature anew each time: far more work than the event itself. A listener
// is a functools.partial of the function and its leading arguments whose class carries that
// signature, read once per function and number of leading arguments, as __signature__: inspect
// takes it without looking further.
#include "lumvane/py.hpp"

namespace lv {
namespace {

// A listener is the same handler as another listener, or as the bound method, of the same
// function with the same leading objects (compared by identity, as bound methods compare theirs).
py::object listener_eq(py::object self, py::object other) {
    py::object fn = self.attr(LV_NAME("func"));
    py::tuple lead = self.attr(LV_NAME("args"));
    if (PyMethod_Check(other.ptr())) {
        return py::bool_(lead.size() == 1 && PyMethod_GET_FUNCTION(other.ptr()) == fn.ptr() &&
                         PyMethod_GET_SELF(other.ptr()) == lead[0].ptr());
    }
    if (!py::isinstance(other, toolkit().listener.get())) {
        return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    }
    py::tuple theirs = other.attr(LV_NAME("args"));
    if (!fn.is(other.attr(LV_NAME("func"))) || theirs.size() != lead.size()) {
        return py::bool_(false);
    }
    for (size_t i = 0; i < lead.size(); ++i) {
        if (!theirs[i].is(lead[i])) return py::bool_(false);
    }
    return py::bool_(true);
}

// Equal handlers hash alike: a listener with one leading object as the bound method it equals.
py::object listener_hash(py::object self) {
    py::object fn = self.attr(LV_NAME("func"));
    py::tuple lead = self.attr(LV_NAME("args"));
    if (lead.size() == 1) {
        PyObject *m = PyMethod_New(fn.ptr(), lead[0].ptr());
        if (!m) throw py::error_already_set();
        return py::int_(py::hash(py::reinterpret_steal<py::object>(m)));
    }
    py::list key;
    key.append(fn);
    for (py::handle o : lead) {
        PyObject *id = PyLong_FromVoidPtr(o.ptr());
        if (!id) throw py::error_already_set();
        key.append(py::reinterpret_steal<py::object>(id));
    }
    return py::int_(py::hash(py::tuple(key)));
}

// As for a bound method: the function, and the first of the leading arguments (None without one).
py::object listener_func(py::object self) { return self.attr(LV_NAME("func")); }
py::object listener_self(py::object self) {
    py::tuple lead = self.attr(LV_NAME("args"));
    return lead.empty() ? py::none() : py::object(lead[0]);
}

// The class every listener's class derives from: a partial that compares and hashes as the
// bound method it stands for.
py::handle listener_base() {
    ToolkitRefs &st = toolkit();
    if (!st.listener.ptr()) {
        ClassBuilder("listener", bases_of({st.partial.get()}))
            .def("__eq__", listener_eq, py::arg("other"))
            .def("__hash__", listener_hash)
            .prop_ro("__func__", listener_func)
            .prop_ro("__self__", listener_self)
            .build_nested(st.listener);
    }
    return st.listener.ptr();
}

// The class of the listeners of `fn` with `n` leading arguments: it holds the signature inspect
// gives for the bound method (one leading argument) or the partial, and the function's name and
// documentation. Made at the first listener of the function with that many leading arguments and
// kept with the module: it depends on nothing but the function and that number.
py::object listener_class(py::handle fn, py::tuple args) {
    ToolkitRefs &st = toolkit();
    py::object cache = st.listener_classes.get();
    size_t n = args.size();
    py::object key = n == 1 ? py::reinterpret_borrow<py::object>(fn)
                            : py::object(py::make_tuple(fn, py::int_(n)));
    py::object known = dict_item(cache, key);
    if (known) return known;
    py::object model;
    if (n == 1) {
        PyObject *m = PyMethod_New(fn.ptr(), args[0].ptr());
        if (!m) throw py::error_already_set();
        model = py::reinterpret_steal<py::object>(m);
    } else {
        model = partial(fn, *args);
    }
    py::dict ns;
    ns["__module__"] = this_module().attr("__name__");
    ns["__signature__"] = st.signature.get()(model);
    ns["__name__"] = fn.attr(LV_NAME("__name__"));
    ns["__doc__"] = fn.attr(LV_NAME("__doc__"));
    py::object cls = st.type.get()(py::str("listener"), py::make_tuple(listener_base()), ns);
    cache[key] = cls;
    return cls;
}

}  // namespace

py::object listener_of(py::handle fn, py::tuple args) {
    if (!PyCFunction_Check(fn.ptr())) {
        // a function written in Python: inspect reads it quickly as it is
        return partial(fn, *args);
    }
    return listener_class(fn, args)(fn, *args);
}

py::object method_listener(py::handle self, py::handle name) {
    py::object bound = self.attr(name);
    if (PyMethod_Check(bound.ptr()) && PyCFunction_Check(PyMethod_GET_FUNCTION(bound.ptr()))) {
        return listener_of(PyMethod_GET_FUNCTION(bound.ptr()),
                           py::make_tuple(py::handle(PyMethod_GET_SELF(bound.ptr()))));
    }
    return bound;
}

}  // namespace lv
