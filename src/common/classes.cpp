// Classes made with type(name, bases, namespace): the class builder, enumerations and the
// attribute snapshot behind all-or-nothing property setters.
#include "lumvane/py.hpp"

namespace lv {

AttributeSnapshot::AttributeSnapshot(py::handle obj) {
    PyObject *dict = PyObject_GenericGetDict(obj.ptr(), nullptr);
    if (!dict) throw py::error_already_set();
    dict_ = py::reinterpret_steal<py::object>(dict);
    PyObject *copy = PyDict_Copy(dict);
    if (!copy) throw py::error_already_set();
    saved_ = py::reinterpret_steal<py::object>(copy);
}

void AttributeSnapshot::restore() noexcept {
    if (!dict_) return;
    // the error that ended the change is held by the caller's C++ exception, not pending here
    ErrorStash pending;
    PyDict_Clear(dict_.ptr());
    if (PyDict_Update(dict_.ptr(), saved_.ptr()) < 0) PyErr_Clear();
}

ClassBuilder::ClassBuilder(const char *name, py::tuple bases, const char *qualname)
    : name_(name), qualname_(qualname ? qualname : name), bases_(std::move(bases)) {
    ns_["__module__"] = this_module().attr("__name__");
    ns_["__qualname__"] = py::str(qualname_);
}

namespace internal {
void register_routine(py::handle fn, Routine routine) {
    // the function that a method bound to an instance holds: the one inside the instancemethod
    py::handle function = PyInstanceMethod_Check(fn.ptr()) ? PyInstanceMethod_GET_FUNCTION(fn.ptr())
                                                            : fn.ptr();
    toolkit().routines.get()[function] =
        py::capsule(new Routine(routine), [](void *r) { delete static_cast<Routine *>(r); });
}
}  // namespace internal

py::object call_method(py::handle self, py::handle name) {
    py::object bound = self.attr(name);
    // a bound method runs its function with its own __self__ first (a list's strings object holds
    // its owner's method)
    if (PyMethod_Check(bound.ptr())) {
        PyObject *found = PyDict_GetItemWithError(toolkit().routines.get().ptr(),
                                                  PyMethod_GET_FUNCTION(bound.ptr()));  // borrowed
        if (found) {
            auto *routine =
                py::reinterpret_borrow<py::capsule>(found).get_pointer<internal::Routine>();
            // the depth a call through the interpreter would count (a RecursionError, no overflow
            // of the C stack, where routines call each other without end)
            RecursionGuard depth(" while calling a Python object");
            try {
                return routine->run(routine->fn, PyMethod_GET_SELF(bound.ptr()));
            } catch (py::error_already_set &) {
                throw;
            } catch (...) {
                // as out of the call: a C++ exception comes out as the Python error it stands for
                throw current_error();
            }
        }
        if (PyErr_Occurred()) throw py::error_already_set();
    }
    return bound();
}

void Then::operator()(py::handle self) const {
    if (has_method_) {
        call_method(self, method_.handle());
    } else if (fn_) {
        fn_(self);
    }
}

namespace {
// The setter of a stored property: checks the value with `check` (when given), stores it in the
// attribute `stored`, then does `then`; a setter that raises leaves the attributes as they were.
struct StoreThen {
    Name stored;
    Then then;
    const char *name;  // the property's (a literal: it lives as long as the process)
    py::object (*check)(py::handle self, const char *member, py::handle value);  // or null: no check
    // (returns what to store: the value as checked)
    void operator()(py::object self, py::object value) const {
        // the value as checked: what is stored is what every restyle writes
        py::object kept = check ? check(self, name, value) : value;
        all_or_nothing(self, [&] {
            self.attr(stored.handle()) = kept;
            then(self);
        });
    }
};

// The instance's __dict__ (a new reference).
py::object instance_dict(py::handle self) {
    PyObject *dict = PyObject_GenericGetDict(self.ptr(), nullptr);
    if (!dict) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(dict);
}

// An event's getter and setter: the handler in the instance's __dict__ under the event's name.
struct HandlerGet {
    Name name;
    py::object operator()(py::object self) const {
        py::object dict = instance_dict(self);
        PyObject *found = PyDict_GetItemWithError(dict.ptr(), name.handle().ptr());  // borrowed
        if (found) return py::reinterpret_borrow<py::object>(found);
        if (PyErr_Occurred()) throw py::error_already_set();
        PyErr_Format(PyExc_AttributeError, "'%.100s' object has no attribute '%U'",
                     Py_TYPE(self.ptr())->tp_name, name.handle().ptr());
        throw py::error_already_set();
    }
};
struct HandlerSet {
    Name name;
    const char *text;  // the event's name (a literal)
    void operator()(py::object self, py::object value) const {
        // the message (and the class's name in it) only for a value refused
        if (!is_handler(value)) require_handler(value, member_name(self, text));
        py::object dict = instance_dict(self);
        if (PyDict_SetItem(dict.ptr(), name.handle().ptr(), value.ptr()) < 0) {
            throw py::error_already_set();
        }
    }
};
}  // namespace

ClassBuilder &ClassBuilder::stored_property(const char *name, const char *attr, Then then,
                                            const char *param,
                                            py::object (*check)(py::handle, const char *, py::handle)) {
    Name stored(attr);
    py::object fget = internal::owned_method(qualname_, internal::Callee::Getter, name,
                                           [stored](py::object self) -> py::object {
                                               return self.attr(stored.handle());
                                           });
    // `name` is a literal: it lives as long as the process
    py::object fset = internal::owned_method(qualname_, internal::Callee::Setter, name,
                                           StoreThen{stored, then, name, check},
                                           py::arg(param));
    ns_[name] = toolkit().property.get()(fget, fset);
    return *this;
}

ClassBuilder &ClassBuilder::handler(const char *name) {
    Name stored(name);
    py::object fget = internal::owned_method(qualname_, internal::Callee::Getter, name,
                                           HandlerGet{stored});
    py::object fset = internal::owned_method(qualname_, internal::Callee::Setter, name,
                                           HandlerSet{stored, name}, py::arg("value"));
    ns_[name] = toolkit().property.get()(fget, fset);
    return *this;
}

py::object ClassBuilder::build_nested() {
    return toolkit().type.get()(py::str(name_), bases_, ns_);
}

py::object ClassBuilder::build() {
    py::object cls = build_nested();
    this_module().attr(name_.c_str()) = cls;
    return cls;
}

py::object make_enum(const char *name, std::initializer_list<EnumMember> items) {
    py::module_ m = this_module();
    py::list members;
    for (const EnumMember &it : items) members.append(py::make_tuple(py::str(it.name), it.value));
    py::object cls = toolkit().Enum.get()(py::str(name), members,
                                          py::arg("module") = m.attr("__name__"),
                                 py::arg("qualname") = py::str(name));
    m.attr(name) = cls;
    return cls;
}

PyTypeObject gc_type(const char *name, Py_ssize_t basicsize, destructor dealloc,
                     traverseproc traverse, inquiry clear) {
    PyTypeObject t{PyVarObject_HEAD_INIT(nullptr, 0)};
    t.tp_name = name;
    t.tp_basicsize = basicsize;
    t.tp_dealloc = dealloc;
    t.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;
    t.tp_traverse = traverse;
    t.tp_clear = clear;
    return t;
}

PyTypeObject &ready_type(PyTypeObject &type, PyTypeObject (*make)()) {
    if (!(type.tp_flags & Py_TPFLAGS_READY)) {
        type = make();
        if (PyType_Ready(&type) < 0) throw py::error_already_set();
    }
    return type;
}

py::tuple bases_of(std::initializer_list<py::handle> classes) {
    py::tuple t(classes.size());
    size_t i = 0;
    for (py::handle c : classes) t[i++] = c;
    return t;
}

}  // namespace lv
