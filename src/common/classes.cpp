// Classes made with type(name, bases, namespace): the class builder, enumerations and the
// attribute journal behind all-or-nothing property setters.
#include "lumvane/py.hpp"

namespace lv {

namespace {
AttributeJournal *innermost = nullptr;  // the change that runs (the GIL orders them)
}

AttributeJournal::AttributeJournal(py::handle obj) : obj_(obj), outer_(innermost) {
    innermost = this;
}

AttributeJournal::~AttributeJournal() { innermost = outer_; }

void AttributeJournal::record(py::handle obj, py::handle name, bool own) {
    AttributeJournal *j = innermost;
    while (j && !j->obj_.is(obj)) j = j->outer_;
    if (!j) return;
    for (size_t i = 0; i < j->count_; ++i) {
        const Entry &seen = i < kInline ? j->inline_[i] : j->more_[i - kInline];
        // the first value is the one to put back
        if (seen.own == own && (seen.name.is(name) || seen.name.equal(name))) return;
    }
    // the instance's value as a look-up gives it (the names stored this way are the library's own
    // attributes, which no class defines): nothing moves the attributes into a dict of their own;
    // an entry of its own __dict__ as the dict holds it
    py::object before =
        own ? dict_item(instance_dict(obj), name) : get_attr(obj, name, py::handle());
    Entry entry{py::reinterpret_borrow<py::object>(name), std::move(before), own};
    if (j->count_ < kInline) {
        j->inline_[j->count_] = std::move(entry);
    } else {
        j->more_.push_back(std::move(entry));
    }
    ++j->count_;
}

void AttributeJournal::restore() noexcept {
    if (count_ == 0) return;
    // the error that ended the change is held by the caller's C++ exception, not pending here
    ErrorStash pending;
    PyObject *dict = PyObject_GenericGetDict(obj_.ptr(), nullptr);
    if (!dict) {
        PyErr_Clear();
        return;
    }
    for (size_t i = count_; i-- > 0;) {
        const auto &entry = i < kInline ? inline_[i] : more_[i - kInline];
        // a property (or any attribute a class defines) is no attribute of the instance's own,
        // unless it was stored into the instance's __dict__ itself
        if (!entry.own &&
            (type_attribute(Py_TYPE(obj_.ptr()), entry.name.ptr()) || PyErr_Occurred())) {
            PyErr_Clear();
            continue;
        }
        int rc = entry.before ? PyDict_SetItem(dict, entry.name.ptr(), entry.before.ptr())
                              : PyDict_DelItem(dict, entry.name.ptr());
        if (rc < 0) PyErr_Clear();
    }
    Py_DECREF(dict);
}

void store(py::handle self, py::handle name, py::handle value) {
    AttributeJournal::record(self, name);
    if (PyObject_SetAttr(self.ptr(), name.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

void store_own(py::handle self, py::handle name, py::handle value) {
    AttributeJournal::record(self, name, true);
    py::object dict = instance_dict(self);
    if (PyDict_SetItem(dict.ptr(), name.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

py::object instance_dict(py::handle self) {
    PyObject *dict = PyObject_GenericGetDict(self.ptr(), nullptr);
    if (!dict) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(dict);
}

void store(py::handle self, const char *name, py::handle value) {
    if (!innermost) {
        if (PyObject_SetAttrString(self.ptr(), name, value.ptr()) < 0) throw py::error_already_set();
        return;
    }
    store(self, py::str(name), value);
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
            // held while the routine runs (what it runs may change the table)
            py::capsule held = py::reinterpret_borrow<py::capsule>(found);
            auto *routine = held.get_pointer<internal::Routine>();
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
// attribute `stored` (unless `then` is only for a new value and it is not), then does `then`; a
// setter that raises leaves the attributes as they were.
struct StoreThen {
    Name stored;
    Then then;
    const char *name;  // the property's (a literal: it lives as long as the process)
    py::object (*check)(py::handle self, const char *member, py::handle value);  // or null: no check
    // (returns what to store: the value as checked)
    void operator()(py::object self, py::object value) const {
        // the value as checked: what is stored is what every restyle writes
        py::object kept = check ? check(self, name, value) : value;
        if (then.only_if_changed() && kept.equal(self.attr(stored.handle()))) return;
        all_or_nothing(self, [&] {
            store(self, stored.handle(), kept);
            then(self);
        });
    }
};

// An event's getter and setter: the handler in the instance's __dict__ under the event's name.
struct HandlerGet {
    Name name;
    py::object operator()(py::object self) const {
        py::object found = dict_item(instance_dict(self), name.handle());
        if (found) return found;
        PyErr_Format(PyExc_AttributeError, "'%.100s' object has no attribute '%U'",
                     Py_TYPE(self.ptr())->tp_name, name.handle().ptr());
        throw py::error_already_set();
    }
};
struct HandlerSet {
    const Event *event;  // a constant of the class statement: it lives as long as the process
    Then then;
    void operator()(py::object self, py::object value) const {
        const Event &ev = *event;
        const int form = decide_handler_form(self, ev, value);  // refuses what it cannot call
        // The form is kept beside the handler, with the very handler it was decided for: what
        // is called later is called in it only while that handler is the one the instance holds
        // (one put into __dict__ directly is read when it is called). No handler keeps nothing:
        // a component that never had one holds no record at all.
        py::object dict = instance_dict(self);
        py::object record;
        if (PyCallable_Check(value.ptr()) && ev.form_count > 0) {
            record = py::reinterpret_steal<py::object>(PyLong_FromLong(form));
            if (record) record = py::reinterpret_steal<py::object>(PyTuple_Pack(2, value.ptr(), record.ptr()));
            if (!record) throw py::error_already_set();
        } else if (dict_item(dict, ev.decided.handle())) {
            record = py::none();
        }
        // (store_own, with the dict at hand)
        auto own = [&](py::handle name, py::handle v) {
            AttributeJournal::record(self, name, true);
            if (PyDict_SetItem(dict.ptr(), name.ptr(), v.ptr()) < 0) throw py::error_already_set();
        };
        auto stores = [&] {
            if (record) own(ev.decided.handle(), record);
            own(ev.attr.handle(), value);
        };
        if (then.is_nothing()) {
            stores();  // (each store is recorded by a change of `self` that runs around this one)
            return;
        }
        try {
            all_or_nothing(self, [&] {
                stores();
                then(self);
            });
        } catch (...) {
            // the handler before is back: what the reaction keeps in step follows it again
            then(self);
            throw;
        }
    }
};
}  // namespace

ClassBuilder &ClassBuilder::field(const char *name, const char *attr, Then then, Check check,
                                  const char *param) {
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

ClassBuilder &ClassBuilder::handler(const Event &event, Then then) {
    py::object fget = internal::owned_method(qualname_, internal::Callee::Getter, event.name,
                                           HandlerGet{event.attr});
    py::object fset = internal::owned_method(qualname_, internal::Callee::Setter, event.name,
                                           HandlerSet{&event, then}, py::arg("value"));
    ns_[event.name] = toolkit().property.get()(fget, fset);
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
