// Handlers: the one way the library calls an application's event handler, the one place that
// decides which of an event's argument lists a handler takes, and the one place that decides
// whether a disabled component drops an event.
#include "lumvane/py.hpp"

#include <bitset>

namespace lv {
namespace {

constexpr int kMaxArgs = static_cast<int>(Event::kMaxArgs);  // no event passes more
constexpr int kNotRecorded = -2;  // no form kept for this handler: read it from the handler

int arg_count(HandlerForm form) { return static_cast<int>(std::bitset<kMaxArgs>(form).count()); }

// The names in a function's __dict__ that inspect.signature reads before (or instead of) the
// function's code: a signature of its own, a wrapped function (functools.wraps), a partialmethod
// and a text signature.
bool reads_only_code(PyObject *fn) {
    PyObject *d = reinterpret_cast<PyFunctionObject *>(fn)->func_dict;
    if (!d || PyDict_GET_SIZE(d) == 0) return true;
    py::object dict = py::reinterpret_borrow<py::object>(d);  // held: a key's __eq__ may run
    for (const char *name : {"__signature__", "__wrapped__", "_partialmethod", "__text_signature__"}) {
        if (dict_item(dict, name)) return false;
    }
    return true;
}

// Which numbers of positional arguments (0 to kMaxArgs) the plain function `fn` accepts, as bits
// (bit n: n arguments), read straight from what inspect.signature reads of it: its code (the
// numbers of positional and keyword-only parameters, *args), its defaults and which keyword-only
// parameters have one. `bound`: as a method bound to an instance (the first positional parameter
// taken by the instance; none to take makes inspect refuse the method: kUnreadable). kNotRecorded
// when the function is one to leave to inspect (defaults that do not fit its parameters).
int function_counts(py::handle fn, bool bound) {
    PyObject *f = fn.ptr();
    // each held: looking up a keyword-only default may run a key's __eq__, which may replace them
    py::object code = py::reinterpret_borrow<py::object>(PyFunction_GET_CODE(f));
    py::object defaults = py::reinterpret_borrow<py::object>(PyFunction_GET_DEFAULTS(f));
    py::object kwdefaults = py::reinterpret_borrow<py::object>(PyFunction_GET_KW_DEFAULTS(f));
    auto *co = reinterpret_cast<PyCodeObject *>(code.ptr());
    int positional = co->co_argcount;
    const int keyword_only = co->co_kwonlyargcount;
    const bool star_args = (co->co_flags & CO_VARARGS) != 0;
    int with_default = 0;
    // (inspect reads len() of the defaults and .get() of the keyword-only ones: a subclass's own
    // methods are left to it)
    if (defaults) {
        if (!PyTuple_CheckExact(defaults.ptr())) return kNotRecorded;
        with_default = static_cast<int>(PyTuple_GET_SIZE(defaults.ptr()));
    }
    if (with_default > positional) return kNotRecorded;
    if (bound) {
        if (positional > 0) {
            if (with_default == positional) --with_default;
            --positional;
        } else if (!star_args) {
            return kUnreadable;  // inspect: "invalid method signature"
        }
    }
    // a keyword-only parameter without a default takes no call with positional arguments alone
    if (keyword_only > 0) {
        if (!kwdefaults) return 0;
        if (!PyDict_CheckExact(kwdefaults.ptr())) return kNotRecorded;
        py::object names = py::reinterpret_steal<py::object>(
            PyObject_GetAttrString(code.ptr(), "co_varnames"));
        if (!names) throw py::error_already_set();
        if (!PyTuple_Check(names.ptr()) ||
            PyTuple_GET_SIZE(names.ptr()) < co->co_argcount + keyword_only) {
            return kNotRecorded;
        }
        for (int i = 0; i < keyword_only; ++i) {
            py::object name = py::reinterpret_borrow<py::object>(
                PyTuple_GET_ITEM(names.ptr(), co->co_argcount + i));
            if (!dict_item(kwdefaults, name)) return 0;
        }
    }
    int counts = 0;
    for (int n = 0; n <= kMaxArgs; ++n) {
        if (n >= positional - with_default && (n <= positional || star_args)) counts |= 1 << n;
    }
    return counts;
}

// Which numbers of positional arguments (0 to kMaxArgs) `handler` accepts, as bits (bit n: n
// arguments), as inspect.signature and Signature.bind read them (as the framework reads
// handlers); kUnreadable when no signature can be read. A plain function, or a method bound to a
// plain function, is read from the function itself; everything else through inspect.
int accepted_counts(py::handle handler) {
    PyObject *h = handler.ptr();
    if (!PyCallable_Check(h)) return kUnreadable;  // its call says what is wrong
    try {
        py::object fn;
        bool bound = false;
        if (PyFunction_Check(h)) {
            fn = py::reinterpret_borrow<py::object>(h);
        } else if (PyMethod_Check(h) && PyFunction_Check(PyMethod_GET_FUNCTION(h))) {
            fn = py::reinterpret_borrow<py::object>(PyMethod_GET_FUNCTION(h));
            bound = true;
        }
        if (fn && reads_only_code(fn.ptr())) {
            int counts = function_counts(fn, bound);
            if (counts != kNotRecorded) return counts;
        }
        py::object signature = toolkit().signature.get()(handler);
        py::object bind = signature.attr("bind");
        int counts = 0;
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
        return counts;
    } catch (py::error_already_set &e) {
        // whatever keeps its parameters from being read (inspect refuses it, or reading them
        // raises): the call tries the forms
        if (!e.matches(PyExc_Exception)) throw;
        return kUnreadable;
    }
}

// The first of `event`'s forms that `counts` (accepted_counts) accepts; kNotRecorded when none
// does.
int first_fit(const Event &event, int counts) {
    for (size_t i = 0; i < event.form_count; ++i) {
        if (counts & (1 << arg_count(event.forms[i]))) return static_cast<int>(event.forms[i]);
    }
    return kNotRecorded;
}

// The form `handler` is called in now, read from the handler: the first form when none fits.
// An event of one form calls every handler in it: nothing to read.
int form_read_now(py::handle handler, const Event &event) {
    if (event.form_count == 1) return static_cast<int>(event.forms[0]);
    const int counts = accepted_counts(handler);
    if (counts < 0) return kUnreadable;
    const int form = first_fit(event, counts);
    return form == kNotRecorded ? static_cast<int>(event.forms[0]) : form;
}

bool is_form_of(const Event &event, long form) {
    if (form == kUnreadable) return true;
    for (size_t i = 0; i < event.form_count; ++i) {
        if (form == static_cast<long>(event.forms[i])) return true;
    }
    return false;
}

// The form kept when `handler` was assigned to `event` of `owner`, or kNotRecorded when `owner`
// keeps none for this very handler (an application may have written anything there).
int recorded_form(py::handle owner, const Event &event, py::handle handler) {
    PyObject *dict = PyObject_GenericGetDict(owner.ptr(), nullptr);
    if (!dict) {
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
        PyErr_Clear();
        return kNotRecorded;
    }
    py::object d = py::reinterpret_steal<py::object>(dict);
    py::object record = dict_item(d, event.decided.handle());  // held while its items are read
    if (!record || !PyTuple_CheckExact(record.ptr()) || PyTuple_GET_SIZE(record.ptr()) != 2 ||
        PyTuple_GET_ITEM(record.ptr(), 0) != handler.ptr()) {
        return kNotRecorded;
    }
    PyObject *form = PyTuple_GET_ITEM(record.ptr(), 1);
    if (!PyLong_CheckExact(form)) return kNotRecorded;
    const long value = PyLong_AsLong(form);
    if (value == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return kNotRecorded;
    }
    return is_form_of(event, value) ? static_cast<int>(value) : kNotRecorded;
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

void call_in_form(py::handle handler, std::initializer_list<py::handle> args, const Event &event,
                  int form) {
    if (form >= 0) {
        call_form(handler, args, static_cast<HandlerForm>(form));
        return;
    }
    // No signature to read: each form in turn while the call raises TypeError.
    for (size_t i = 0; i < event.form_count; ++i) {
        try {
            call_form(handler, args, event.forms[i]);
            return;
        } catch (py::error_already_set &e) {
            if (i + 1 == event.form_count || !e.matches(PyExc_TypeError)) throw;
        }
    }
}

// The parameters of `handler` as inspect.signature writes them, for a message (empty when they
// cannot be read).
std::string parameters_text(py::handle handler) {
    try {
        return text(toolkit().signature.get()(handler));
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
        return {};
    }
}

}  // namespace

Event::Event(const char *name, std::initializer_list<const char *> args,
             std::initializer_list<HandlerForm> forms)
    : name(name), attr(name), decided((std::string("_") + name + "_form").c_str()) {
    if (args.size() > kMaxArgs || forms.size() > kMaxForms) {
        throw std::logic_error(std::string("too many arguments or forms for the event ") + name);
    }
    for (const char *a : args) this->args[arg_count++] = a;
    for (HandlerForm f : forms) this->forms[form_count++] = f;
}

std::string Event::forms_text() const {
    std::string s;
    for (size_t i = 0; i < form_count; ++i) {
        if (i > 0) s += i + 1 == form_count ? " or " : ", ";
        s += "handler(";
        bool first = true;
        for (size_t a = 0; a < arg_count; ++a) {
            if (!(forms[i] & (1u << a))) continue;
            if (!first) s += ", ";
            s += args[a];
            first = false;
        }
        s += ")";
    }
    return s;
}

int decide_handler_form(py::handle self, const Event &event, py::handle handler,
                        const char *member) {
    if (!member) member = event.name;
    // the message (and the class's name in it) only for a value refused
    if (!is_handler(handler)) require_handler(handler, member_name(self, member));
    if (!PyCallable_Check(handler.ptr()) || event.form_count == 0) return kUnreadable;
    const int counts = accepted_counts(handler);
    if (counts < 0) return kUnreadable;  // called with each form in turn
    const int form = first_fit(event, counts);
    if (form != kNotRecorded) return form;
    std::string params = parameters_text(handler);
    throw py::type_error(member_name(self, member) + " must be a function (a handler) called as " +
                         event.forms_text() + ", not " + describe(handler) +
                         (params.empty() ? std::string() : " with the parameters " + params));
}

int assigned_form(py::handle self, const Event &event) {
    py::object handler = self.attr(event.attr.handle());
    const int form = recorded_form(self, event, handler);
    return form != kNotRecorded ? form : form_read_now(handler, event);
}

void call_handler(py::handle owner, const Event &event, py::handle handler,
                  std::initializer_list<py::handle> args) {
    if (!truthy(handler)) return;
    if (event.form_count == 0) throw std::logic_error(std::string("no forms for ") + event.name);
    int form = owner ? recorded_form(owner, event, handler) : kNotRecorded;
    if (form == kNotRecorded) form = form_read_now(handler, event);
    call_in_form(handler, args, event, form);
}

bool event_heard(py::handle component, WhenDisabled rule) {
    if (rule == WhenDisabled::Heard) return true;
    return truthy(call_method(component, LV_NAME("_is_effectively_enabled")));
}

void fire_event(py::handle component, const Event &event, WhenDisabled rule,
                std::initializer_list<py::handle> args) {
    if (!event_heard(component, rule)) return;
    call_handler(component, event, component.attr(event.attr.handle()), args);
}

}  // namespace lv
