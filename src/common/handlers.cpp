// Handlers: the one way the library calls an application's event handler, and the one place that
// decides whether a disabled component drops an event.
#include "lumvane/py.hpp"

#include <bitset>

namespace lv {
namespace {

constexpr int kMaxArgs = 3;  // no event passes more

int arg_count(HandlerForm form) { return static_cast<int>(std::bitset<kMaxArgs>(form).count()); }

// A plain function whose signature inspect reads from the function alone: its code, the number
// of its defaults and keyword-only defaults. One that carries a __signature__ or a __wrapped__
// (a decorated function) is read afresh each time.
bool plain_signature(PyObject *fn) {
    PyObject *d = reinterpret_cast<PyFunctionObject *>(fn)->func_dict;
    if (!d) return true;
    for (const char *name : {"__signature__", "__wrapped__"}) {
        PyObject *v = PyDict_GetItemString(d, name);  // borrowed; never raises
        if (v) return false;
    }
    return true;
}

// Which numbers of positional arguments (0 to kMaxArgs) `handler` accepts, as bits (bit n: n
// arguments), from inspect.signature and Signature.bind as the framework reads handlers; -1 when
// no signature can be read. Kept per function code for plain functions and their bound methods:
// those depend on nothing else.
int accepted_counts(py::handle handler) {
    PyObject *fn = handler.ptr();
    if (!PyCallable_Check(fn)) return -1;  // its call says what is wrong
    int lead = 0;
    if (PyMethod_Check(fn)) {
        fn = PyMethod_GET_FUNCTION(fn);
        lead = 1;
    } else if (!PyFunction_Check(fn) && !PyType_Check(fn)) {
        // an instance of a class with a __call__ written in Python: inspect reads that method,
        // unless the instance (or its class) names a signature or a wrapped function of its own
        PyObject *call = type_attribute(Py_TYPE(fn), LV_NAME("__call__").ptr());  // borrowed
        if (!call && PyErr_Occurred()) throw py::error_already_set();
        if (call && PyFunction_Check(call) && !has_attr(handler, LV_NAME("__signature__")) &&
            !has_attr(handler, LV_NAME("__wrapped__"))) {
            fn = call;
            lead = 1;
        }
    }
    py::object key;
    py::object cache = toolkit().handler_counts.get();
    if (PyFunction_Check(fn) && plain_signature(fn)) {
        PyObject *defaults = PyFunction_GET_DEFAULTS(fn);
        PyObject *kwdefaults = PyFunction_GET_KW_DEFAULTS(fn);
        key = py::make_tuple(py::handle(PyFunction_GET_CODE(fn)),
                             defaults ? PyTuple_GET_SIZE(defaults) : 0,
                             kwdefaults ? PyDict_GET_SIZE(kwdefaults) : 0, lead);
        py::object known = dict_item(cache, key);
        if (known) return known.cast<int>();
    }
    int counts = 0;
    py::object signature;
    try {
        signature = toolkit().signature.get()(handler);
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        counts = -1;  // none to read
    }
    if (counts == 0) {
        py::object bind = signature.attr("bind");
        for (int n = 0; n <= kMaxArgs; ++n) {
            py::tuple dummies(n);
            for (int i = 0; i < n; ++i) dummies[i] = py::none();
            try {
                bind(*dummies);
                counts |= 1 << n;
            } catch (py::error_already_set &e) {
                if (!e.matches(PyExc_TypeError)) throw;
            }
        }
    }
    if (key) {
        if (PyDict_GET_SIZE(cache.ptr()) >= 4096) PyDict_Clear(cache.ptr());  // code made at run time
        cache[key] = py::int_(counts);
    }
    return counts;
}

void call_form(py::handle handler, std::initializer_list<py::handle> args, HandlerForm form) {
    PyObject *stack[kMaxArgs];
    size_t n = 0, i = 0;
    for (py::handle a : args) {
        if (form & (1u << i++)) stack[n++] = a.ptr();
    }
    PyObject *result = PyObject_Vectorcall(handler.ptr(), stack, n, nullptr);
    if (!result) throw py::error_already_set();
    Py_DECREF(result);  // ignored, a coroutine object included (never awaited)
}

}  // namespace

int handler_form(py::handle handler, std::initializer_list<HandlerForm> forms) {
    int counts = accepted_counts(handler);
    if (counts < 0) return -1;
    int index = 0;
    for (HandlerForm form : forms) {
        if (counts & (1 << arg_count(form))) return index;
        ++index;
    }
    return 0;  // none fits: the first, whose call reports what is wrong
}

void call_handler(py::handle handler, std::initializer_list<py::handle> args,
                  std::initializer_list<HandlerForm> forms) {
    if (!truthy(handler)) return;
    int chosen = handler_form(handler, forms);
    if (chosen >= 0) {
        call_form(handler, args, forms.begin()[chosen]);
        return;
    }
    // No signature to read: each form in turn while the call raises TypeError.
    size_t left = forms.size();
    for (HandlerForm form : forms) {
        try {
            call_form(handler, args, form);
            return;
        } catch (py::error_already_set &e) {
            if (--left == 0 || !e.matches(PyExc_TypeError)) throw;
        }
    }
}

bool event_heard(py::handle component, WhenDisabled rule) {
    if (rule == WhenDisabled::Heard) return true;
    return truthy(call_method(component, LV_NAME("_is_effectively_enabled")));
}

void fire_event(py::handle component, py::handle handler_attr, WhenDisabled rule,
                std::initializer_list<py::handle> args, std::initializer_list<HandlerForm> forms) {
    if (!event_heard(component, rule)) return;
    call_handler(component.attr(handler_attr), args, forms);
}

}  // namespace lv
