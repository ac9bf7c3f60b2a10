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
    PyObject *t, *v, *tb;
    PyErr_Fetch(&t, &v, &tb);
    PyDict_Clear(dict_.ptr());
    if (PyDict_Update(dict_.ptr(), saved_.ptr()) < 0) PyErr_Clear();
    PyErr_Restore(t, v, tb);
}

ClassBuilder::ClassBuilder(const char *name, py::tuple bases, const char *qualname)
    : name_(name), qualname_(qualname ? qualname : name), bases_(std::move(bases)) {
    ns_["__module__"] = this_module().attr("__name__");
    ns_["__qualname__"] = py::str(qualname_);
}

void Then::operator()(py::handle self) const {
    if (method_) {
        PyObject *r = PyObject_CallMethodNoArgs(self.ptr(), method_);
        if (!r) throw py::error_already_set();
        Py_DECREF(r);
    } else if (fn_) {
        fn_(self);
    }
}

ClassBuilder &ClassBuilder::field(const char *name, const char *attr, Then then,
                                  const char *param) {
    Name stored(attr);
    py::object fget = detail::owned_method(qualname_, detail::Callee::Getter, name,
                                           [stored](py::object self) -> py::object {
                                               return self.attr(stored.handle());
                                           });
    py::object fset = detail::owned_method(
        qualname_, detail::Callee::Setter, name,
        [stored, then](py::object self, py::object value) {
            all_or_nothing(self, [&] {
                if (PyObject_SetAttr(self.ptr(), stored.handle().ptr(), value.ptr()) < 0)
                    throw py::error_already_set();
                then(self);
            });
        },
        py::arg(param));
    ns_[name] = module_state().property.get()(fget, fset);
    return *this;
}

ClassBuilder &ClassBuilder::css_field(const char *name, const char *attr, Then then,
                                      const char *param) {
    // the stored property of `field`, its setter behind the check (`name` is a literal: it
    // lives as long as the process)
    Name stored(attr);
    py::object fget = detail::owned_method(qualname_, detail::Callee::Getter, name,
                                           [stored](py::object self) -> py::object {
                                               return self.attr(stored.handle());
                                           });
    py::object fset = detail::owned_method(
        qualname_, detail::Callee::Setter, name,
        [stored, then, name](py::object self, py::object value) {
            check_css_value(self, name, value);
            all_or_nothing(self, [&] {
                if (PyObject_SetAttr(self.ptr(), stored.handle().ptr(), value.ptr()) < 0)
                    throw py::error_already_set();
                then(self);
            });
        },
        py::arg(param));
    ns_[name] = module_state().property.get()(fget, fset);
    return *this;
}

py::object ClassBuilder::build_nested() {
    return module_state().type.get()(py::str(name_), bases_, ns_);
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
    py::object cls = module_state().Enum.get()(py::str(name), members, py::arg("module") = m.attr("__name__"),
                                 py::arg("qualname") = py::str(name));
    m.attr(name) = cls;
    return cls;
}

py::tuple bases_of(std::initializer_list<py::handle> classes) {
    py::tuple t(classes.size());
    size_t i = 0;
    for (py::handle c : classes) t[i++] = c;
    return t;
}

}  // namespace lv
