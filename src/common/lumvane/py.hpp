// Shared toolkit of the lumvane extension modules, one section per mechanism, each implemented in
// the source file named beside it:
//
// - Python semantics (semantics.cpp): which of pybind11's own the modules use at the boundary,
//   and the helpers kept where pybind11's means something else (truth, str(), hasattr/getattr
//   that only swallow AttributeError, ...); C++ exceptions as Python errors.
// - Interned names and module state (module.cpp): the hand-written PyInit_ support, the names
//   the code looks up on hot paths, and the objects the C++ code needs again later (imported
//   modules, the classes it created, helper functions), each a named field of the module's
//   state, traversed and cleared by name with it.
// - Functions with text signatures (functions.cpp): inspect.signature works on every one of
//   them, and a call that does not fit gets the interpreter's wording of the argument error.
// - Classes (classes.cpp): a builder that makes real Python classes with type(name, bases,
//   namespace), stored properties in one line each (`field`: the check before the store, then the
//   reaction; a property written by hand with `prop` says beside it why it is not one), the
//   library's own methods run directly when the library calls them, enumerations, and the types
//   the toolkit writes in C.
// - Coroutines (coro.cpp): a coroutine object driven by a C++ step function.
// - Listeners (listeners.cpp): event handlers for the framework whose signature is read once.
// - Handlers (handlers.cpp): the events of a class with the argument lists each calls a handler
//   with, which of them a handler takes (decided when it is assigned), how it is called, and
//   whether a disabled component drops an event.
// - JavaScript (js.cpp): escaping of text put into JavaScript string literals.
// - Values for the browser (values.cpp): the checks that keep a value given to an inline CSS
//   declaration inside its property, a colour name given to the framework inside its class
//   name, and an address given to the page's navigation an address that opens a page.
// - Argument checks (checks.cpp): a parameter or setting given a value of the wrong kind raises
//   an error that names it and what it takes.
// - Browser values (browser.cpp): the values a visitor's browser reports for the framework's
//   value elements, checked before they become the element's value.
// - The seam to the framework (framework.cpp): every use of NiceGUI beyond its public API, in
//   one place, each with why and the releases it was checked against.
//
// Built once as a static library and linked into each module: every .so holds its own copy of
// the code and its state; nothing is shared between them.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace lv {
namespace py = pybind11;

// ---------------------------------------------------------------------------------------------
// Python semantics (semantics.cpp)
// ---------------------------------------------------------------------------------------------

// The vocabulary at the boundary is pybind11's: `o.attr(name) = value` sets an attribute and
// `o.attr(name)` reads one; py::isinstance, py::print, py::len, py::repr; `a.equal(b)`, `a < b`,
// `a - b`, `a / b` ... on py::object compare and compute through the interpreter. The helpers
// below are kept where pybind11's own means something else, as each says. Outside the toolkit,
// raw C-API calls are made only where pybind11 has nothing (an exact type check, a borrowed item
// of a list, a reference count), and the code says why where that is not plain.

// The interpreter's truth test (None, 0, "", empty containers are false). Raises on error.
// (`if (o)` on a py::object tests for null, and `o.cast<bool>()` refuses anything but a bool.)
bool truthy(py::handle o);
// str(o). (py::str(o) calls str() only for a py::handle: a py::object that already is a str, a
// subclass with a __str__ of its own included, it keeps as it is.)
py::str to_str(py::handle o);
// str(o) as UTF-8 C++ text.
std::string text(py::handle o);
// int(o) and float(o). (py::int_(o) and py::float_(o) keep an int or float subclass as it is.)
py::object to_int(py::handle o);
py::object to_float(py::handle o);
// format(o, "") (pybind11 has no format()).
py::str formatted(py::handle o);
// item in container. (`container.contains(item)` calls __contains__ itself, so a container
// without one is never iterated, and it refuses a result that is no bool.)
bool contains(py::handle container, py::handle item);
// The item of the dict `d` (a dict or a subclass) at `key`, or a null object when it has none:
// the dict's own look-up, without a subclass's __getitem__ or __missing__, and no KeyError made.
py::object dict_item(py::handle d, py::handle key);
py::object dict_item(py::handle d, const char *key);
// hasattr(o, name): only AttributeError counts as "no". (py::hasattr swallows every error.)
bool has_attr(py::handle o, const char *name);
bool has_attr(py::handle o, py::handle name);
// The attribute `name` as `type` or a class of its MRO defines it (null when none does, or on an
// error, then set): a look-up through the MRO, each class's own dict in turn.
py::object type_attribute(PyTypeObject *type, PyObject *name);
// getattr(o, name, default): only AttributeError gives the default. (py::getattr with a default
// swallows every error.)
py::object get_attr(py::handle o, const char *name, py::handle dflt);
py::object get_attr(py::handle o, py::handle name, py::handle dflt);
// Runs a module's start-up inside a hand-written PyInit_: returns the new module, or NULL with
// the start-up's error set (any C++ exception as the Python error it stands for; the
// half-started module is forgotten). A later call, as when the module is imported again after
// its removal from sys.modules, returns the module that exists and runs nothing.
PyObject *init_module(PyModuleDef *def, void (*start_up)(py::module_ m));
// Inside a catch block: the caught exception as a Python error. A Python error comes back as
// it is; any other C++ exception is translated the way pybind11's built-in translation does it
// for a function (cast_error and std::runtime_error become RuntimeError, value_error ValueError,
// std::out_of_range IndexError, ...), through pybind11's public API only.
py::error_already_set current_error();
// While it lives, the interpreter's current error (if any) is out of the way: nothing is pending,
// so that clean-up on an error path can call into the interpreter; it sets the error again when
// it goes. Never raises. (PyErr_GetRaisedException where the interpreter has it, 3.12 on.)
class ErrorStash {
  public:
    ErrorStash() noexcept;
    ~ErrorStash();
    ErrorStash(const ErrorStash &) = delete;
    ErrorStash &operator=(const ErrorStash &) = delete;
    // The exception object taken out (a new reference, or null when there was none), which then
    // is not set again.
    PyObject *release() noexcept;

  private:
    PyObject *exc_;
};
// While it lives, one level more of the interpreter's recursion depth, as a call through the
// interpreter counts it: C++ code that recurses without end raises RecursionError (its message
// ends with `where`) instead of overflowing the C stack.
class RecursionGuard {
  public:
    explicit RecursionGuard(const char *where) {
        if (Py_EnterRecursiveCall(where)) throw py::error_already_set();
    }
    ~RecursionGuard() { Py_LeaveRecursiveCall(); }
    RecursionGuard(const RecursionGuard &) = delete;
    RecursionGuard &operator=(const RecursionGuard &) = delete;
};
// Inside a catch block: sets the caught exception as the interpreter's current error.
inline void restore_current_error() { current_error().restore(); }
// 0 <= index < count through the interpreter's comparisons (the second only when the first
// holds): negative indexes never count from the end, and an index that cannot be compared with
// integers raises the comparison's error.
bool index_in_range(py::handle index, py::handle count);
bool index_in_range(py::handle index, size_t count);
// list(items): a new list of the items of `items` (any iterable) as they are now (py::list(o)
// gives a list itself, not a copy). A walk over it holds a strong reference to each item,
// whatever the code it calls does to `items` meanwhile (a walk over a list itself by borrowed
// handle reads freed memory once that code replaces or grows the list).
py::list snapshot(py::handle items);

