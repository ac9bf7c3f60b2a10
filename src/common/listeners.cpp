// Listeners: the event handlers handed to the framework, with their signature read once.
//
// The framework reads a handler's inspect.signature before every call, to decide whether to pass
// the event. For a built-in function, which every function of this library is, inspect parses
// the function's text signature anew each time: far more work than the event itself. A listener
// calls the function exactly as the bound method or the functools.partial it stands for would,
// and carries that signature, parsed once per function and number of leading arguments, as its
// __signature__, which inspect takes without looking further.
#include "lumvane/py.hpp"

#include <cstring>

namespace lv {
namespace {

struct ListenerObject {
    PyObject_VAR_HEAD     // ob_size: the number of leading arguments
    PyObject *func;       // the function
    PyObject *signature;  // what inspect.signature gives for the bound method or partial
    vectorcallfunc vectorcall;
    PyObject *lead[1];    // the arguments put before the event's (ob_size of them)
};

PyTypeObject ListenerType;

ListenerObject *as_listener(PyObject *o) { return reinterpret_cast<ListenerObject *>(o); }
Py_ssize_t lead_count(ListenerObject *l) { return Py_SIZE(l); }

int listener_traverse(PyObject *self, visitproc visit, void *arg) {
    ListenerObject *l = as_listener(self);
    Py_VISIT(l->func);
    Py_VISIT(l->signature);
    for (Py_ssize_t i = 0; i < lead_count(l); ++i) Py_VISIT(l->lead[i]);
    return 0;
}

// Called after the garbage collector has cleared it (while collecting a cycle it is part of).
PyObject *cleared_vectorcall(PyObject *, PyObject *const *, size_t, PyObject *) {
    PyErr_SetString(PyExc_RuntimeError, "the listener has been cleared");
    return nullptr;
}

// Only the leading objects can lead back to the listener (component, element, listener):
// they go, and the listener no longer calls anything.
int listener_clear(PyObject *self) {
    ListenerObject *l = as_listener(self);
    Py_ssize_t n = lead_count(l);
    Py_SET_SIZE(l, 0);
    l->vectorcall = cleared_vectorcall;
    for (Py_ssize_t i = 0; i < n; ++i) Py_CLEAR(l->lead[i]);
    return 0;
}

void listener_dealloc(PyObject *self) {
    PyObject_GC_UnTrack(self);
    listener_clear(self);
    ListenerObject *l = as_listener(self);
    Py_CLEAR(l->func);
    Py_CLEAR(l->signature);
    Py_TYPE(self)->tp_free(self);
}

// func(*lead, *call_args, **call_kwargs), without building a tuple.
PyObject *listener_vectorcall(PyObject *self, PyObject *const *call_args, size_t nargsf,
                              PyObject *kwnames) {
    ListenerObject *l = as_listener(self);
    Py_ssize_t nargs = PyVectorcall_NARGS(nargsf);
    Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    Py_ssize_t lead = lead_count(l);
    Py_ssize_t total = lead + nargs + nkw;
    PyObject *small[8];
    PyObject **stack = small;
    if (total > 8) {
        size_t bytes = static_cast<size_t>(total) * sizeof(PyObject *);
        stack = static_cast<PyObject **>(PyMem_Malloc(bytes));
        if (!stack) return PyErr_NoMemory();
    }
    Py_INCREF(self);  // what it holds stays for the call, whatever the function does meanwhile
    for (Py_ssize_t i = 0; i < lead; ++i) stack[i] = l->lead[i];
    if (nargs + nkw > 0) {
        std::memcpy(stack + lead, call_args, static_cast<size_t>(nargs + nkw) * sizeof(PyObject *));
    }
    PyObject *result =
        PyObject_Vectorcall(l->func, stack, static_cast<size_t>(lead + nargs), kwnames);
    Py_DECREF(self);
    if (stack != small) PyMem_Free(stack);
    return result;
}

PyObject *listener_get_signature(PyObject *self, void *) {
    return Py_NewRef(as_listener(self)->signature);
}

PyObject *listener_get_func(PyObject *self, void *) { return Py_NewRef(as_listener(self)->func); }

// As for a bound method: the first of the leading arguments (None without one).
PyObject *listener_get_self(PyObject *self, void *) {
    ListenerObject *l = as_listener(self);
    return Py_NewRef(lead_count(l) ? l->lead[0] : Py_None);
}

// As for a partial: all the leading arguments.
PyObject *listener_get_args(PyObject *self, void *) {
    ListenerObject *l = as_listener(self);
    PyObject *t = PyTuple_New(lead_count(l));
    if (!t) return nullptr;
    for (Py_ssize_t i = 0; i < lead_count(l); ++i) PyTuple_SET_ITEM(t, i, Py_NewRef(l->lead[i]));
    return t;
}

PyObject *listener_get_doc(PyObject *self, void *) {
    return PyObject_GetAttrString(as_listener(self)->func, "__doc__");
}

PyGetSetDef listener_getset[] = {
    {"__signature__", listener_get_signature, nullptr, nullptr, nullptr},
    {"__func__", listener_get_func, nullptr, nullptr, nullptr},
    {"__self__", listener_get_self, nullptr, nullptr, nullptr},
    {"args", listener_get_args, nullptr, nullptr, nullptr},
    {"__doc__", listener_get_doc, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

// The type's own attributes first, then the function's (__name__, __qualname__ ...), as a bound
// method does.
PyObject *listener_getattro(PyObject *self, PyObject *name) {
    PyTypeObject *type = Py_TYPE(self);
    PyObject *descr = type_attribute(type, name);  // borrowed
    if (descr) {
        descrgetfunc get = Py_TYPE(descr)->tp_descr_get;
        if (get) return get(descr, self, reinterpret_cast<PyObject *>(type));
        return Py_NewRef(descr);
    }
    if (PyErr_Occurred()) return nullptr;
    return PyObject_GetAttr(as_listener(self)->func, name);
}

// A listener is the same handler as another listener, or as the bound method, of the same
// function with the same leading objects (compared by identity, as bound methods compare theirs).
// -1: `other` is neither.
int same_handler(ListenerObject *l, PyObject *other) {
    Py_ssize_t n = lead_count(l);
    if (Py_TYPE(other) == &ListenerType) {
        ListenerObject *o = as_listener(other);
        if (o->func != l->func || lead_count(o) != n) return 0;
        for (Py_ssize_t i = 0; i < n; ++i) {
            if (o->lead[i] != l->lead[i]) return 0;
        }
        return 1;
    }
    if (PyMethod_Check(other)) {
        return n == 1 && PyMethod_GET_FUNCTION(other) == l->func &&
               PyMethod_GET_SELF(other) == l->lead[0];
    }
    return -1;
}

PyObject *listener_richcompare(PyObject *self, PyObject *other, int op) {
    if (op != Py_EQ && op != Py_NE) Py_RETURN_NOTIMPLEMENTED;
    int same = same_handler(as_listener(self), other);
    if (same < 0) Py_RETURN_NOTIMPLEMENTED;
    return PyBool_FromLong(op == Py_EQ ? same : !same);
}

// Equal handlers hash alike: a listener with one leading object as the bound method it equals.
Py_hash_t listener_hash(PyObject *self) {
    ListenerObject *l = as_listener(self);
    Py_ssize_t n = lead_count(l);
    PyObject *key;
    if (n == 1) {
        key = PyMethod_New(l->func, l->lead[0]);
    } else {
        key = PyTuple_New(n + 1);
        if (key) {
            PyTuple_SET_ITEM(key, 0, Py_NewRef(l->func));
            for (Py_ssize_t i = 0; i < n; ++i) {
                PyObject *id = PyLong_FromVoidPtr(l->lead[i]);
                if (!id) {
                    Py_DECREF(key);
                    return -1;
                }
                PyTuple_SET_ITEM(key, i + 1, id);
            }
        }
    }
    if (!key) return -1;
    Py_hash_t h = PyObject_Hash(key);
    Py_DECREF(key);
    return h;
}

PyObject *listener_repr(PyObject *self) {
    ListenerObject *l = as_listener(self);
    PyObject *name = PyObject_GetAttrString(l->func, "__name__");
    if (!name) {
        PyErr_Clear();
        name = PyObject_Repr(l->func);
        if (!name) return nullptr;
    }
    PyObject *r;
    if (lead_count(l) == 1) {
        r = PyUnicode_FromFormat("<listener %S of %R>", name, l->lead[0]);
    } else {
        PyObject *args = listener_get_args(self, nullptr);
        r = args ? PyUnicode_FromFormat("<listener %S of %R>", name, args) : nullptr;
        Py_XDECREF(args);
    }
    Py_DECREF(name);
    return r;
}

PyTypeObject make_listener_type() {
    PyTypeObject t = gc_type("lumvane.listener", offsetof(ListenerObject, lead), listener_dealloc,
                             listener_traverse, listener_clear);
    t.tp_itemsize = sizeof(PyObject *);
    t.tp_vectorcall_offset = offsetof(ListenerObject, vectorcall);
    t.tp_call = PyVectorcall_Call;
    t.tp_repr = listener_repr;
    t.tp_hash = listener_hash;
    t.tp_richcompare = listener_richcompare;
    t.tp_getattro = listener_getattro;
    t.tp_getset = listener_getset;
    t.tp_flags |= Py_TPFLAGS_HAVE_VECTORCALL;
    return t;
}

// functools.partial(fn, *args)
py::object partial_of(py::handle fn, py::tuple args) { return toolkit().partial.get()(fn, *args); }

PyTypeObject &listener_type() { return ready_type(ListenerType, make_listener_type); }

// The signature the framework reads from `fn` bound to `args`: inspect's own answer for the bound
// method (one leading argument) or the partial, computed at the first listener of the function
// with that many leading arguments and kept with the module. It depends on nothing but the
// function and that number.
py::object signature_for(py::handle fn, py::tuple args) {
    ToolkitRefs &st = toolkit();
    py::object cache = st.signatures.get();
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
        model = partial_of(fn, args);
    }
    py::object sig = st.signature.get()(model);
    cache[key] = sig;
    return sig;
}

}  // namespace

py::object listener_of(py::handle fn, py::tuple args) {
    if (!PyCFunction_Check(fn.ptr())) {
        // a function written in Python: inspect reads it quickly as it is
        return partial_of(fn, args);
    }
    py::object sig = signature_for(fn, args);
    PyTypeObject &type = listener_type();
    Py_ssize_t n = static_cast<Py_ssize_t>(args.size());
    ListenerObject *l = PyObject_GC_NewVar(ListenerObject, &type, n);
    if (!l) throw py::error_already_set();
    l->func = Py_NewRef(fn.ptr());
    l->signature = sig.release().ptr();
    l->vectorcall = listener_vectorcall;
    for (Py_ssize_t i = 0; i < n; ++i) l->lead[i] = Py_NewRef(PyTuple_GET_ITEM(args.ptr(), i));
    PyObject_GC_Track(reinterpret_cast<PyObject *>(l));
    return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject *>(l));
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

namespace lv {

// The framework's `on` neither returns its listener nor has a way to take one off: both go
// through the element's listener table, Element._event_listeners (a dict of EventListener by
// id, in the order of registration; the element's update sends the table to the browser, which
// registers exactly the listeners in it). Checked against NiceGUI 3.7.0 and 3.18.0.
py::object add_listener(py::handle el, py::handle type, py::handle handler, py::handle fields) {
    py::list wanted;
    wanted.append(py::list(py::reinterpret_borrow<py::object>(fields)));
    // one list of names for the event's one argument (a plain list of names would be taken as
    // that, and an empty one as "all fields")
    el.attr("on")(type, handler, py::arg("args") = wanted);
    py::object table = el.attr("_event_listeners");
    py::object found = py::none();
    for (py::handle id : snapshot(table)) {  // the newest last
        py::object h = py::object(table[id]).attr("handler");
        if (h.ptr() == handler.ptr()) found = py::reinterpret_borrow<py::object>(id);
    }
    return found;
}

void remove_listener(py::handle el, py::handle id) {
    py::object table = el.attr("_event_listeners");
    if (!contains(table, id)) return;
    table.attr("pop")(id);
    el.attr("update")();
}

}  // namespace lv
