// Module state and start-up: the hand-written PyInit_ support, the references the state holds and
// the relative import of a sibling module.
#include "lumvane/py.hpp"

#include <string>
#include <vector>

namespace lv {

// The definition of the module this copy of the toolkit belongs to (each module links its own
// copy), and that module's state while it exists: set by create_module before anything else, the
// state forgotten when the module goes. C structs, no Python object.
namespace {
PyModuleDef *g_def = nullptr;

// The texts of the names, by number (a C++ table, shared by every place of use in the module).
std::vector<std::string> &name_texts() {
    static std::vector<std::string> texts;
    return texts;
}
}  // namespace

ModuleState *internal::current_state = nullptr;

py::object Ref::get() const {
    if (!p_) throw std::runtime_error("lumvane: the module has been shut down");
    return py::reinterpret_borrow<py::object>(p_);
}

void Ref::set(py::handle value) {
    PyObject *old = p_;
    p_ = Py_XNewRef(value.ptr());
    Py_XDECREF(old);
}

void forget_module_state(void *state) {
    if (state == internal::current_state) internal::current_state = nullptr;
}

py::module_ this_module() {
    PyObject *m = PyState_FindModule(g_def);
    if (!m) throw std::runtime_error("lumvane: module state not found");
    return py::reinterpret_borrow<py::module_>(m);
}

void internal::no_module_state() { throw std::runtime_error("lumvane: module state not found"); }

size_t name_number(const char *text) {
    std::vector<std::string> &texts = name_texts();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) return i;
    }
    texts.emplace_back(text);
    return texts.size() - 1;
}

py::handle internal::make_module_name(size_t number) {
    py::list names = py::reinterpret_borrow<py::list>(toolkit().names.get());
    while (names.size() <= number) names.append(py::none());
    PyObject *name = PyUnicode_InternFromString(name_texts().at(number).c_str());
    if (!name) throw py::error_already_set();
    names[number] = py::reinterpret_steal<py::object>(name);
    return PyList_GET_ITEM(names.ptr(), static_cast<Py_ssize_t>(number));
}

py::object import_sibling(py::module_ m, const char *name,
                          std::initializer_list<const char *> names) {
    py::str full = m.attr("__name__");
    py::dict globals;
    globals["__name__"] = full;
    globals["__package__"] = full.attr("rpartition")(".")[py::int_(0)];
    py::tuple fromlist(names.size());
    size_t i = 0;
    for (const char *n : names) fromlist[i++] = py::str(n);
    PyObject *mod = PyImport_ImportModuleLevelObject(py::str(name).ptr(), globals.ptr(), nullptr,
                                                     fromlist.ptr(), 1);
    if (!mod) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(mod);
}

// Creates the module object for a hand-written PyInit_ (single-phase init), its state empty.
static py::module_ create_module(PyModuleDef *def) {
    g_def = def;
    PyObject *m = PyModule_Create(def);
    if (!m) throw py::error_already_set();
    // Single-phase init: make the module findable through its definition while it starts.
    if (PyState_AddModule(m, def) < 0) {
        Py_DECREF(m);
        throw py::error_already_set();
    }
    py::module_ mod = py::reinterpret_steal<py::module_>(m);
    internal::current_state = static_cast<ModuleState *>(PyModule_GetState(m));
    ToolkitRefs &t = toolkit();
    t.names.set(py::list());
    t.routines.set(py::dict());
    t.listener_classes.set(py::dict());
    py::module_ builtins = py::module_::import("builtins");
    t.property.set(builtins.attr("property"));
    t.type.set(builtins.attr("type"));
    t.partial.set(py::module_::import("functools").attr("partial"));
    t.signature.set(py::module_::import("inspect").attr("signature"));
    t.Real.set(py::module_::import("numbers").attr("Real"));
    t.Decimal.set(py::module_::import("decimal").attr("Decimal"));
    t.isfinite.set(py::module_::import("math").attr("isfinite"));
    return mod;
}

PyObject *init_module(PyModuleDef *def, void (*start_up)(py::module_ m)) {
    if (PyObject *existing = PyState_FindModule(def)) {
        // Imported again after its removal from sys.modules: the module that exists is the
        // module (its classes, its enumerations and the style sheet it added stay the only ones).
        auto *st = static_cast<ModuleState *>(PyModule_GetState(existing));
        if (st && st->started) return Py_NewRef(existing);
        PyErr_Format(PyExc_ImportError, "cannot import %s while it is starting", def->m_name);
        return nullptr;
    }
    PyObject *result = nullptr;
    try {
        py::module_ m = create_module(def);
        init_coroutine_type();  // this module's own copy of the coroutine type
        start_up(m);
        static_cast<ModuleState *>(PyModule_GetState(m.ptr()))->started = 1;
        result = m.release().ptr();
    } catch (...) {
        restore_current_error();
    }
    if (!result && PyState_FindModule(def)) {
        // forget the half-started module, keeping the import error as it is
        ErrorStash import_error;
        if (PyState_RemoveModule(def) < 0) PyErr_Clear();
    }
    return result;
}

}  // namespace lv