// ---------------------------------------------------------------------------------------------
// Interned names (module.cpp)
// ---------------------------------------------------------------------------------------------

// Every name a module's code uses for attributes and keys on hot paths is interned once per
// module and kept in the module's state (released with it): `self.attr(LV_NAME("_left"))`,
// `get_attr(o, LV_NAME("ui"), none)` cost no new string and no hashing at each call. What a place
// of use keeps is the name's number (a C++ integer), never the object.
//
// The number of the name `text`: the same text has the same number at every place of use.
size_t name_number(const char *text);
// The module's interned str of the name numbered `number` (RuntimeError once the module has been
// shut down). Borrowed: the module's state holds it. (Defined with the module state below.)
inline py::handle module_name(size_t number);
// The module's interned str of a string literal.
#define LV_NAME(literal)                                                                      \
    ([]() -> ::pybind11::handle {                                                              \
        static const size_t lv_name_number = ::lv::name_number(literal);                       \
        return ::lv::module_name(lv_name_number);                                              \
    }())
// A name a function keeps for later calls (a property's attribute, a method to call): the number
// of LV_NAME, so it refers to no Python object and the garbage collector needs to see nothing.
class Name {
  public:
    explicit Name(const char *text) : number_(name_number(text)) {}
    py::handle handle() const { return module_name(number_); }

  private:
    size_t number_;
};

// ---------------------------------------------------------------------------------------------
// Browser values (browser.cpp)
// ---------------------------------------------------------------------------------------------

// Each value a visitor's browser reports for a framework value element is checked by a filter
// (filter_browser_values, in the framework seam) before it becomes the element's value, so that
// a value out of type or range never becomes it and runs no change handler; values the program
// assigns are not checked.
//
// What a filter returns: the element's own conversion of `e` when the value is `accepted`, else
// the element's present value (which changes nothing).
py::object browser_value(py::handle element, py::handle e, bool accepted);
// What the browser sent with the event `e`: its `args` (None when it has none).
py::object browser_args(py::handle e);
// An int or a float, not a bool, with a finite value: a number that a browser reports.
bool finite_number(py::handle v);
// An int, not a bool, that is an index of `count` items: a position that a browser reports.
bool browser_index(py::handle v, py::handle count);
bool browser_index(py::handle v, size_t count);

// ---------------------------------------------------------------------------------------------
// Module state (module.cpp)
// ---------------------------------------------------------------------------------------------

// A strong reference to a Python object kept in a module's state (traversed and cleared with the
// module). Zero-filled memory is an empty one.
class Ref {
  public:
    // The object; RuntimeError when there is none (never set, or cleared at shutdown).
    py::object get() const;
    operator py::handle() const {
        if (!p_) get();  // raises
        return p_;
    }
    // The object, or null.
    PyObject *ptr() const { return p_; }
    void set(py::handle value);

    PyObject *p_;
};

// A struct of Refs whose fields are declared once, in a list LIST(X) that names each field as
// X(field): LV_REFS_STRUCT(Struct, LIST) makes `Struct` with one Ref per field, and its
// traverse(visit, arg) and clear(), which visit and clear each field by name.
#define LV_REF_FIELD(field) ::lv::Ref field;
#define LV_REF_VISIT(field) Py_VISIT(field.p_);
#define LV_REF_CLEAR(field) Py_CLEAR(field.p_);
#define LV_REFS_STRUCT(Struct, LIST)                                                           \
    struct Struct {                                                                            \
        LIST(LV_REF_FIELD)                                                                     \
        int traverse(visitproc visit, void *arg) {                                             \
            LIST(LV_REF_VISIT)                                                                 \
            return 0;                                                                          \
        }                                                                                      \
        void clear() { LIST(LV_REF_CLEAR) }                                                    \
    }

// The objects the toolkit itself needs again, in every lumvane module.
#define LV_TOOLKIT_REFS(X)                                                                     \
    X(property) X(type) X(partial) /* builtins.property, builtins.type, functools.partial */   \
    X(signature)                   /* inspect.signature */                                     \
    X(Real) X(Decimal) X(isfinite) /* numbers.Real, decimal.Decimal, math.isfinite (checks.cpp) */ \
    X(listener)                    /* the base class of the listeners (listeners.cpp) */       \
    X(listener_classes)            /* the listeners' classes, by function (listeners.cpp) */   \
    X(routines)                    /* the library's own methods' C++ routines (call_method) */ \
    X(names)                       /* the interned names, by number (LV_NAME) */               \
    X(Enum)                        /* enum.Enum (set by the start-ups that make enumerations) */ \
    X(ui)                          /* the framework's element module (set by each start-up) */ \
    X(element_enter) X(element_exit) X(slot_get_stack) X(slot_prune_stack) /* enter_slot */
LV_REFS_STRUCT(ToolkitRefs, LV_TOOLKIT_REFS);

