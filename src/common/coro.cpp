// A coroutine object driven by a C++ step function.
//
// The object speaks the coroutine protocol (send, throw, close, __await__, __next__) so that
// `await obj` and asyncio.create_task(obj) accept it. The step function is called at the start
// and each time an awaited object has finished; it tells what to await next or the result.
#include "lumvane/py.hpp"

namespace lv {
namespace {

struct CoroObject {
    PyObject_HEAD
    PyObject *state;
    PyObject *inner;  // iterator of the object being awaited
    PyObject *qualname;
    StepFn fn;
    int stage;
    bool started;
    bool finished;
    bool running;  // inside send/throw/close (re-entry is refused, as for the interpreter's own)
};

PyTypeObject CoroType;

int coro_traverse(PyObject *self, visitproc visit, void *arg) {
    auto *c = reinterpret_cast<CoroObject *>(self);
    Py_VISIT(c->state);
    Py_VISIT(c->inner);
    Py_VISIT(c->qualname);
    return 0;
}

int coro_clear(PyObject *self) {
    auto *c = reinterpret_cast<CoroObject *>(self);
    Py_CLEAR(c->state);
    Py_CLEAR(c->inner);
    Py_CLEAR(c->qualname);
    return 0;
}

void coro_dealloc(PyObject *self) {
    PyObject_GC_UnTrack(self);
    coro_clear(self);
    Py_TYPE(self)->tp_free(self);
}

// Marks the coroutine as running for the lifetime of the guard, and keeps it alive meanwhile.
class Running {
  public:
    explicit Running(CoroObject *c) : c_(c) {
        Py_INCREF(reinterpret_cast<PyObject *>(c_));
        c_->running = true;
    }
    ~Running() {
        c_->running = false;
        Py_DECREF(reinterpret_cast<PyObject *>(c_));
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

  private:
    CoroObject *c_;
};

// True (with ValueError set) when the coroutine is already running: a send, throw or close
// reaching it from inside the object it awaits, or from its own step.
bool refuse_reentry(CoroObject *c) {
    if (!c->running) return false;
    PyErr_SetString(PyExc_ValueError, "coroutine already executing");
    return true;
}

// Ends the coroutine; returns NULL for the error that ended it (already set).
PyObject *fail(CoroObject *c) {
    c->finished = true;
    Py_CLEAR(c->inner);
    return nullptr;
}

// Sets StopIteration(value) as the current error.
void set_stop_iteration(PyObject *value) {
    PyObject *exc = PyObject_CallOneArg(PyExc_StopIteration, value);
    if (!exc) return;
    PyErr_SetObject(PyExc_StopIteration, exc);
    Py_DECREF(exc);
}

// Takes the value out of a pending StopIteration; returns a new reference or NULL.
PyObject *fetch_stop_value() {
    PyObject *stop = ErrorStash().release();
    PyObject *result = stop ? PyObject_GetAttrString(stop, "value") : nullptr;
    if (!result && !PyErr_Occurred()) result = Py_NewRef(Py_None);
    Py_XDECREF(stop);
    return result;
}

// Calls the step function; any C++ exception becomes the current Python error.
bool call_step(CoroObject *c, PyObject *sent, Step &out) {
    try {
        // held across the call: the step may drop the coroutine's own references
        py::object state = py::reinterpret_borrow<py::object>(c->state ? c->state : Py_None);
        py::object value = py::reinterpret_borrow<py::object>(sent ? sent : Py_None);
        out = c->fn(state, c->stage, value);
        return true;
    } catch (...) {
        restore_current_error();
    }
    return false;
}

// The iterator that awaiting `aw` drives (what `await aw` would use), or NULL with an error.
PyObject *await_iter(CoroObject *c, PyObject *aw) {
    if (Py_TYPE(aw) == &CoroType) {
        auto *other = reinterpret_cast<CoroObject *>(aw);
        if (other == c) {
            PyErr_SetString(PyExc_RuntimeError, "coroutine cannot await itself");
            return nullptr;
        }
        if (other->inner || other->running) {
            PyErr_SetString(PyExc_RuntimeError, "coroutine is being awaited already");
            return nullptr;
        }
    }
    PyTypeObject *t = Py_TYPE(aw);
    if (!t->tp_as_async || !t->tp_as_async->am_await) {
        PyErr_Format(PyExc_TypeError, "object %.100s can't be used in 'await' expression",
                     t->tp_name);
        return nullptr;
    }
    PyObject *it = t->tp_as_async->am_await(aw);
    if (!it) return nullptr;
    if (!PyIter_Check(it)) {
        PyErr_Format(PyExc_TypeError, "__await__() returned non-iterator of type '%.100s'",
                     Py_TYPE(it)->tp_name);
        Py_DECREF(it);
        return nullptr;
    }
    if (it == reinterpret_cast<PyObject *>(c)) {
        Py_DECREF(it);
        PyErr_SetString(PyExc_RuntimeError, "coroutine cannot await itself");
        return nullptr;
    }
    return it;
}

// Sends `value` into the awaited object, holding a reference to it for the whole call.
PySendResult send_inner(CoroObject *c, PyObject *value, PyObject **res) {
    PyObject *inner = Py_NewRef(c->inner);
    PySendResult r = PyIter_Send(inner, value, res);
    Py_DECREF(inner);
    return r;
}

// Runs the coroutine from `step` on until it has to wait (returns what the awaited object
// yielded), finishes (NULL with StopIteration set) or fails (NULL with the error set).
PyObject *drive(CoroObject *c, Step step) {
    while (true) {
        if (step.kind == Step::Return) {
            c->finished = true;
            Py_CLEAR(c->inner);
            set_stop_iteration(step.value ? step.value.ptr() : Py_None);
            return nullptr;
        }
        PyObject *it = await_iter(c, step.value.ptr());
        if (!it) return fail(c);
        Py_XSETREF(c->inner, it);
        PyObject *res = nullptr;
        PySendResult r = send_inner(c, Py_None, &res);
        if (r == PYGEN_NEXT) return res;
        if (r == PYGEN_ERROR) return fail(c);
        // the awaited object finished at once: next step
        Py_CLEAR(c->inner);
        c->stage += 1;
        bool ok = call_step(c, res, step);
        Py_DECREF(res);
        if (!ok) return fail(c);
    }
}

// The awaited object finished with `result` (borrowed): run the next step.
PyObject *resume(CoroObject *c, PyObject *result) {
    Py_CLEAR(c->inner);
    c->stage += 1;
    Step step;
    if (!call_step(c, result, step)) return fail(c);
    return drive(c, std::move(step));
}

PyObject *coro_send(PyObject *self, PyObject *value) {
    auto *c = reinterpret_cast<CoroObject *>(self);
    if (refuse_reentry(c)) return nullptr;
    Running running(c);
    if (c->finished) {
        PyErr_SetString(PyExc_RuntimeError, "cannot reuse already awaited coroutine");
        return nullptr;
    }
    if (!c->started) {
        if (value != Py_None) {
            PyErr_SetString(PyExc_TypeError,
                            "can't send non-None value to a just-started coroutine");
            return nullptr;
        }
        c->started = true;
        c->stage = 0;
        Step step;
        if (!call_step(c, nullptr, step)) return fail(c);
        return drive(c, std::move(step));
    }
    if (!c->inner) {
        PyErr_SetString(PyExc_RuntimeError, "coroutine is not awaiting anything");
        return nullptr;
    }
    PyObject *res = nullptr;
    PySendResult r = send_inner(c, value, &res);
    if (r == PYGEN_NEXT) return res;
    if (r == PYGEN_ERROR) return fail(c);
    PyObject *out = resume(c, res);
    Py_DECREF(res);
    return out;
}

PyObject *coro_iternext(PyObject *self) { return coro_send(self, Py_None); }

PyObject *coro_throw(PyObject *self, PyObject *args) {
    auto *c = reinterpret_cast<CoroObject *>(self);
    if (refuse_reentry(c)) return nullptr;
    Running running(c);
    PyObject *typ = nullptr, *val = nullptr, *tb = nullptr;
    if (!PyArg_UnpackTuple(args, "throw", 1, 3, &typ, &val, &tb)) return nullptr;
    if (c->inner && !c->finished) {
        PyObject *inner = Py_NewRef(c->inner);
        PyObject *meth = PyObject_GetAttrString(inner, "throw");
        Py_DECREF(inner);
        if (meth) {
            PyObject *res = PyObject_Call(meth, args, nullptr);
            Py_DECREF(meth);
            if (res) return res;
            if (!PyErr_ExceptionMatches(PyExc_StopIteration)) return fail(c);
            PyObject *value = fetch_stop_value();
            if (!value) return fail(c);
            PyObject *out = resume(c, value);
            Py_DECREF(value);
            return out;
        }
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return fail(c);
        PyErr_Clear();
    }
    // Raise the exception here, where the coroutine stands; it ends the coroutine.
    if (PyExceptionInstance_Check(typ)) {
        PyErr_SetObject(reinterpret_cast<PyObject *>(Py_TYPE(typ)), typ);
    } else if (PyExceptionClass_Check(typ)) {
        PyErr_SetObject(typ, val && val != Py_None ? val : nullptr);
    } else {
        PyErr_SetString(PyExc_TypeError, "exceptions must derive from BaseException");
        return nullptr;
    }
    c->started = true;
    return fail(c);
}

PyObject *coro_close(PyObject *self, PyObject *) {
    auto *c = reinterpret_cast<CoroObject *>(self);
    if (refuse_reentry(c)) return nullptr;
    Running running(c);
    PyObject *inner = c->inner;  // this reference is kept until close() has returned
    c->inner = nullptr;
    c->started = true;
    c->finished = true;
    if (!inner) Py_RETURN_NONE;
    PyObject *meth = PyObject_GetAttrString(inner, "close");
    if (!meth) {
        Py_DECREF(inner);
        if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return nullptr;
        PyErr_Clear();
        Py_RETURN_NONE;
    }
    PyObject *r = PyObject_CallNoArgs(meth);
    Py_DECREF(meth);
    Py_DECREF(inner);
    if (!r) return nullptr;
    Py_DECREF(r);
    Py_RETURN_NONE;
}

PyObject *coro_await(PyObject *self) { return Py_NewRef(self); }

PyObject *coro_get_qualname(PyObject *self, void *) {
    auto *c = reinterpret_cast<CoroObject *>(self);
    return Py_NewRef(c->qualname);
}

PyObject *coro_get_name(PyObject *self, void *) {
    auto *c = reinterpret_cast<CoroObject *>(self);
    PyObject *dot = PyUnicode_FromString(".");
    if (!dot) return nullptr;
    PyObject *parts = PyUnicode_RSplit(c->qualname, dot, 1);
    Py_DECREF(dot);
    if (!parts) return nullptr;
    PyObject *last = Py_NewRef(PyList_GET_ITEM(parts, PyList_GET_SIZE(parts) - 1));
    Py_DECREF(parts);
    return last;
}

PyObject *coro_get_running(PyObject *self, void *) {
    return PyBool_FromLong(reinterpret_cast<CoroObject *>(self)->running);
}

PyMethodDef coro_methods[] = {
    {"send", coro_send, METH_O, "send(value)\n--\n\n"},
    {"throw", coro_throw, METH_VARARGS, "throw(typ, val=None, tb=None)\n--\n\n"},
    {"close", coro_close, METH_NOARGS, "close()\n--\n\n"},
    {nullptr, nullptr, 0, nullptr}};

PyGetSetDef coro_getset[] = {
    {"__qualname__", coro_get_qualname, nullptr, nullptr, nullptr},
    {"__name__", coro_get_name, nullptr, nullptr, nullptr},
    {"cr_running", coro_get_running, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyAsyncMethods coro_async = {coro_await, nullptr, nullptr, nullptr};

PyTypeObject make_coro_type() {
    PyTypeObject t =
        gc_type("lumvane.coroutine", sizeof(CoroObject), coro_dealloc, coro_traverse, coro_clear);
    t.tp_as_async = &coro_async;
    t.tp_iter = nullptr;
    t.tp_iternext = coro_iternext;
    t.tp_methods = coro_methods;
    t.tp_getset = coro_getset;
    return t;
}


// Every module holds a copy of this code, and with it a type of its own: each one is readied and
// registered the first time its module needs it (its start-up, or the first coroutine it makes).
bool coroutine_registered = false;

PyTypeObject &coroutine_type() {
    PyTypeObject &type = ready_type(CoroType, make_coro_type);
    if (!coroutine_registered) {
        py::module_::import("collections.abc")
            .attr("Coroutine")
            .attr("register")(py::handle(reinterpret_cast<PyObject *>(&type)));
        coroutine_registered = true;
    }
    return type;
}

}  // namespace

void init_coroutine_type() { coroutine_type(); }

py::object make_coroutine(const char *qualname, StepFn fn, py::object state) {
    auto *c = PyObject_GC_New(CoroObject, &coroutine_type());
    if (!c) throw py::error_already_set();
    c->state = state.release().ptr();
    c->inner = nullptr;
    c->qualname = PyUnicode_FromString(qualname);
    c->fn = fn;
    c->stage = 0;
    c->started = false;
    c->finished = false;
    c->running = false;
    PyObject_GC_Track(reinterpret_cast<PyObject *>(c));
    if (!c->qualname) {
        Py_DECREF(reinterpret_cast<PyObject *>(c));
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject *>(c));
}

}  // namespace lv
