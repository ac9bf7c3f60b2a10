/*
 * Wraps CPython calls so that each failure turns into a thrown py::error_already_set, giving C++
 * code Python truth, str(), comparison, attribute look-up and true division. It also runs one
 * extension module: create_module records the module definition globally, gives the module state a
 * registry dict, and makes the module findable while init_module runs the start-up callback and
 * then marks it started. From then on, this_module, reg and reg_set reach the module and its
 * registry through that definition, so they only work after create_module has run. Further helpers
 * build classes and enums from registered callables, forward __init__ to a Python callable, write
 * Python-style TypeError messages for calls a bound function rejects, and quote text as JavaScript
 * string literals.
 */
#include "lumvane/py.hpp"

#include <pybind11/detail/exception_translation.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>

namespace lv {

// ---------------------------------------------------------------------------------------------
// Python semantics

bool truthy(py::handle o) {
    // PyObject_IsTrue returns -1 with an error set, so a raising __bool__ or __len__ becomes a C++
    // exception rather than a false result.
    int r = PyObject_IsTrue(o.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

py::str to_str(py::handle o) {
    PyObject *s = PyObject_Str(o.ptr());
    if (!s) throw py::error_already_set();
    // PyObject_Str gives a new reference; stealing hands it to the py::str without an extra
    // increment.
    return py::reinterpret_steal<py::str>(s);
}

std::string text(py::handle o) {
    py::str s = to_str(o);
    Py_ssize_t n = 0;
    // The pointer refers to the str's own UTF-8 buffer, so s must outlive the copy below; the
    // explicit length keeps embedded NUL characters.
    const char *c = PyUnicode_AsUTF8AndSize(s.ptr(), &n);
    if (!c) throw py::error_already_set();
    return std::string(c, static_cast<size_t>(n));
}

bool eq(py::handle a, py::handle b) {
    // A comparison that returns a non-bool is reduced through its truth value, and identical
    // objects count as equal without calling __eq__.
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

// op is a rich-comparison code such as Py_LT or Py_GE.
bool compare(py::handle a, py::handle b, int op) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), op);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

// getattr without raising: 1 and the value, 0 when the lookup raised AttributeError (which the
// interpreter then never even creates for ordinary instances), -1 on any other error.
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
    // v stays null unless the look-up found a value, hence the X form; only its existence matters
    // here.
    Py_XDECREF(v);
    return r > 0;
}

py::object get_attr(py::handle o, py::handle name, py::handle dflt) {
    PyObject *v = nullptr;
    int r = lookup_attr(o, name, &v);
    if (r < 0) throw py::error_already_set();
    // Both paths return an owned reference: the found value is stolen and the default borrowed, so
    // a null dflt yields an empty object.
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

// The caller owns the returned new reference; interning makes equal names the same object, which
// dict look-ups can match by identity.
PyObject *intern_name(const char *name) {
    PyObject *n = PyUnicode_InternFromString(name);
    if (!n) throw py::error_already_set();
    return n;
}

bool is_instance(py::handle o, py::handle cls) {
    int r = PyObject_IsInstance(o.ptr(), cls.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

void print(py::args args) {
    // builtins.print is looked up on every call, so a replaced print is used; only positional
    // arguments are passed on.
    py::module_::import("builtins").attr("print")(*args);
}

void call_with_sender(py::handle handler, py::handle sender) {
    try {
        // Any TypeError leads to the retry with no arguments, including one raised inside a
        // handler that did accept the sender.
        handler(sender);
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_TypeError)) throw;
        handler();
    }
}

PyObject *init_module(PyModuleDef *def, void (*start_up)(py::module_ m)) {
    if (PyObject *existing = PyState_FindModule(def)) {
        // Imported again after its removal from sys.modules: the module that exists is the
        // module (its classes, its enumerations and the style sheet it added stay the only ones).
        auto *st = static_cast<ModuleState *>(PyModule_GetState(existing));
        // A started module is handed back with a new reference, as import expects; one found but
        // not started is still inside start_up, so a nested import of it is refused.
        if (st && st->started) return Py_NewRef(existing);
        PyErr_Format(PyExc_ImportError, "cannot import %s while it is starting", def->m_name);
        return nullptr;
    }
    PyObject *result = nullptr;
    try {
        // create_module adds the module to the interpreter state before start_up runs, so start_up
        // can already use this_module and reg.
        py::module_ m = create_module(def);
        start_up(m);
        // started is set only after start_up returned without throwing.
        static_cast<ModuleState *>(PyModule_GetState(m.ptr()))->started = 1;
        result = m.release().ptr();
    } catch (...) {
        restore_current_error();
    }
    // After a failure the half-made module is still registered; removing it lets a later import
    // start afresh instead of meeting the 'while it is starting' error.
    if (!result && PyState_FindModule(def)) {
        // forget the half-started module, keeping the import error as it is
        PyObject *t, *v, *tb;
        // The pending error is held aside so the removal runs with no error pending and cannot
        // replace the import error.
        PyErr_Fetch(&t, &v, &tb);
        PyState_RemoveModule(def);
        PyErr_Restore(t, v, tb);
    }
    return result;
}

// Must be called inside a catch block: the bare throw rethrows the exception being handled.
// Anything other than error_already_set goes through pybind11's translators, which set a Python
// error that the default-constructed error_already_set then fetches.
py::error_already_set current_error() {
    try {
        throw;
    } catch (py::error_already_set &e) {
        return e;
    } catch (...) {
        py::detail::try_translate_exceptions();
    }
    return py::error_already_set();
}

bool index_in_range(py::handle index, py::handle count) {
    // Python does both comparisons, so index may be any object comparable with int; with count 3,
    // index 3 fails the second test and -1 fails the first without comparing against count.
    return compare(index, py::int_(0), Py_GE) && compare(index, count, Py_LT);
}

bool index_in_range(py::handle index, size_t count) {
    return index_in_range(index, py::int_(count));
}

py::object py_div(py::handle a, py::handle b) {
    // Python's "/": 7 and 2 give 3.5, and a zero divisor raises ZeroDivisionError as a C++
    // exception.
    PyObject *r = PyNumber_TrueDivide(a.ptr(), b.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// ---------------------------------------------------------------------------------------------
// Module registry

namespace {
// Set by create_module; every later PyState_FindModule look-up uses it, so only one module
// definition is served at a time.
PyModuleDef *g_def = nullptr;  // a C struct of this module: no Python object
}

void set_module_def(PyModuleDef *def) { g_def = def; }
PyModuleDef *module_def() { return g_def; }

int module_traverse(PyObject *m, visitproc visit, void *arg) {
    auto *st = static_cast<ModuleState *>(PyModule_GetState(m));
    // st is checked for null before the registry is visited or cleared.
    if (st) Py_VISIT(st->registry);
    return 0;
}

int module_clear(PyObject *m) {
    auto *st = static_cast<ModuleState *>(PyModule_GetState(m));
    // Py_CLEAR nulls the field before dropping the dict, so registry_dict afterwards reports
    // shutdown instead of using a freed dict.
    if (st) Py_CLEAR(st->registry);
    return 0;
}

void module_free(void *m) { module_clear(static_cast<PyObject *>(m)); }

py::module_ create_module(PyModuleDef *def) {
    set_module_def(def);
    PyObject *m = PyModule_Create(def);
    if (!m) throw py::error_already_set();
    auto *st = static_cast<ModuleState *>(PyModule_GetState(m));
    // started = 0 marks the module as still starting for init_module.
    st->registry = PyDict_New();
    st->started = 0;
    if (!st->registry) {
        // This is the only reference, so dropping it frees the half-made module.
        Py_DECREF(m);
        throw py::error_already_set();
    }
    // Single-phase init: make the module findable through its definition while it starts.
    if (PyState_AddModule(m, def) < 0) {
        Py_DECREF(m);
        throw py::error_already_set();
    }
    // From here mod owns the module, so an exception below releases it as mod unwinds.
    py::module_ mod = py::reinterpret_steal<py::module_>(m);
    py::module_ builtins = py::module_::import("builtins");
    // property, type and functools.partial are stored first so that later code can reach them by
    // key; ClassBuilder makes every class through reg("type").
    reg_set("property", builtins.attr("property"));
    reg_set("type", builtins.attr("type"));
    reg_set("partial", py::module_::import("functools").attr("partial"));
    return mod;
}

py::module_ this_module() {
    PyObject *m = PyState_FindModule(g_def);
    if (!m) throw std::runtime_error("lumvane: module state not found");
    return py::reinterpret_borrow<py::module_>(m);
}

static PyObject *registry_dict() {
    PyObject *m = PyState_FindModule(g_def);
    if (!m) throw std::runtime_error("lumvane: module state not found");
    PyObject *registry = static_cast<ModuleState *>(PyModule_GetState(m))->registry;
    // cleared when the interpreter shuts down
    if (!registry) throw std::runtime_error("lumvane: the module has been shut down");
    return registry;
}

py::object reg(const char *key) {
    // PyDict_GetItemString gives a borrowed reference; the borrow below takes one of its own for
    // the caller.
    PyObject *v = PyDict_GetItemString(registry_dict(), key);
    if (!v) throw std::runtime_error(std::string("lumvane: nothing registered as ") + key);
    return py::reinterpret_borrow<py::object>(v);
}

// The result is borrowed or null when absent: the caller must not release it and should take its
// own reference before running code that could change the registry.
PyObject *reg_find(py::handle key) {
    PyObject *v = PyDict_GetItemWithError(registry_dict(), key.ptr());  // borrowed
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

py::object reg(py::handle key) {
    PyObject *v = PyDict_GetItemWithError(registry_dict(), key.ptr());  // borrowed
    if (!v) {
        if (PyErr_Occurred()) throw py::error_already_set();
        // text(key) calls str() on the key for the message.
        throw std::runtime_error("lumvane: nothing registered as " + text(key));
    }
    return py::reinterpret_borrow<py::object>(v);
}

void reg_set(const char *key, py::handle value) {
    // A later call with the same key replaces the earlier value.
    if (PyDict_SetItemString(registry_dict(), key, value.ptr()) < 0) throw py::error_already_set();
}

// ---------------------------------------------------------------------------------------------
// __init__ forwarding

namespace {
PyObject *init_forward(PyObject *impl, PyObject *args, PyObject *kwargs) {
    // impl arrives as the self slot that PyCFunction_NewEx below sets, so each call goes straight
    // to impl with the instance as its first positional argument.
    return PyObject_Call(impl, args, kwargs);
}
}  // namespace

py::object wrap_init(py::object impl, const std::string &doc) {
    // The method definition lives as long as the class that holds the function: forever, since
    // classes of an extension module are never unloaded.
    auto *def = new PyMethodDef{};
    def->ml_name = "__init__";
    // The detour through void(*)() converts between function pointer types; METH_KEYWORDS makes
    // Python call it with the keyword dict as third argument.
    def->ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(init_forward));
    def->ml_flags = METH_VARARGS | METH_KEYWORDS;
    // ml_doc must outlive doc, the caller's string, so the text is copied into memory of its own.
    char *d = static_cast<char *>(std::malloc(doc.size() + 1));
    if (!d) throw std::bad_alloc();
    std::memcpy(d, doc.c_str(), doc.size() + 1);
    def->ml_doc = d;
    py::object modname = this_module().attr("__name__");
    // The function keeps impl as its self and the module name as its __module__.
    PyObject *fn = PyCFunction_NewEx(def, impl.ptr(), modname.ptr());
    if (!fn) throw py::error_already_set();
    // A builtin function in a class dict does not bind; the instance-method wrapper makes
    // a.__init__ pass the instance first, as a Python function would.
    PyObject *meth = PyInstanceMethod_New(fn);
    // meth holds its own reference to fn.
    Py_DECREF(fn);
    if (!meth) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(meth);
}

// ---------------------------------------------------------------------------------------------
// Argument errors

namespace detail {
namespace {

// Only ASCII letters are lowered; other bytes stay unchanged.
std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Levenshtein distance kept in one row; diag carries the previous row's value at j-1. "colour"
// against "color" gives 1, one deletion.
size_t edit_distance(const std::string &a, const std::string &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diag = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// " (did you mean 'caption'?)" for a keyword that differs from a parameter only in letter case
// or by a slip of one or two characters.
std::string suggestion(const std::string &word, const std::vector<Param> &params) {
    const Param *best = nullptr;
    // Starting at 3 admits only distances 0, 1 or 2; names of three characters or fewer are
    // suggested only on a case-only match. "Caption" finds caption at 0, and "captoin" finds it at
    // 2.
    size_t best_distance = 3;
    for (const Param &p : params) {
        size_t d = lower(p.name) == lower(word) ? 0 : edit_distance(word, p.name);
        if (d < best_distance && (d == 0 || p.name.size() > 3)) {
            best = &p;
            best_distance = d;
        }
    }
    return best ? " (did you mean '" + best->name + "'?)" : std::string();
}

std::string quoted_list(const std::vector<std::string> &names) {
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
        // One name gives 'a', two give 'a' and 'b', three give 'a', 'b', and 'c'.
        if (i) s += i + 1 == names.size() ? (names.size() > 2 ? ", and " : " and ") : ", ";
        s += "'" + names[i] + "'";
    }
    return s;
}

std::string plural(size_t n, const char *word) {
    // plural(1, "argument") is "1 argument"; plural(2, "argument") is "2 arguments".
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// Checks in turn for a missing self, too many positional arguments, an unknown keyword, a keyword
// repeating a positional argument, and missing required arguments; a call that passes all of them
// gets the last, general message.
std::string argument_error(const std::string &owner, const std::string &name, Callee kind,
                           const std::vector<Param> &params, py::args args, py::kwargs kwargs) {
    std::string member = owner.empty() ? name : owner + "." + name;
    std::string head, usage, plist;
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) plist += ", ";
        plist += params[i].name;
        if (params[i].has_default) plist += "=" + params[i].dflt;
    }
    switch (kind) {
        case Callee::Init:
            head = owner + ".__init__()";
            usage = owner + "(" + plist + ")";
            break;
        case Callee::Getter:
            head = member + " getter";
            usage = "reading " + member;
            break;
        case Callee::Setter:
            head = member + " setter";
            // The setter's usage names its first parameter, or "value" when there are none.
            usage = member + " = " + (params.empty() ? std::string("value") : params[0].name);
            break;
        default:
            head = member + "()";
            usage = member + "(" + plist + ")";
    }
    auto fail = [&](const std::string &what) { return head + " " + what + "; expected " + usage; };

    size_t given = args.size();
    if (kind != Callee::Function) {
        // the first positional argument is the instance
        if (given == 0) return fail("missing 1 required positional argument: 'self'");
        // From here given counts only the arguments after the instance.
        --given;
    }
    size_t required = 0;
    for (const Param &p : params)
        if (!p.has_default) ++required;

    if (given > params.size()) {
        std::string was = given == 1 ? " was given" : " were given";
        if (params.empty()) return fail("takes no arguments but " + std::to_string(given) + was);
        // With 3 parameters: all required gives "3 positional arguments", none required "at most 3
        // positional arguments", and 1 required "from 1 to 3 positional arguments".
        std::string takes = required == params.size()
                                ? plural(params.size(), "positional argument")
                                : (required == 0 ? "at most " : "from " + std::to_string(required) +
                                                                     " to ") +
                                      plural(params.size(), "positional argument");
        return fail("takes " + takes + " but " + std::to_string(given) + was);
    }
    std::vector<std::string> keywords;
    for (auto item : kwargs) keywords.push_back(text(item.first));
    for (const std::string &k : keywords) {
        size_t i = 0;
        while (i < params.size() && params[i].name != k) ++i;
        if (i == params.size())
            return fail("got an unexpected keyword argument '" + k + "'" + suggestion(k, params));
        // i < given means that parameter was already filled positionally.
        if (i < given) return fail("got multiple values for argument '" + k + "'");
    }
    std::vector<std::string> missing;
    // Only the parameters after the positional ones can be missing.
    for (size_t i = given; i < params.size(); ++i) {
        if (params[i].has_default) continue;
        bool named = false;
        for (const std::string &k : keywords) named = named || k == params[i].name;
        if (!named) missing.push_back(params[i].name);
    }
    if (!missing.empty())
        return fail("missing " + plural(missing.size(), "required argument") + ": " +
                    quoted_list(missing));
    return fail("was called with arguments it cannot take");
}

void add_argument_errors(py::handle fn, const char *name, bool is_method, std::string owner,
                         std::string display, Callee kind, std::vector<Param> params) {
    // py::options lasts for this scope only, so signatures are off just while the raising overload
    // is made.
    py::options opts;
    opts.disable_function_signatures();
    // Captured by value: the overload outlives this call and keeps its own copies.
    auto raise = [owner, display, kind, params](py::args args, py::kwargs kwargs) -> py::object {
        throw py::type_error(argument_error(owner, display, kind, params, args, kwargs));
    };
    // Chained to `fn` as its last overload: the dispatcher tries it only after the real one could
    // not bind the arguments. Without a docstring of its own it leaves fn's __doc__ (and so its
    // text signature) as it was.
    if (is_method)
        py::cpp_function(raise, py::name(name), py::is_method(this_module()), py::sibling(fn));
    else
        py::cpp_function(raise, py::name(name), py::scope(this_module()), py::sibling(fn));
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Classes

AttributeSnapshot::AttributeSnapshot(py::handle obj) {
    // The instance's __dict__, made if needed, is kept live in dict_, while saved_ is a shallow
    // copy sharing its values.
    PyObject *dict = PyObject_GenericGetDict(obj.ptr(), nullptr);
    if (!dict) throw py::error_already_set();
    dict_ = py::reinterpret_steal<py::object>(dict);
    PyObject *copy = PyDict_Copy(dict);
    if (!copy) throw py::error_already_set();
    saved_ = py::reinterpret_steal<py::object>(copy);
}

void AttributeSnapshot::restore() noexcept {
    // Nothing to restore when dict_ is empty.
    if (!dict_) return;
    // the error that ended the change is held by the caller's C++ exception, not pending here
    PyObject *t, *v, *tb;
    PyErr_Fetch(&t, &v, &tb);
    // The contents are replaced in place, so holders of the same dict object see the restored
    // attributes.
    PyDict_Clear(dict_.ptr());
    // A failing update is cleared so restore stays noexcept and the fetched error is put back
    // unchanged.
    if (PyDict_Update(dict_.ptr(), saved_.ptr()) < 0) PyErr_Clear();
    PyErr_Restore(t, v, tb);
}

ClassBuilder::ClassBuilder(const char *name, py::tuple bases, const char *qualname)
    : name_(name), qualname_(qualname ? qualname : name), bases_(std::move(bases)) {
    // These entries make the built class report the module's name and the given qualified name.
    ns_["__module__"] = this_module().attr("__name__");
    ns_["__qualname__"] = py::str(qualname_);
}

py::object ClassBuilder::build_nested() {
    // Calls the registered type(name, bases, namespace); the class is registered under its
    // qualname, so a nested name such as "Outer.Inner" stays distinct.
    py::object cls = reg("type")(py::str(name_), bases_, ns_);
    reg_set(qualname_.c_str(), cls);
    return cls;
}

py::object ClassBuilder::build() {
    py::object cls = build_nested();
    // Only build exposes the class on the module under its short name; build_nested leaves that to
    // the enclosing class.
    this_module().attr(name_.c_str()) = cls;
    return cls;
}

py::object make_enum(const char *name, py::list members) {
    py::module_ m = this_module();
    // The registered Enum is called with the name, the members, and module and qualname keywords;
    // the result is set on the module and registered under its name.
    py::object cls = reg("Enum")(py::str(name), members, py::arg("module") = m.attr("__name__"),
                                 py::arg("qualname") = py::str(name));
    m.attr(name) = cls;
    reg_set(name, cls);
    return cls;
}

py::tuple bases_of(std::initializer_list<const char *> names) {
    py::tuple t(names.size());
    size_t i = 0;
    // Each name must already be registered, otherwise reg throws; the bases keep the listed order.
    for (const char *n : names) t[i++] = reg(n);
    return t;
}

// ---------------------------------------------------------------------------------------------
// JavaScript string literals

std::string js_string(const std::string &value, char quote) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Reserves room for the quotes and every byte; escapes grow the string further.
    out.reserve(value.size() + 2);
    out += quote;
    for (size_t i = 0; i < value.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == static_cast<unsigned char>(quote)) {
            out += '\\';
            out += quote;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == 0xE2 && i + 2 < value.size() &&
                   static_cast<unsigned char>(value[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(value[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(value[i + 2]) == 0xA9)) {
            // U+2028 and U+2029 end a line in older JavaScript engines.
            out += static_cast<unsigned char>(value[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // The check i + 2 < size makes sure both following bytes exist before the three are
            // consumed.
            i += 2;
        } else {
            // All other bytes, UTF-8 sequences included, pass unchanged, so UTF-8 input stays
            // UTF-8.
            out += static_cast<char>(c);
        }
    }
    out += quote;
    return out;
}

// str() of the value is taken first and then quoted.
std::string js_string_of(py::handle value, char quote) { return js_string(text(value), quote); }

}  // namespace lv