// The state of every lumvane module: whether it has started and the toolkit's objects.
struct ModuleState {
    int started;  // 1 once the start-up has completed
    ToolkitRefs toolkit;
};
// The whole state of a module whose own objects are `Objects` (an LV_REFS_STRUCT).
template <typename Objects>
struct ModuleStateOf {
    ModuleState common;
    Objects own;
};
template <typename Objects>
int module_traverse(PyObject *m, visitproc visit, void *arg) {
    auto *st = static_cast<ModuleStateOf<Objects> *>(PyModule_GetState(m));
    if (!st) {
        PyErr_Clear();
        return 0;
    }
    if (int r = st->common.toolkit.traverse(visit, arg)) return r;
    return st->own.traverse(visit, arg);
}
template <typename Objects>
int module_clear(PyObject *m) {
    auto *st = static_cast<ModuleStateOf<Objects> *>(PyModule_GetState(m));
    if (!st) {
        PyErr_Clear();
        return 0;
    }
    st->common.toolkit.clear();
    st->own.clear();
    return 0;
}
// Forgets the state of a module that goes (module_state() no longer finds it).
void forget_module_state(void *state);
template <typename Objects>
void module_free(void *m) {
    module_clear<Objects>(static_cast<PyObject *>(m));
    forget_module_state(PyModule_GetState(static_cast<PyObject *>(m)));
}
// The definition of a lumvane module named `name` whose own objects are `Objects`.
template <typename Objects>
PyModuleDef module_definition(const char *name) {
    return PyModuleDef{PyModuleDef_HEAD_INIT, name, nullptr,
                       static_cast<Py_ssize_t>(sizeof(ModuleStateOf<Objects>)), nullptr, nullptr,
                       module_traverse<Objects>, module_clear<Objects>, module_free<Objects>};
}
// The module object itself (found through its definition).
py::module_ this_module();
namespace internal {
// The state of the module of this copy of the toolkit while the module exists (module.cpp).
extern ModuleState *current_state;
[[noreturn]] void no_module_state();
// module_name at the first use of the name in the module: interns it into the state.
py::handle make_module_name(size_t number);
}  // namespace internal
// The state of the module (RuntimeError when there is none: before its start, after its end).
inline ModuleState &module_state() {
    if (!internal::current_state) internal::no_module_state();
    return *internal::current_state;
}
// The toolkit's objects of the module.
inline ToolkitRefs &toolkit() { return module_state().toolkit; }
inline py::handle module_name(size_t number) {
    // the usual case, with no reference taken: an item of the list the state holds
    ModuleState *st = internal::current_state;
    PyObject *names = st ? st->toolkit.names.ptr() : nullptr;
    if (names && number < static_cast<size_t>(PyList_GET_SIZE(names))) {
        PyObject *name = PyList_GET_ITEM(names, static_cast<Py_ssize_t>(number));
        if (name != Py_None) return name;
    }
    return internal::make_module_name(number);
}
// The module's own objects (the `Objects` of its definition).
template <typename Objects>
Objects &module_objects() {
    // `common` is the first member of a standard-layout struct: the two share their address
    static_assert(std::is_standard_layout<ModuleStateOf<Objects>>::value,
                  "a module's state is a standard-layout struct");
    return reinterpret_cast<ModuleStateOf<Objects> *>(&module_state())->own;
}
// `from .<name> import <names>` for the module being started: imports the sibling module `name`
// of its own package and returns it. A module that starts inside a package has its full dotted
// name as __name__ (its __package__ is not set yet), so the package is the part before the last
// dot; outside a package it is empty and the interpreter raises its own error for a relative
// import without a parent package. `names` is the import's from-list ("*" for a star import).
py::object import_sibling(py::module_ m, const char *name, std::initializer_list<const char *> names);
// The framework's element module `ui`.
inline py::object ui() { return toolkit().ui.get(); }

// ---------------------------------------------------------------------------------------------
// Functions with text signatures (functions.cpp)
// ---------------------------------------------------------------------------------------------

namespace internal {
inline void sig_part(std::string &, const py::doc &) {}
inline void sig_part(std::string &s, const py::arg_v &a) {
    s += ", ";
    s += a.name;
    s += "=";
    s += a.value ? std::string(py::repr(a.value)) : std::string("None");
}
inline void sig_part(std::string &s, const py::arg &a) {
    s += ", ";
    s += a.name;
}
template <typename T>
void sig_part(std::string &, const T &) {}
// False for a default that a text signature cannot spell (anything but None, bool, int, float
// and str: an enumeration member, say).
inline bool spellable(const py::arg_v &a) {
    PyObject *v = a.value.ptr();
    return !v || v == Py_None || PyBool_Check(v) || PyLong_CheckExact(v) ||
           PyFloat_CheckExact(v) || PyUnicode_CheckExact(v);
}
template <typename T>
bool spellable(const T &) {
    return true;
}
// A py::doc among the extras is the docstring, after the text signature.
inline void doc_part(std::string &s, const py::doc &d) { s += d.value; }
template <typename T>
void doc_part(std::string &, const T &) {}

template <typename... Extra>
std::string signature_doc(const char *name, bool method, const Extra &...extra) {
    std::string s = name;
    s += "(";
    std::string args;
    if (method) args += ", self";
    (sig_part(args, extra), ...);
    if (!args.empty()) s += args.substr(2);
    s += ")\n--\n\n";
    (doc_part(s, extra), ...);
    return s;
}
}  // namespace internal

// Argument errors. pybind11 answers a call it cannot bind with "<name>(): incompatible function
// arguments" and its own signature; every function made below gets a second overload taking
// (*args, **kwargs) that raises TypeError the way the interpreter words it for a Python function,
// naming what was called ("TButton.__init__()", "TStrings.Add()", "TTimer.Interval setter") and
// the parameters it expects.
//
// The dispatcher of an overloaded function tries every overload without argument conversions
// first, and only then with them: the second overload runs only after the real one could not
// bind as long as the real one binds every argument without a conversion, that is as long as
// every parameter is a py::object. Each function made below is held to that (takes_objects).
namespace internal {
template <typename... A>
constexpr bool objects_only = (std::is_same<std::decay_t<A>, py::object>::value && ...);
// Whether every parameter of the C++ callable F (a function, a lambda, a function object) is a
// py::object.
template <typename F>
struct takes_objects : takes_objects<decltype(&F::operator())> {};
template <typename R, typename... A>
struct takes_objects<R(A...)> : std::integral_constant<bool, objects_only<A...>> {};
template <typename C, typename R, typename... A>
struct takes_objects<R (C::*)(A...)> : std::integral_constant<bool, objects_only<A...>> {};
template <typename C, typename R, typename... A>
struct takes_objects<R (C::*)(A...) const> : std::integral_constant<bool, objects_only<A...>> {};
#define LV_OBJECT_PARAMETERS_ONLY(F)                                                            \
    static_assert(::lv::internal::takes_objects<std::remove_pointer_t<std::decay_t<F>>>::value, \
                  "every parameter is a py::object (see Argument errors)")

struct Param {
    std::string name;
    std::string dflt;  // repr of the default
    bool has_default;
};
inline void param_part(std::vector<Param> &v, const py::arg_v &a) {
    v.push_back({a.name, a.value ? std::string(py::repr(a.value)) : std::string("None"), true});
}
inline void param_part(std::vector<Param> &v, const py::arg &a) { v.push_back({a.name, "", false}); }
template <typename T>
void param_part(std::vector<Param> &, const T &) {}
template <typename... Extra>
std::vector<Param> params_of(const Extra &...extra) {
    std::vector<Param> v;
    (param_part(v, extra), ...);
    return v;
}
// What the caller is told it called: the class qualname (may be empty) and member name, and
// what kind of member it is.
enum class Callee { Function, Method, Init, Getter, Setter };
// The interpreter's wording for a call that does not fit `params` (self excluded for methods).
std::string argument_error(const std::string &owner, const std::string &name, Callee kind,
                           const std::vector<Param> &params, py::args args, py::kwargs kwargs);
// Chains the (*args, **kwargs) overload to `fn` (a pybind11 function, or an instancemethod
// around one).
void add_argument_errors(py::handle fn, const char *name, bool is_method, std::string owner,
                         std::string display, Callee kind, std::vector<Param> params);
}  // namespace internal

// A plain function (not a method) with a text signature built from its py::arg list; an optional
// py::doc("...") among the extras becomes its docstring (__doc__), without one __doc__ is None.
template <typename F, typename... Extra>
py::object function(const char *name, F &&f, const Extra &...extra) {
    LV_OBJECT_PARAMETERS_ONLY(F);
    py::options opts;
    opts.disable_function_signatures();
    std::string doc = internal::signature_doc(name, false, extra...);
    py::object fn = py::cpp_function(std::forward<F>(f), py::name(name),
                                     py::scope(this_module()), extra..., doc.c_str());
    internal::add_argument_errors(fn, name, false, "", name, internal::Callee::Function,
                                  internal::params_of(extra...));
    return fn;
}

