// Module state and start-up: the hand-written PyInit_ support, the references the state holds and
// the relative import of a sibling module.
#include "lumvane/py.hpp"

#include <cstddef>

namespace lv {

namespace {
// The definition of the module this copy of the toolkit belongs to (each module links its own
// copy): set by create_module before anything else. A C struct, no Python object.
PyModuleDef *g_def = nullptr;
}  // namespace

py::object Ref::get() const {
    if (!p_) throw std::runtime_error("lumvane: the module has been shut down");
    return py::reinterpret_borrow<py::object>(p_);
}

void Ref::set(py::handle value) {
    PyObject *old = p_;
    p_ = Py_XNewRef(value.ptr());
    Py_XDECREF(old);
}

// Every Ref of a module's state: the toolkit's, then the module's own.
static Ref *refs_of(PyObject *m, size_t *count) {
    auto *st = static_cast<ModuleState *>(PyModule_GetState(m));
    PyModuleDef *def = PyModule_GetDef(m);
    if (!st || !def) {
        PyErr_Clear();
        *count = 0;
        return nullptr;
    }
    *count = (static_cast<size_t>(def->m_size) - offsetof(ModuleState, property)) / sizeof(Ref);
    return &st->property;
}

int module_traverse(PyObject *m, visitproc visit, void *arg) {
    size_t n = 0;
    Ref *refs = refs_of(m, &n);
    for (size_t i = 0; i < n; ++i) Py_VISIT(refs[i].p_);
    return 0;
}

int module_clear(PyObject *m) {
    size_t n = 0;
    Ref *refs = refs_of(m, &n);
    for (size_t i = 0; i < n; ++i) Py_CLEAR(refs[i].p_);
    return 0;
}

void module_free(void *m) { module_clear(static_cast<PyObject *>(m)); }

py::module_ this_module() {
    PyObject *m = PyState_FindModule(g_def);
    if (!m) throw std::runtime_error("lumvane: module state not found");
    return py::reinterpret_borrow<py::module_>(m);
}

ModuleState &module_state() {
    PyObject *m = PyState_FindModule(g_def);
    if (!m) throw std::runtime_error("lumvane: module state not found");
    return *static_cast<ModuleState *>(PyModule_GetState(m));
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
    ModuleState &st = module_state();
    py::module_ builtins = py::module_::import("builtins");
    st.property.set(builtins.attr("property"));
    st.type.set(builtins.attr("type"));
    st.partial.set(py::module_::import("functools").attr("partial"));
    st.signature.set(py::module_::import("inspect").attr("signature"));
    st.signatures.set(py::dict());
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
        start_up(m);
        static_cast<ModuleState *>(PyModule_GetState(m.ptr()))->started = 1;
        result = m.release().ptr();
    } catch (...) {
        restore_current_error();
    }
    if (!result && PyState_FindModule(def)) {
        // forget the half-started module, keeping the import error as it is
        PyObject *t, *v, *tb;
        PyErr_Fetch(&t, &v, &tb);
        PyState_RemoveModule(def);
        PyErr_Restore(t, v, tb);
    }
    return result;
}

}  // namespace lv
