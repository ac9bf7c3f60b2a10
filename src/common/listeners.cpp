// Listeners: the event handlers handed to the framework, with their signature read once.
//
// The framework reads a handler's inspect.signature before every call, to decide whether to pass
// the event. For a built-in function, which every function of this library is, inspect parses
// the function's text signature anew each time: far more work than the event itself. A listener
// holds the function's leading arguments; its class, made once per function and number of
// leading arguments, carries the function and, as __signature__, the signature inspect gives for
// the bound method (one leading argument) or the partial: inspect takes it without looking
// further.
//
// A page holds a listener for nearly every control, so a listener is small: an instance of a class
// with slots, holding the leading object (or the tuple of them when there is not exactly one) and
// room for weak references; the function and what inspect reads live in the class. (A
// functools.partial would hold a tuple and an empty keyword dict besides: four times the bytes.)
#include "lumvane/py.hpp"

namespace lv {
namespace {

// What the listener's class keeps: the function, and whether one object leads (else a tuple).
py::object class_item(py::handle self, py::handle name) {
    py::object v = type_attribute(Py_TYPE(self.ptr()), name.ptr());
    if (!v) {
        if (PyErr_Occurred()) throw py::error_already_set();
        throw py::attribute_error("listener: its class has no " + text(name));
    }
    return v;
}
py::object function_of(py::handle self) { return class_item(self, LV_NAME("_function")); }
bool one_leads(py::handle self) { return class_item(self, LV_NAME("_one")).ptr() == Py_True; }
py::object lead_of(py::handle self) { return self.attr(LV_NAME("_lead")); }

// The leading arguments, as a tuple.
py::tuple leading(py::handle self) {
    py::object lead = lead_of(self);
    if (one_leads(self)) return py::make_tuple(lead);
    if (!PyTuple_Check(lead.ptr())) throw py::type_error("listener: its leading arguments are no tuple");
    return py::reinterpret_borrow<py::tuple>(lead);
}

// The call: the function with the leading arguments, then the call's own (the event, as a rule;
// nothing when the function's signature lets the framework call the handler without it).
py::object listener_call(py::object self, py::args args, py::kwargs kwargs) {
    py::object fn = function_of(self);
    const size_t n = args.size();
    if (one_leads(self) && kwargs.empty() && n <= 3) {
        py::object lead = lead_of(self);
        PyObject *all[4] = {lead.ptr(), nullptr, nullptr, nullptr};
        for (size_t i = 0; i < n; ++i) all[i + 1] = args[i].ptr();
        PyObject *r = PyObject_Vectorcall(fn.ptr(), all, n + 1, nullptr);
        if (!r) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(r);
    }
    py::list all;
    for (py::handle a : leading(self)) all.append(a);
    for (py::handle a : args) all.append(a);
    PyObject *r = PyObject_Call(fn.ptr(), py::tuple(all).ptr(), kwargs.empty() ? nullptr : kwargs.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// listener_call as the method __call__ (taking any arguments, as the function does).
py::object call_method_of_listeners() {
    py::options opts;
    opts.disable_function_signatures();
    return py::cpp_function(&listener_call, py::name("__call__"), py::is_method(this_module()),
                            "__call__(self, /, *args, **kwargs)\n--\n\nCalls the function with the "
                            "leading arguments and these.");
}

// A listener is the same handler as another listener, or as the bound method, of the same
// function with the same leading objects (compared by identity, as bound methods compare theirs).
py::object listener_eq(py::object self, py::object other) {
    py::object fn = function_of(self);
    if (PyMethod_Check(other.ptr())) {
        return py::bool_(one_leads(self) && PyMethod_GET_FUNCTION(other.ptr()) == fn.ptr() &&
                         PyMethod_GET_SELF(other.ptr()) == lead_of(self).ptr());
    }
    if (!py::isinstance(other, toolkit().listener.get())) {
        return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    }
    py::tuple lead = leading(self), theirs = leading(other);
    if (!fn.is(function_of(other)) || theirs.size() != lead.size()) return py::bool_(false);
    for (size_t i = 0; i < lead.size(); ++i) {
        if (!theirs[i].is(lead[i])) return py::bool_(false);
    }
    return py::bool_(true);
}

// Equal handlers hash alike: a listener with one leading object as the bound method it equals.
py::object listener_hash(py::object self) {
    py::object fn = function_of(self);
    py::tuple lead = leading(self);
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

// As for a bound method: the function, and the first of the leading arguments (None without one);
// as for a partial: the function and the leading arguments.
py::object listener_func(py::object self) { return function_of(self); }
py::object listener_self(py::object self) {
    py::tuple lead = leading(self);
    return lead.empty() ? py::none() : py::object(lead[0]);
}
py::object listener_args(py::object self) { return leading(self); }

// As a bound method shows itself: the function's name, and what it is bound to.
py::object listener_repr(py::object self) {
    std::string name = text(function_of(self).attr(LV_NAME("__name__")));
    if (one_leads(self)) return py::str("<listener " + name + " of " + text(py::repr(lead_of(self))) + ">");
    return py::str("<listener " + name + " with " + text(py::repr(leading(self))) + ">");
}

// The class every listener's class derives from.
py::handle listener_base() {
    ToolkitRefs &st = toolkit();
    if (!st.listener.ptr()) {
        ClassBuilder("listener", py::tuple())
            .attr("__slots__", py::make_tuple("_lead", "__weakref__"))
            .attr("__call__", call_method_of_listeners())
            .def("__eq__", listener_eq, py::arg("other"))
            .def("__hash__", listener_hash)
            .def("__repr__", listener_repr)
            .prop_ro("__func__", listener_func)
            .prop_ro("__self__", listener_self)
            .prop_ro("func", listener_func)
            .prop_ro("args", listener_args)
            .build_nested(st.listener);
    }
    return st.listener.ptr();
}

// The class of the listeners of `fn` with `n` leading arguments: it holds the function, the
// signature inspect gives for the bound method (one leading argument) or the partial, and the
// function's name and documentation. Made at the first listener of the function with that many
// leading arguments and kept with the module: it depends on nothing but the function and that
// number.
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
    ns["__slots__"] = py::tuple();
    ns["__module__"] = this_module().attr("__name__");
    ns["__signature__"] = st.signature.get()(model);
    ns["__name__"] = fn.attr(LV_NAME("__name__"));
    ns["__doc__"] = fn.attr(LV_NAME("__doc__"));
    ns["_function"] = fn;
    ns["_one"] = py::bool_(n == 1);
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
    py::object made = listener_class(fn, args)();
    made.attr(LV_NAME("_lead")) = args.size() == 1 ? py::object(args[0]) : py::object(args);
    return made;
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