namespace internal {
template <typename F, typename... Extra>
py::object owned_method(const std::string &owner, Callee kind, const char *name, F &&f,
                        const Extra &...extra) {
    LV_OBJECT_PARAMETERS_ONLY(F);
    py::options opts;
    opts.disable_function_signatures();
    std::string doc = signature_doc(name, true, extra...);
    py::object fn = py::cpp_function(std::forward<F>(f), py::name(name),
                                     py::is_method(this_module()), extra..., doc.c_str());
    add_argument_errors(fn, name, true, owner, name, kind, params_of(extra...));
    return fn;
}
}  // namespace internal

// A method (binds self when stored in a class); its first C++ parameter is self and gets no
// py::arg. The text signature starts with self. An optional py::doc("...") is its docstring.
template <typename F, typename... Extra>
py::object method(const char *name, F &&f, const Extra &...extra) {
    return internal::owned_method("", internal::Callee::Method, name, std::forward<F>(f), extra...);
}

namespace internal {
// A parameter of an __init__ as inspect.Parameter needs it: its name and default (null: none).
struct InitParam {
    const char *name;
    py::object dflt;
};
inline void init_param(std::vector<InitParam> &v, const py::arg_v &a) {
    v.push_back({a.name, a.value ? a.value : py::none()});
}
inline void init_param(std::vector<InitParam> &v, const py::arg &a) { v.push_back({a.name, {}}); }
template <typename T>
void init_param(std::vector<InitParam> &, const T &) {}
// The __init__ method around `impl`: a method descriptor that binds the instance and calls
// `impl`, carrying the inspect.Signature of the class's __init__ (self first, then `params`,
// defaults as the objects they are) and its names. `text_signature` (null: none) is the same
// signature as text, given when every default can be spelled in one.
py::object make_init(const std::string &owner, py::object impl,
                     const std::vector<InitParam> &params, const std::string *text_signature);
}  // namespace internal

// An __init__ method. pybind11 treats a function named __init__ as one of its own constructors,
// so the work is done by a function with another name (`self` first, then the py::arg list;
// its argument errors name `owner`.__init__()) that the __init__ method calls.
template <typename F, typename... Extra>
py::object init_method(const std::string &owner, F &&f, const Extra &...extra) {
    LV_OBJECT_PARAMETERS_ONLY(F);
    py::options opts;
    opts.disable_function_signatures();
    py::object impl = py::cpp_function(std::forward<F>(f), py::name("__lumvane_init"),
                                       py::scope(this_module()), py::arg("self"), extra...);
    internal::add_argument_errors(impl, "__lumvane_init", false, owner, "__init__",
                                  internal::Callee::Init, internal::params_of(extra...));
    std::vector<internal::InitParam> params;
    (internal::init_param(params, extra), ...);
    if ((internal::spellable(extra) && ...)) {
        std::string params_text;
        (internal::sig_part(params_text, extra), ...);
        std::string text = "(self" + params_text + ")";
        return internal::make_init(owner, std::move(impl), params, &text);
    }
    return internal::make_init(owner, std::move(impl), params, nullptr);
}

// `with cm: body()`, nearly: __exit__ and then __enter__ are read from the object itself (the
// interpreter reads them from its type, and refuses an object without them with a TypeError where
// this raises AttributeError), and an error raised by C++ code reaches __exit__ without a
// traceback. Any exception inside the block (a C++ one as the Python error it stands for) is
// handed to __exit__ and propagates, as that Python error, unless __exit__ returns true.
template <typename F>
void with_context(py::handle cm, F &&body) {
    py::object exit = cm.attr(LV_NAME("__exit__"));
    cm.attr(LV_NAME("__enter__"))();
    try {
        body();
    } catch (...) {
        py::error_already_set e = current_error();
        // an error raised from C++ code has no traceback yet: hand None for it
        py::object tb = e.trace() ? py::reinterpret_borrow<py::object>(e.trace()) : py::none();
        py::object r = exit(e.type(), e.value(), tb);
        if (!truthy(r)) throw e;
        return;
    }
    exit(py::none(), py::none(), py::none());
}

// functools.partial(fn, *args): the way to hand a callback that needs Python objects to the
// framework (the garbage collector sees what a partial holds; a lambda's captures it does not).
template <typename... A>
py::object partial(py::handle fn, A &&...a) {
    return toolkit().partial.get()(fn, std::forward<A>(a)...);
}

// ---------------------------------------------------------------------------------------------
// Listeners (listeners.cpp)
// ---------------------------------------------------------------------------------------------

// The framework reads a handler's inspect.signature before every call, to tell whether it takes
// the event; for a built-in function (every function of this library) that means parsing its
// text signature again at each event. Hand it a listener instead: a callable holding fn's leading
// arguments, listener(e) calling fn(*args, e), of a class made once per function and number of
// leading arguments that carries fn and, as __signature__, what inspect gives for the bound
// method (one leading argument) or the partial. Like a bound method it has __func__ and __self__
// (the first leading argument), like a partial `func` and `args`, and the function's __name__
// and __doc__; it equals (and hashes as) the bound method of the same function and object. The
// garbage collector sees what it holds; it can be copied and weakly referenced. It is small (the
// leading object and a weak reference slot): a page holds one for nearly every control.
// For a function written in Python (quick to inspect) it is the plain functools.partial.
py::object listener_of(py::handle fn, py::tuple args);
template <typename... A>
py::object listener(py::handle fn, A &&...a) {
    return listener_of(fn, py::make_tuple(std::forward<A>(a)...));
}
// What self.<name> gives, as a listener when it is a method of this library bound to `self`;
// anything else (a method that an application subclass wrote in Python) as it is.
py::object method_listener(py::handle self, py::handle name);

// ---------------------------------------------------------------------------------------------
// Classes (classes.cpp)
// ---------------------------------------------------------------------------------------------

// The attributes of one instance that a change (all_or_nothing) has stored so far, each with the
// value it had before, to put back when the change fails. Changes nest (a setter whose reaction
// sets another property): a store is recorded by the innermost change of that instance.
class AttributeJournal {
  public:
    explicit AttributeJournal(py::handle obj);
    ~AttributeJournal();
    AttributeJournal(const AttributeJournal &) = delete;
    AttributeJournal &operator=(const AttributeJournal &) = delete;
    // Puts every recorded attribute back as it was (one it did not have is taken away again);
    // never raises.
    void restore() noexcept;
    // Records `name`'s present value in the innermost change of `obj` (nothing outside one).
    // `own`: the entry of the instance's __dict__ itself, put back there even where a class
    // defines the name (store_own).
    static void record(py::handle obj, py::handle name, bool own = false);

