// Module state and start-up: the hand-written PyInit_ support and the registry of objects the
// C++ code needs again.
#include "lumvane/py.hpp"

namespace lv {

namespace {
// The definition of the module this copy of the toolkit belongs to (each module links its own
// copy): set by create_module before anything else. A C struct, no Python object.
PyModuleDef *g_def = nullptr;
}  // namespace

int module_traverse(PyObject *m, visitproc visit, void *arg) {
    auto *st = static_cast<ModuleState *>(PyModule_GetState(m));
    if (st) Py_VISIT(st->registry);
    return 0;
}

int module_clear(PyObject *m) {
    auto *st = static_cast<ModuleState *>(PyModule_GetState(m));
    if (st) Py_CLEAR(st->registry);
    return 0;
}

void module_free(void *m) { module_clear(static_cast<PyObject *>(m)); }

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
    PyObject *v = PyDict_GetItemString(registry_dict(), key);
    if (!v) throw std::runtime_error(std::string("lumvane: nothing registered as ") + key);
    return py::reinterpret_borrow<py::object>(v);
}

PyObject *reg_find(py::handle key) {
    PyObject *v = PyDict_GetItemWithError(registry_dict(), key.ptr());  // borrowed
    if (!v && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

py::object reg(py::handle key) {
    PyObject *v = PyDict_GetItemWithError(registry_dict(), key.ptr());  // borrowed
    if (!v) {
        if (PyErr_Occurred()) throw py::error_already_set();
        throw std::runtime_error("lumvane: nothing registered as " + text(key));
    }
    return py::reinterpret_borrow<py::object>(v);
}

void reg_set(const char *key, py::handle value) {
    if (PyDict_SetItemString(registry_dict(), key, value.ptr()) < 0) throw py::error_already_set();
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

// Creates the module object for a hand-written PyInit_ (single-phase init) with an empty registry.
static py::module_ create_module(PyModuleDef *def) {
    g_def = def;
    PyObject *m = PyModule_Create(def);
    if (!m) throw py::error_already_set();
    auto *st = static_cast<ModuleState *>(PyModule_GetState(m));
    st->registry = PyDict_New();
    st->started = 0;
    if (!st->registry) {
        Py_DECREF(m);
        throw py::error_already_set();
    }
    // Single-phase init: make the module findable through its definition while it starts.
    if (PyState_AddModule(m, def) < 0) {
        Py_DECREF(m);
        throw py::error_already_set();
    }
    py::module_ mod = py::reinterpret_steal<py::module_>(m);
    py::module_ builtins = py::module_::import("builtins");
    reg_set("property", builtins.attr("property"));
    reg_set("type", builtins.attr("type"));
    reg_set("partial", py::module_::import("functools").attr("partial"));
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
