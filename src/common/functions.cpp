// Functions with text signatures: the argument errors worded the way the interpreter words them,
// and the __init__ methods around their implementations.
#include "lumvane/py.hpp"

#include <algorithm>
#include <cstddef>

namespace lv {

namespace internal {
namespace {

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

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
        if (i) s += i + 1 == names.size() ? (names.size() > 2 ? ", and " : " and ") : ", ";
        s += "'" + names[i] + "'";
    }
    return s;
}

std::string plural(size_t n, const char *word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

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
        --given;
    }
    size_t required = 0;
    for (const Param &p : params)
        if (!p.has_default) ++required;

    if (given > params.size()) {
        std::string was = given == 1 ? " was given" : " were given";
        if (params.empty()) return fail("takes no arguments but " + std::to_string(given) + was);
        std::string takes = required == params.size()
                                ? plural(params.size(), "positional argument")
                                : (required == 0 ? "at most " : "from " + std::to_string(required) +
                                                                     " to ") +
                                      plural(params.size(), "positional argument");
        return fail("takes " + takes + " but " + std::to_string(given) + was);
    }
    std::vector<std::string> keywords;
    // the names as they are now: str() of a name may run code of the caller's
    for (py::handle name : snapshot(kwargs)) keywords.push_back(text(name));
    for (const std::string &k : keywords) {
        size_t i = 0;
        while (i < params.size() && params[i].name != k) ++i;
        if (i == params.size())
            return fail("got an unexpected keyword argument '" + k + "'" + suggestion(k, params));
        if (i < given) return fail("got multiple values for argument '" + k + "'");
    }
    std::vector<std::string> missing;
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
    py::options opts;
    opts.disable_function_signatures();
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

namespace {

// An __init__ method: a callable that calls its implementation and binds the instance like a
// method of a class. It carries the names and the inspect.Signature of the class's own __init__,
// and is what inspect, type checkers and stubtest take for a method descriptor.
struct InitObject {
    PyObject_HEAD
    PyObject *impl;
    PyObject *dict;
};

PyTypeObject InitType;

int init_traverse(PyObject *self, visitproc visit, void *arg) {
    auto *o = reinterpret_cast<InitObject *>(self);
    Py_VISIT(o->impl);
    Py_VISIT(o->dict);
    return 0;
}

int init_clear(PyObject *self) {
    auto *o = reinterpret_cast<InitObject *>(self);
    Py_CLEAR(o->impl);
    Py_CLEAR(o->dict);
    return 0;
}

void init_dealloc(PyObject *self) {
    PyObject_GC_UnTrack(self);
    init_clear(self);
    Py_TYPE(self)->tp_free(self);
}

PyObject *init_call(PyObject *self, PyObject *args, PyObject *kwargs) {
    return PyObject_Call(reinterpret_cast<InitObject *>(self)->impl, args, kwargs);
}

// Looked up on the class: the method itself; on an instance: the method bound to it.
PyObject *init_get(PyObject *self, PyObject *obj, PyObject *) {
    if (!obj || obj == Py_None) {
        Py_INCREF(self);
        return self;
    }
    return PyMethod_New(self, obj);
}

PyTypeObject make_init_type() {
    PyTypeObject t = gc_type("lumvane.init_method", sizeof(InitObject), init_dealloc,
                             init_traverse, init_clear);
    t.tp_call = init_call;
    t.tp_descr_get = init_get;
    t.tp_dictoffset = offsetof(InitObject, dict);
    t.tp_getattro = PyObject_GenericGetAttr;
    t.tp_flags |= Py_TPFLAGS_METHOD_DESCRIPTOR;
    return t;
}

PyTypeObject &init_type() { return ready_type(InitType, make_init_type); }

}  // namespace

py::object make_init(const std::string &owner, py::object impl,
                     const std::vector<InitParam> &params, const std::string *text_signature) {
    py::module_ inspect = py::module_::import("inspect");
    py::object Parameter = inspect.attr("Parameter");
    py::object kind = Parameter.attr("POSITIONAL_OR_KEYWORD");
    py::list ps;
    ps.append(Parameter("self", kind));
    for (const InitParam &p : params) {
        ps.append(p.dflt ? Parameter(p.name, kind, py::arg("default") = p.dflt)
                         : Parameter(p.name, kind));
    }
    py::object signature = inspect.attr("Signature")(ps);

    PyTypeObject &type = init_type();
    auto *o = PyObject_GC_New(InitObject, &type);
    if (!o) throw py::error_already_set();
    o->impl = impl.release().ptr();
    o->dict = nullptr;
    PyObject_GC_Track(reinterpret_cast<PyObject *>(o));
    py::object fn = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject *>(o));
    fn.attr("__signature__") = signature;
    fn.attr("__text_signature__") =
        text_signature ? py::object(py::str(*text_signature)) : py::object(py::none());
    fn.attr("__name__") = "__init__";
    fn.attr("__qualname__") = py::str(owner + ".__init__");
    fn.attr("__module__") = this_module().attr("__name__");
    fn.attr("__doc__") = py::none();
    return fn;
}

}  // namespace internal

}  // namespace lv