  private:
    py::handle obj_;
    AttributeJournal *outer_;
    // each name stored, with its value before (null: the instance had none); the first few inline
    static constexpr size_t kInline = 4;
    struct Entry {
        py::object name, before;
        bool own = false;
    };
    Entry inline_[kInline];
    std::vector<Entry> more_;
    size_t count_ = 0;
};

// setattr(self, name, value), recorded for the change of `self` that runs (all_or_nothing). Every
// attribute a property setter or its reaction stores goes in this way.
void store(py::handle self, const char *name, py::handle value);
void store(py::handle self, py::handle name, py::handle value);
// self.__dict__[name] = value, past any property of that name (an event's handler lives in the
// instance's __dict__ under the name of its property), recorded like store.
void store_own(py::handle self, py::handle name, py::handle value);
// The instance's __dict__ (a new reference; made when the instance has none yet).
py::object instance_dict(py::handle self);
// The same for a C++ value (a number, a truth value), as pybind11 converts it.
template <typename N, typename T,
          typename = std::enable_if_t<!std::is_base_of<py::handle, std::decay_t<T>>::value>>
void store(py::handle self, N &&name, T &&value) {
    if constexpr (std::is_convertible<T, py::object>::value) {  // an attribute or item of an object
        store(self, std::forward<N>(name), py::object(value));
    } else {
        store(self, std::forward<N>(name), py::cast(std::forward<T>(value)));
    }
}

// Runs `body`; when it raises, the attributes it stored on `obj` (store) are put back as they
// were before and the error goes on. Property setters run this way (ClassBuilder::prop). Nothing
// is copied: only what is stored is recorded.
template <typename F>
void all_or_nothing(py::handle obj, F &&body) {
    AttributeJournal journal(obj);
    try {
        body();
    } catch (...) {
        journal.restore();
        throw;
    }
}

// self.<name>() for a method the library calls on its own objects (a restyle, a rebuild, the
// container rule). The method is looked up through the object, as the call would be; when that
// gives one of the library's own methods (ClassBuilder::def with a routine that takes only self)
// bound to an object, its C++ routine runs directly on that object, without a call through the
// interpreter; anything else (a replacement an application subclass wrote in Python, a callback
// an application stored) is called.
py::object call_method(py::handle self, py::handle name);

namespace internal {
// A method's C++ routine that takes only self, its type erased: run(fn, self) calls it and gives
// its result as the Python object the method returns.
struct Routine {
    void (*fn)();
    py::object (*run)(void (*fn)(), py::handle self);
};
template <typename R>
py::object run_routine(void (*fn)(), py::handle self) {
    auto routine = reinterpret_cast<R (*)(py::object)>(fn);
    if constexpr (std::is_void<R>::value) {
        routine(py::reinterpret_borrow<py::object>(self));
        return py::none();
    } else {
        R result = routine(py::reinterpret_borrow<py::object>(self));
        if constexpr (std::is_base_of<py::handle, R>::value) {
            return py::reinterpret_borrow<py::object>(result);
        } else {
            return py::cast(std::move(result));
        }
    }
}
// Records `routine` as what the method `fn` (as ClassBuilder::def made it) runs (call_method).
void register_routine(py::handle fn, Routine routine);
template <typename F>
void register_routine_of(py::handle, const F &) {}  // takes more than self: always called
template <typename R>
void register_routine_of(py::handle fn, R (*routine)(py::object)) {
    register_routine(fn, Routine{reinterpret_cast<void (*)()>(routine), &run_routine<R>});
}
}  // namespace internal

[[nodiscard]] py::object check_css_value(py::handle self, const char *member, py::handle value);  // values.cpp

// What a stored property (ClassBuilder::field) does once it has stored a new value.
class Then {
  public:
    // self.<method>() as call_method calls it: "_apply_visual_style" restyles, "_refresh_items"
    // rebuilds...
    static Then call(const char *method) { return Then(method, nullptr); }
    // Runs fn(self).
    static Then run(void (*fn)(py::handle self)) { return Then(nullptr, fn); }
    // Nothing: the value is only stored.
    static Then nothing() { return Then(nullptr, nullptr); }
    // The same, for a new value only: one equal (==) to the value stored is neither stored nor
    // acted on (a timer's interval that does not change keeps the timer running).
    Then if_changed() const {
        Then t = *this;
        t.if_changed_ = true;
        return t;
    }
    bool only_if_changed() const { return if_changed_; }
    bool is_nothing() const { return !has_method_ && !fn_; }
    void operator()(py::handle self) const;

  private:
    Then(const char *method, void (*fn)(py::handle))
        : has_method_(method != nullptr), method_(method ? method : ""), fn_(fn) {}
    bool has_method_;
    Name method_;
    void (*fn_)(py::handle);
    bool if_changed_ = false;
};

struct Event;  // (handlers.cpp)

class ClassBuilder {
  public:
    // `bases`: a tuple of base classes (empty: object). `qualname` defaults to `name`.
    ClassBuilder(const char *name, py::tuple bases, const char *qualname = nullptr);

