// TStrings: a string list owned by a component, announcing each change to its owner.
#include "../core.hpp"

namespace lv::core {
namespace {

// The owner's callback, called without arguments after each change. Not an event: it is given
// to the constructor, and nothing checks its parameters (the owners' own methods, whose
// signatures are not read).
const Event kOnChangeCallback("on_change_callback", {}, {kNoArgs});

void strings_init(py::object self, py::object owner, py::object on_change) {
    store(self, "_owner", owner);
    store(self, "_items", py::list());
    // a false value means no callback
    require_handler(on_change, member_name(self, "__init__() argument 'on_change_callback'"),
                    "a function without arguments or None");
    store(self, "_on_change", on_change);
}

bool in_range(py::object self, py::handle index) {
    return index_in_range(index, py::len(self.attr("_items")));
}

py::object strings_getitem(py::object self, py::object index) {
    require_index(index, owner_name(self) + " index");
    if (!in_range(self, index)) throw py::index_error(owner_name(self) + " index out of range");
    return self.attr("_items")[index];
}

Py_ssize_t strings_len(py::object self) { return static_cast<Py_ssize_t>(py::len(self.attr("_items"))); }

void strings_update(py::object self) {
    py::object owner = self.attr("_owner");
    if (has_attr(owner, "ui")) {
        py::object el = owner.attr("ui");
        if (has_attr(el, "options")) {
            el.attr("options") = self.attr("_items");
            el.attr("update")();
        }
    }
    // called like an event's handler: none when it is false, without arguments, its result
    // dropped
    call_handler(py::handle(), kOnChangeCallback, self.attr("_on_change"), {});
}

// Returns the place the string went to, read before the notification: the callback may change
// the list again, and the caller still learns where its string was put.
py::object strings_add(py::object self, py::object value) {
    py::str s = to_str(value);
    py::object items = self.attr("_items");
    items.attr("append")(s);
    py::int_ at(static_cast<Py_ssize_t>(py::len(items)) - 1);
    call_method(self, LV_NAME("_update_behavior"));
    return at;
}

void strings_delete(py::object self, py::object index) {
    require_index(index, member_name(self, "Delete() argument 'index'"));
    if (!in_range(self, index)) return;
    self.attr("_items").attr("pop")(index);
    call_method(self, LV_NAME("_update_behavior"));
}

void strings_clear(py::object self) {
    store(self, "_items", py::list());
    call_method(self, LV_NAME("_update_behavior"));
}

py::object strings_get_strings(py::object self) { return self.attr("_items"); }

}  // namespace

void define_TStrings() {
    ClassBuilder("TStrings", py::tuple())
        .init(&strings_init, py::arg("owner"), py::arg("on_change_callback"))
        .def("__getitem__", &strings_getitem, py::arg("index"))
        .def("__len__", &strings_len)
        .def("Add", &strings_add, py::arg("text"))
        .def("Delete", &strings_delete, py::arg("index"))
        .def("Clear", &strings_clear)
        .def("_update_behavior", &strings_update)
        .prop_ro("Strings", &strings_get_strings)
        .build(objects().TStrings);
}

}  // namespace lv::core
