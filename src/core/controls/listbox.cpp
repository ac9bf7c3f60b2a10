// TListBox: a single-selection list of clickable rows over an owned string list (Items).
#include "../core.hpp"

namespace lv::core {
namespace {

Py_ssize_t strings_count(py::handle listbox) {
    return static_cast<Py_ssize_t>(py::len(listbox.attr("Items").attr("Strings")));
}

// ---------------------------------------------------------------------------------------------
// The list box's strings: a TStrings that keeps the selection on its string. Deleting a row
// above the selected one moves the selection up with it; deleting the selected row or clearing
// the list leaves nothing selected. The rebuild that follows then highlights the right row.

void items_delete(py::object self, py::object index) {
    py::object owner = self.attr("_owner");
    // Only an integer index removes a string: any other value is left to the list's own
    // Delete, which ignores it or fails, and the selection must then stay where it is.
    if (PyIndex_Check(index.ptr()) &&
        index_in_range(index, py::len(self.attr("_items")))) {
        py::object sel = get_attr(owner, "_selected_index", py::int_(-1));
        if (eq(index, sel)) {
            owner.attr("_selected_index") = -1;
        } else if (compare(index, sel, Py_LT)) {
            PyObject *moved = PyNumber_Subtract(sel.ptr(), py::int_(1).ptr());
            if (!moved) throw py::error_already_set();
            owner.attr("_selected_index") = py::reinterpret_steal<py::object>(moved);
        }
    }
    reg("TStrings").attr("Delete")(self, index);
}

void items_clear(py::object self) {
    self.attr("_owner").attr("_selected_index") = -1;
    reg("TStrings").attr("Clear")(self);
}

// ---------------------------------------------------------------------------------------------
// TListBox

void listbox_init(py::object self, py::object parent) {
    component_init(self, parent);
    self.attr("onClick") = py::none();
    self.attr("onMouseDown") = py::none();
    self.attr("onMouseUp") = py::none();
    self.attr("_selected_index") = -1;
    self.attr("_item_height") = 0;
    self.attr("_select_color") = "#3b82f6";
    self.attr("_select_text_color") = "white";
    in_container(self, [&] {
        py::object area = ui().attr("scroll_area")();
        area.attr("classes")("border border-gray-300 bg-white rounded");
        self.attr("ui") = area;
        with_context(area, [&] {
            py::object list = ui().attr("list")();
            list.attr("classes")("w-full p-0 gap-0");
            self.attr("list_container") = list;
        });
    });
    self.attr("Items") = reg("_ListBoxStrings")(self, self.attr("_refresh_items"));
    self.attr("_bind_events")();
    apply_style(self);
    self.attr("_refresh_items")();
}

// The click handler of one row: the row's index is bound in when the row is built.
void row_click(py::object listbox, py::object index, py::object /*e*/) {
    listbox.attr("_on_item_click")(index);
}

void listbox_refresh_items(py::object self) {
    py::object list = self.attr("list_container");
    // Everything taken from the list box's settings is worked out before the old rows go, so
    // that a setting that cannot be used leaves the rows on the page as they were.
    py::list strings = self.attr("Items").attr("Strings");
    py::object selected = self.attr("_selected_index");
    py::object height = self.attr("_item_height");
    std::string sel_bg, sel_fg, h, font;
    if (py::len(strings) > 0) {
        if (index_in_range(selected, py::len(strings))) {
            sel_bg = "background-color: " + text(self.attr("_select_color")) + " !important;";
            sel_fg = "color: " + text(self.attr("_select_text_color")) + " !important;";
        }
        h = compare(height, py::int_(0), Py_GT) ? "height: " + text(height) + "px;"
                                                : "min-height: 2em;";
        font = " font-family: " + text(self.attr("_font_name")) +
               "; font-size: " + text(parse_size(self, self.attr("_font_size"))) + ";";
    }
    list.attr("clear")();
    with_context(list, [&] {
        py::object click = reg("_listbox_row_click");
        Py_ssize_t i = 0;
        for (py::handle s : strings) {
            py::int_ index(i++);
            bool is_sel = eq(index, selected);
            const std::string &bg = is_sel ? sel_bg : std::string("background-color: transparent;");
            const std::string &fg = is_sel ? sel_fg : std::string("color: inherit;");
            py::object row = ui().attr("item")(py::arg("on_click") = partial(click, self, index));
            row.attr("classes")("cursor-pointer hover:bg-blue-100 p-2 w-full flex items-center");
            row.attr("style")(bg + " " + fg + " " + h + font);
            with_context(row, [&] {
                py::object label = ui().attr("label")(s);
                label.attr("classes")("w-full");
                label.attr("style")("color: inherit;");
            });
        }
    });
    if (truthy(get_attr(self, "ui", py::none()))) self.attr("ui").attr("update")();
}

void listbox_on_item_click(py::object self, py::object index) {
    if (!effectively_enabled(self)) return;
    self.attr("_selected_index") = index;
    self.attr("_refresh_items")();
    py::object handler = self.attr("onClick");
    if (truthy(handler)) handler();
}

void listbox_apply_visual_style(py::object self) {
    base_apply_visual_style(self);
    if (!has_attr(self, "ui")) return;
    py::object height = self.attr("_height");
    py::object width = self.attr("_width");
    py::object h = parse_size(self, truthy(height) ? height : py::int_(150));
    py::object w = parse_size(self, truthy(width) ? width : py::int_(200));
    self.attr("ui").attr("style")("height: " + text(h) + "; width: " + text(w) + ";");
}

void listbox_bind_events(py::object self) {
    reg("TComponent").attr("_bind_events")(self);
    py::object el = get_attr(self, "ui", py::none());
    if (!truthy(el)) return;
    py::object fn = reg("_event_listener");
    el.attr("on")("mouseup", partial(fn, self, py::str("onMouseKeyUp"), py::str("TMouseEventArgs")));
    el.attr("on")("mousedown",
                  partial(fn, self, py::str("onMouseKeyDown"), py::str("TMouseEventArgs")));
}

py::object listbox_get_item_index(py::object self) {
    try {
        return self.attr("_selected_index");
    } catch (py::error_already_set &err) {
        if (!err.matches(PyExc_ValueError) && !err.matches(PyExc_AttributeError)) throw;
        return py::int_(-1);
    }
}

void listbox_set_item_index(py::object self, py::object index) {
    if (!compare(index, py::int_(-1), Py_GE)) return;
    if (!compare(index, py::int_(strings_count(self)), Py_LT)) return;
    self.attr("_selected_index") = index;
    self.attr("_refresh_items")();
}

#define LV_REBUILD_PROP(NAME, ATTR)                                                           \
    py::object listbox_get_##NAME(py::object self) { return self.attr(ATTR); }                \
    void listbox_set_##NAME(py::object self, py::object v) {                                  \
        self.attr(ATTR) = v;                                                                   \
        self.attr("_refresh_items")();                                                         \
    }
LV_REBUILD_PROP(ItemHeight, "_item_height")
LV_REBUILD_PROP(SelectColor, "_select_color")
LV_REBUILD_PROP(SelectTextColor, "_select_text_color")
#undef LV_REBUILD_PROP

py::object listbox_get_count(py::object self) { return py::int_(strings_count(self)); }

}  // namespace

void define_TListBox() {
    reg_set("_listbox_row_click", function("_listbox_row_click", &row_click, py::arg("listbox"),
                                           py::arg("index"), py::arg("e")));
    ClassBuilder("_ListBoxStrings", bases_of({"TStrings"}))
        .def("Delete", &items_delete, py::arg("index"))
        .def("Clear", &items_clear)
        .build_nested();
    ClassBuilder("TListBox", bases_of({"TComponent"}))
        .init(&listbox_init, py::arg_v("parent", py::none()))
        .def("_apply_visual_style", &listbox_apply_visual_style)
        .def("_refresh_items", &listbox_refresh_items)
        .def("_on_item_click", &listbox_on_item_click, py::arg("index"))
        .def("_bind_events", &listbox_bind_events)
        .prop("ItemIndex", &listbox_get_item_index, &listbox_set_item_index, "index")
        .prop("ItemHeight", &listbox_get_ItemHeight, &listbox_set_ItemHeight)
        .prop("SelectColor", &listbox_get_SelectColor, &listbox_set_SelectColor)
        .prop("SelectTextColor", &listbox_get_SelectTextColor, &listbox_set_SelectTextColor)
        .prop_ro("Count", &listbox_get_count)
        .build();
}

}  // namespace lv::core