    template <typename F, typename... Extra>
    ClassBuilder &init(F &&f, const Extra &...extra) {
        ns_["__init__"] = init_method(qualname_, std::forward<F>(f), extra...);
        // The class carries no documentation, only its text signature (the head of __doc__),
        // when every default is a literal that a text signature can spell.
        if ((internal::spellable(extra) && ...)) {
            std::string params;
            (internal::sig_part(params, extra), ...);
            ns_["__doc__"] = py::str(name_ + "(" + (params.empty() ? params : params.substr(2)) +
                                     ")\n--\n\n");
        }
        return *this;
    }
    // A method. One whose routine takes only self (a plain function of one py::object) is
    // also run directly by call_method.
    template <typename F, typename... Extra>
    ClassBuilder &def(const char *name, F &&f, const Extra &...extra) {
        py::object fn = internal::owned_method(qualname_, internal::Callee::Method, name, f,
                                               extra...);
        if constexpr (sizeof...(Extra) == 0) internal::register_routine_of(fn, f);
        ns_[name] = fn;
        return *this;
    }
    // Read/write property; the setter's parameter is named `param` ("value" by default). A
    // setter that raises leaves the instance's attributes that it (or its reaction) stored with
    // store() as they were before it ran.
    template <typename G>
    ClassBuilder &prop(const char *name, G &&getter, void (*setter)(py::object, py::object),
                       const char *param = "value") {
        py::object fget =
            internal::owned_method(qualname_, internal::Callee::Getter, name,
                                   std::forward<G>(getter));
        py::object fset = internal::owned_method(
            qualname_, internal::Callee::Setter, name,
            [setter](py::object self, py::object value) {
                all_or_nothing(self, [&] { setter(self, value); });
            },
            py::arg(param));
        ns_[name] = toolkit().property.get()(fget, fset);
        return *this;
    }
    // The check a stored property runs on a new value before anything is stored: check(self,
    // name, value) (check_css_value for a value that goes into an inline CSS declaration, one of
    // checks.cpp: check_position, check_extent ...) refuses a value with its error, or returns
    // what to store (the value as checked: what every restyle writes).
    using Check = py::object (*)(py::handle self, const char *name, py::handle value);
    // Read/write property `name` whose value lives in the instance attribute `attr`: the getter
    // returns it, the setter (parameter `param`) runs `check` (when given) on the new value, stores
    // what it keeps there, then does `then` (restyle, rebuild, call a method; with
    // Then::if_changed, both only for a value unequal to the one stored). A setter that raises
    // leaves the instance's attributes as they were before it ran.
    ClassBuilder &field(const char *name, const char *attr, Then then, Check check = nullptr,
                        const char *param = "value");
    // An event (see Event): a read/write property whose handler lives in the instance's __dict__
    // under the event's name. The setter takes what decide_handler_form takes, refusing anything
    // else with TypeError before anything is stored; it keeps the form decided with the handler
    // (Event::decided), then does `then` (Then::run: bring what the page reports in step). A
    // setter that raises leaves the handler, and every attribute stored, as they were before, and
    // does `then` again for the handler put back.
    ClassBuilder &handler(const Event &event, Then then = Then::nothing());
    // Read-only property; `doc` (when given) is its docstring and its getter's, as
    // property(fget, doc=doc) shows it.
    template <typename G>
    ClassBuilder &prop_ro(const char *name, G &&getter, const char *doc = nullptr) {
        py::object fget =
            doc ? internal::owned_method(qualname_, internal::Callee::Getter, name,
                                         std::forward<G>(getter), py::doc(doc))
                : internal::owned_method(qualname_, internal::Callee::Getter, name,
                                         std::forward<G>(getter));
        ns_[name] = toolkit().property.get()(fget);
        return *this;
    }
    // Any other class attribute (a nested class, ...).
    ClassBuilder &attr(const char *name, py::handle value) {
        ns_[name] = value;
        return *this;
    }
    // Creates the class with type(name, bases, ns) and binds it in the module.
    py::object build();
    // Creates the class without binding it in the module (nested classes).
    py::object build_nested();
    // The same, keeping the class in `keep` (a Ref of the module's state) for later use.
    py::object build(Ref &keep) {
        py::object cls = build();
        keep.set(cls);
        return cls;
    }
    py::object build_nested(Ref &keep) {
        py::object cls = build_nested();
        keep.set(cls);
        return cls;
    }

  private:
    std::string name_, qualname_;
    py::tuple bases_;
    py::dict ns_;
};

// One member of an enumeration: its name and value (a text, an int or any Python object).
struct EnumMember {
    EnumMember(const char *name, const char *value) : name(name), value(py::str(value)) {}
    EnumMember(const char *name, int value) : name(name), value(py::int_(value)) {}
    EnumMember(const char *name, py::object value) : name(name), value(std::move(value)) {}
    const char *name;
    py::object value;
};
// enum.Enum(name, [(member, value), ...], module=..., qualname=...) bound in the module.
py::object make_enum(const char *name, std::initializer_list<EnumMember> members);
// The same, keeping the enumeration in `keep` (a Ref of the module's state) for later use.
inline py::object make_enum(const char *name, std::initializer_list<EnumMember> members,
                            Ref &keep) {
    py::object cls = make_enum(name, members);
    keep.set(cls);
    return cls;
}

// A tuple of base classes: bases_of({objects().TComponent}).
py::tuple bases_of(std::initializer_list<py::handle> classes);

// The types the toolkit writes in C (the coroutine, the __init__ method) are static
// types filled in by a function of their own: this one gives what every one of them has (its
// name, size and deallocation, and the garbage collector's traverse and clear) ...
PyTypeObject gc_type(const char *name, Py_ssize_t basicsize, destructor dealloc,
                     traverseproc traverse, inquiry clear);
// ... and this one fills `type` in with `make` and readies it at the first use.
PyTypeObject &ready_type(PyTypeObject &type, PyTypeObject (*make)());

// ---------------------------------------------------------------------------------------------
// Handlers (handlers.cpp)
// ---------------------------------------------------------------------------------------------

// One argument list that a handler of an event may take: which of the event's arguments it gets,
// by position (bit i: argument i). An event states its lists longest first, e.g. the mouse events
// {kArgs01, kArg0, kNoArgs} for handler(Sender, Args), handler(Sender) and handler().
using HandlerForm = unsigned;
constexpr HandlerForm kNoArgs = 0, kArg0 = 1, kArg1 = 2, kArgs01 = 3, kArgs012 = 7;
// What a form given as an int may say besides a HandlerForm: the handler's parameters cannot be
// read (inspect.signature refuses it), so its call tries each form in turn while it raises
// TypeError.
constexpr int kUnreadable = -1;

// An event of a class: the attribute that holds its handler and the argument lists the event
// calls a handler with. Declared once per event, as a constant beside the class statement; the
// class statement declares the property with it (ClassBuilder::handler) and the code that fires
// the event names it (fire_event, call_handler), so the forms an assignment accepts are the forms
// the event calls. An event without forms is one the class never calls: it takes any callable.
struct Event {
    static constexpr size_t kMaxArgs = 3, kMaxForms = 3;
    // `args`: the names of the event's arguments as messages give them ("Sender", "Args");
    // `forms`: the argument lists it calls a handler with, longest first.
    Event(const char *name, std::initializer_list<const char *> args,
          std::initializer_list<HandlerForm> forms);
    const char *name;  // the attribute ("onClick"; a literal)
    Name attr;         // the same, interned
    // The instance attribute that keeps the form decided for the handler assigned:
    // (handler, form), present once a handler has been assigned through the property.
    Name decided;
    const char *args[kMaxArgs] = {};
    size_t arg_count = 0;
    HandlerForm forms[kMaxForms] = {};
    size_t form_count = 0;
    // "handler(Sender, Args), handler(Sender) or handler()".
    std::string forms_text() const;
};

// How the property of `event` takes a new value (ClassBuilder::handler): TypeError "<Class>.<event>
// must be a function (a handler) or None ..." for anything but a callable, None or another false
// value; for a callable, the form the event calls it in is decided from its parameters as
// inspect.signature reads them (as NiceGUI reads a handler's), the longest of the event's forms
// that they accept, and a callable that accepts none of them is refused with TypeError naming the
// forms ("TCheckBox.onChange must be a function (a handler) called as handler(), not a function
// with the parameters (Sender)"). One whose parameters cannot be read is taken, to be called with
// each form in turn. Returns the form (or kUnreadable); nothing is stored. `member` names what
// was given the handler where that is not the event itself ("__init__() argument 'onClick'").
int decide_handler_form(py::handle self, const Event &event, py::handle handler,
                        const char *member = nullptr);

// The form in which `self`'s present handler of `event` is called: the one decided when it was
// assigned through the property, or, for a handler that was put into the instance's __dict__
// directly, read from the handler now (the first of the event's forms when none fits);
// kUnreadable when its parameters cannot be read. (The handler's truth is the caller's to test.)
int assigned_form(py::handle self, const Event &event);

// Calls `handler`, the handler of `event` that `owner` holds (or null `owner` for a callback that
// no property holds), once, with the arguments of its form from the event's `args`: the form
// decided when that very handler was assigned, else the one read from it now (the first form when
// none fits, whose call reports what is wrong). Nothing when the handler is None or otherwise
// false. Whatever the call raises propagates as it is, and the result is dropped (a coroutine is
// never awaited). Only a handler without a readable signature is called with each form in turn
// while its call raises TypeError.
void call_handler(py::handle owner, const Event &event, py::handle handler,
                  std::initializer_list<py::handle> args);

// What a component that is disabled, itself or through an ancestor, does with an event.
enum class WhenDisabled { Dropped, Heard };
// Whether `component` hears an event now: always under Heard; under Dropped only while its
// _is_effectively_enabled() is true.
bool event_heard(py::handle component, WhenDisabled rule);
// `event` of `component`: unless event_heard says no, call_handler with the handler the
// component holds at this moment.
void fire_event(py::handle component, const Event &event, WhenDisabled rule,
                std::initializer_list<py::handle> args);

// ---------------------------------------------------------------------------------------------
// Coroutines (coro.cpp)
// ---------------------------------------------------------------------------------------------

// What a step function asks for next: await `value`, or finish with `value` as the result.
struct Step {
    enum Kind { Await, Return } kind;
    py::object value;
    static Step await_(py::object aw) { return Step{Await, std::move(aw)}; }
    static Step done(py::object v = py::none()) { return Step{Return, std::move(v)}; }
};
// The step function of a coroutine. `state` is the Python object given to make_coroutine (hold
// every Python object the coroutine needs in it: the garbage collector sees it). `stage` counts
// 0, 1, 2, ...: stage 0 is the start, stage n+1 runs when the n-th awaited object finished with
// `sent`. An error of an awaited object, or of the step (a C++ exception as the Python error it
// stands for), ends the coroutine with that error.
using StepFn = Step (*)(py::handle state, int stage, py::handle sent);
// A coroutine object: send/throw/close/__await__, registered as collections.abc.Coroutine, so
// `await` and asyncio.create_task accept it. Like the interpreter's own coroutines it refuses
// re-entry (send/throw/close from inside the object it awaits: ValueError "coroutine already
// executing") and awaiting itself (RuntimeError); cr_running tells whether it is running.
py::object make_coroutine(const char *qualname, StepFn fn, py::object state);
// Readies this module's coroutine type and registers it with collections.abc.Coroutine, once
// (every module's start-up, init_module, calls it; make_coroutine does as well at its first use).
void init_coroutine_type();

// ---------------------------------------------------------------------------------------------
// JavaScript (js.cpp)
// ---------------------------------------------------------------------------------------------

// `value` (any text) as a JavaScript string literal enclosed in `quote` (' or "): backslashes,
// the quote, line breaks and other control characters (U+2028/U+2029 included) are escaped.
std::string js_string(const std::string &value, char quote = '"');

// ---------------------------------------------------------------------------------------------
// Values for the browser (values.cpp)
// ---------------------------------------------------------------------------------------------

// ValueError "<class of self>.<member>: <value> is not one CSS value: <why>" unless `value` can
// be the value of one inline declaration (what such a value may hold is told in values.cpp).
// `member` names what was given the value: a property ("Color"), or a method's or constructor's
// parameter ("SetFont() name"). Returns what to keep and write in its place: the value itself
// when it is None, a bool or a plain int, float or str; else one reading of its text, checked,
// turned into a plain value (the plain number of an int or float, or of what has __index__; the
// text of anything else), so that no later reading of the value can write other text.
[[nodiscard]] py::object check_css_value(py::handle self, const char *member, py::handle value);
// A colour that the framework turns into a class name ("text-<colour>", "bg-<colour>"): the same
// ValueError (" is not one colour name: ...") for a value whose text holds whitespace or a
// control character, which would add other classes to the element. Returns what to keep and
// hand on, as check_css_value does (of a str subclass: its own characters).
[[nodiscard]] py::object check_class_color(py::handle self, const char *member, py::handle value);
// A number as a plain value that writes as it reads: a bool, a plain int or float as it is, the
// plain number of the value of an int or float subclass, float(number) of any other number.
py::object plain_number_of(py::handle number);
// Whether a browser opens `address` as a page: an http or https address or a relative one, once
// the browser has cleaned it as it does every address (blanks and control characters at both
// ends dropped, tabs and line breaks anywhere removed; the scheme's letter case ignored). Any
// other scheme (javascript:, data:, vbscript:, file: ...) is not.
bool is_page_address(const std::string &address);
// ---------------------------------------------------------------------------------------------
// Argument checks (checks.cpp)
// ---------------------------------------------------------------------------------------------

// The one set of checks behind every constructor, method and property setter that takes a value
// from the application. Each runs before anything is stored or built, and raises TypeError for a
// value of the wrong kind, ValueError for one of the right kind out of range:
// "<where> must be <takes>, not <describe(value)>".
//
// `where` names the parameter or setting the way a message names it: member_name(self, ...)
// gives "TComboBox.__init__() argument 'items'", "TChart.AddXY() argument 'series'",
// "TComboBox.ItemIndex". `takes` says what it takes: "a list of option values or None".

// The name of the class of `self` as messages give it: its qualified name ("TLabel",
// "TBanner.TMediaManager"; an application's subclass its own name, without the "<locals>" path
// of a class made inside a function; a class of the library's that is not public, its first
// public base).
std::string owner_name(py::handle self);
// "<owner_name(self)>.<member>": a member as a message names it ("TLabel.WidthR",
// "TBanner.TMediaManager.Add() argument 'url'").
std::string member_name(py::handle self, const std::string &member);
// `value` in the words of a message: the repr of a text, number, bool or None (long texts cut),
// else "a <type name>" ("a list", "an int" ...).
std::string describe(py::handle value);
// Raise TypeError / ValueError "<where> must be <takes>, not <describe(value)>".
[[noreturn]] void wrong_type(const std::string &where, const char *takes, py::handle value);
[[noreturn]] void wrong_value(const std::string &where, const char *takes, py::handle value);
// A number: anything the interpreter treats as one (int, bool, float, fractions, numpy numbers).
bool is_number(py::handle value);
// A real number that is no bool: an int, a float, a fraction, a Decimal, numpy's.
bool is_real(py::handle value);
// An integer: anything with __index__ (int, bool, numpy integers). (py::isinstance<py::int_>
// takes int and its subclasses only.)
inline bool is_index(py::handle value) { return PyIndex_Check(value.ptr()) != 0; }
// wrong_type unless `value` is a number.
void require_number(py::handle value, const std::string &where, const char *takes);
// wrong_type unless `value` is a real number (is_real).
void require_real(py::handle value, const std::string &where, const char *takes);
// A real number (else wrong_type) that is finite and greater than 0 (else wrong_value).
void require_positive_finite(py::handle value, const std::string &where, const char *takes);
// wrong_type(where, "an integer") unless `value` is an integer (is_index: a float, even 1.0, is
// not one).
void require_index(py::handle value, const std::string &where);
// A count given as anything int() takes (a float is cut, a digit text converted): int(value),
// from `low` to `high`. TypeError / ValueError (`takes`) for what int() refuses, ValueError
// "<where> must be from <low> to <high>, not <n>" for a count out of bounds (OverflowError for
// one beyond 64 bits).
long long require_count(py::handle value, const std::string &where, const char *takes,
                        long long low, long long high);
// Whether `value` is callable or None (or another false value, which means no handler too).
bool is_handler(py::handle value);
// wrong_type unless is_handler(value). `takes` defaults to "a function (a handler) or None".
void require_handler(py::handle value, const std::string &where,
                     const char *takes = "a function (a handler) or None");
// wrong_type(where, takes) unless `value` is a member of the enumeration `enumeration`.
void require_member(py::handle value, py::handle enumeration, const std::string &where,
                    const char *takes);
// A list (or a tuple) whose every item passes `item_ok`: a new list of those items, the very
// objects checked, whatever the caller does to its own list later. wrong_type(where, takes)
// for anything else, naming the first item refused ("not a list holding a dict").
py::list require_list_of(py::handle value, const std::string &where, const char *takes,
                         bool (*item_ok)(py::handle));
// A period in seconds given to `member` of `self` (a timer's or a carousel's interval): a real
// number (else TypeError) that is finite and greater than 0 (else ValueError); 0 would run
// without pause. Returns the value itself, to store.
[[nodiscard]] py::object check_interval(py::handle self, const char *member, py::handle value);
// A position (`Left`, `Top`; `size` false) or a size (`Width`, `Height`; `size` true) of a
// component, given to `member` of `self`: TypeError unless it is None, a text or a real number
// (not a bool), check_css_value's ValueError for a text that would leave its declaration, and
// ValueError for a number that is not finite or, for a size, a negative one (also as text:
// "-50px"). Returns what to store and write: check_css_value's reading of the value, which the
// number checks look at too.
[[nodiscard]] py::object check_size(py::handle self, const char *member, py::handle value, bool size);
[[nodiscard]] inline py::object check_position(py::handle self, const char *member, py::handle value) {
    return check_size(self, member, value, false);
}
[[nodiscard]] inline py::object check_extent(py::handle self, const char *member, py::handle value) {
    return check_size(self, member, value, true);
}

// ---------------------------------------------------------------------------------------------
// The seam to the framework (framework.cpp): everything the library uses of NiceGUI beyond its
// public API, each use there with why and the releases it was checked against.
// ---------------------------------------------------------------------------------------------

// Makes `element` (a framework value element) hand every browser event `e` to `filter(e)` (a
// listener of a module function, holding what the check needs), which returns the
// value the element takes. RuntimeError when the framework offers no such place.
void filter_browser_values(py::handle element, py::handle filter);
// The element's own conversion of the browser event `e` into its value.
py::object converted_browser_value(py::handle element, py::handle e);

// Marks `el` in the page with the attribute `attribute` (a "data-" name) holding `value`, or
// takes the mark away for the empty text; the element is not drawn anew.
void mark_in_page(py::handle el, const char *attribute, const std::string &value);
// The relay of the page of `el` (its client): the element through which the page's script
// reports mouse and key events (js_relay_report), with a listener calling `fn(e)` (a function of
// the library, which gets the report as the event's `args`: a list). Created in the page's
// layout when the page has none.
py::object page_relay(py::handle el, py::handle fn);
// A JavaScript expression that hands `report` (a JavaScript expression giving an array) to the
// page's relay, which sends it to the server; nothing when the page has no relay.
std::string js_relay_report(const std::string &report);

// Entering a framework element whose class keeps the framework's own __enter__ and __exit__
// only pushes its default slot on the slot stack of the running task (and leaving pops it
// again); that is done here without the calls around it, and not at all when that slot is
// already the current one. `enter_slot` returns false for any other element (the caller then
// enters it as a context), or when the framework offers no such stack.
struct SlotEntry {
    py::object stack;  // the slot stack, while a slot pushed here is on it
};
bool enter_slot(py::handle element, SlotEntry &entry);
void leave_slot(SlotEntry &entry);
// Records what enter_slot relies on of the framework (at module start-up).
void register_slot_entry();

// The framework's app has started and its event loop runs.
bool framework_loop_running();

// Makes the framework serialize `element` (for the page and each update) with `serialize()`.
void serialize_through(py::handle element, py::handle serialize);
// The framework's own serialization of `element`.
py::object framework_serialized(py::handle element);
// props.get(key) of the element (None when it has no such prop).
py::object element_prop(py::handle element, const char *key);
// Puts `value` into the element's props under `key` without announcing a change.
void store_prop_quietly(py::handle element, const char *key, py::handle value);

// The framework's observable dict type (which its props keep as it is), or dict without one.
py::object observable_dict_type();
// d[key] = value with the dict's own store, past a subclass's __setitem__.
void store_quietly(py::handle dict, const char *key, py::handle value);

// An element's client and its outbox as far as they are used; `ok` false when the element has
// none that works (it or its client deleted, or a framework without these parts). `connected`:
// the client has its socket connection; `pending`: an update of the element waits to go out.
struct Outbox {
    bool ok = false, connected = false, pending = false;
    py::object client, outbox;
};
Outbox outbox_of(py::handle element);
// The messages waiting in the outbox (a new list).
py::list outbox_messages(const Outbox &l);
// The payload of an outbox message, or a null handle.
py::handle outbox_payload(py::handle message);
// Makes `kept` (a list of its messages) the outbox's waiting messages.
void outbox_replace_messages(const Outbox &l, py::handle kept);
// Queues `code` to run in the client's browser; returns the payload queued (the very object).
py::dict outbox_run_javascript(const Outbox &l, const std::string &code);

// Whether the framework gives elements the colour `name` as a class (a name of its palettes)
// rather than as a CSS value.
bool framework_color_class(const std::string &name);

// Browser-side JavaScript finding the framework's element `id` in the page, whatever HTML id the
// application gave it: an expression giving its ref in the page's app (its component, or the
// HTML element of a plain tag), and one giving its HTML element; each null when it is not there.
std::string js_element_ref(long long id);
std::string js_html_element(long long id);

// Browser-side JavaScript: an expression true once the page's app has mounted, and one giving
// the data the page holds of the element `id` (a JavaScript expression), shown or not.
std::string js_page_mounted();
std::string js_element_data(const std::string &id);

// The plotting component in the browser (framework.cpp). `js_plot_seam()`: a page script, to run
// before the expressions below (and harmless to run again), that names the component's internals
// for them and keeps the component from asking for a resize of a plot that is not displayed.
// `js_drawn_plot(id)`: {Plotly, gd} (the plotting library and the graph element) once the
// element `id` has drawn its plot, else null. `js_kept_figure(id)`: the figure the page keeps for
// the element (what it draws when it is shown), or null.
std::string js_plot_seam();
std::string js_drawn_plot(const std::string &id);
std::string js_kept_figure(const std::string &id);

}  // namespace lv
