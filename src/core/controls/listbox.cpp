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
    objects().TStrings.get().attr("Delete")(self, index);
}

void items_clear(py::object self) {
    self.attr("_owner").attr("_selected_index") = -1;
    objects().TStrings.get().attr("Clear")(self);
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
    self.attr("Items") = objects()._ListBoxStrings.get()(self, self.attr("_refresh_items"));
    self.attr("_bind_events")();
    apply_style(self);
    self.attr("_refresh_items")();
}

// The click handler of one row: the row's index is bound in when the row is built.
void row_click(py::object listbox, py::object index, py::object /*e*/) {
    listbox.attr("_on_item_click")(index);
}

// The rows of the last rebuild, as the list box keeps them in `_rows`: one (row, string, style)
// tuple per row, in the list's order. A copy: what the rebuild calls (a selection's comparison,
// the framework) may change `_rows` itself, or rebuild from within.
py::list kept_rows(py::handle self, py::handle children) {
    py::object rows = get_attr(self, "_rows", py::none());
    if (!PyList_Check(rows.ptr()) || !PyList_Check(children.ptr())) return py::list();
    Py_ssize_t n = PyList_GET_SIZE(rows.ptr());
    if (PyList_GET_SIZE(children.ptr()) != n) return py::list();
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *entry = PyList_GET_ITEM(rows.ptr(), i);
        if (!PyTuple_Check(entry) || PyTuple_GET_SIZE(entry) != 3 ||
            PyTuple_GET_ITEM(entry, 0) != PyList_GET_ITEM(children.ptr(), i)) {
            return py::list();
        }
    }
    return snapshot(rows);
}

// A row can stay when it shows the same text. Only plain strings are compared: any other value
// is shown by its text, which may have changed since.
bool row_text_unchanged(py::handle entry, py::handle s) {
    PyObject *shown = PyTuple_GET_ITEM(entry.ptr(), 1);
    if (!PyUnicode_CheckExact(shown) || !PyUnicode_CheckExact(s.ptr())) return false;
    return shown == s.ptr() || eq(shown, s);
}

bool row_style_unchanged(py::handle entry, py::handle style) {
    PyObject *had = PyTuple_GET_ITEM(entry.ptr(), 2);
    return had == style.ptr() || eq(had, style);
}

// Builds one row with its label at the end of the list (the list is the current context).
py::object build_row(py::handle self, py::handle s, py::int_ index, py::handle style) {
    py::object click = listener(objects()._listbox_row_click.get(), self, index);
    py::object row = ui().attr("item")(py::arg("on_click") = click);
    row.attr("classes")("cursor-pointer hover:bg-blue-100 p-2 w-full flex items-center");
    row.attr("style")(style);
    with_context(row, [&] {
        py::object label = ui().attr("label")(s);
        label.attr(LV_NAME("classes"))(LV_NAME("w-full"));
        label.attr("style")("color: inherit;");
    });
    return row;
}

// The rebuild: the rows show the strings with the selection, the row height, the selection
// colours and the font as they are now. Rows of the last rebuild that show the same text stay,
// given the new style where it differs; the others are replaced in place, so the list ends up row
// for row as if it had been cleared and built anew (an Add builds one row, a new selection
// restyles two). A row that stays keeps the keyboard focus: after a click on a row the list box
// still hears the keys.
void listbox_refresh_items(py::object self) {
    py::object list = self.attr("list_container");
    // Everything taken from the list box's settings is worked out before any row goes, so that
    // a setting that cannot be used leaves the rows on the page as they were.
    // The strings as they are now: the comparisons and the framework calls below may run code
    // that changes them (the rows show the strings as they were when the rebuild began).
    py::list strings = snapshot(self.attr("Items").attr("Strings"));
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
        font = " " + font_css(self, false) + ";";
    }
    // the row styles, made once per rebuild: every row but the selected one has the same
    py::str plain_style("background-color: transparent; color: inherit; " + h + font);
    py::str selected_style(sel_bg + " " + sel_fg + " " + h + font);
    // a plain integer selection is compared as a number; anything else by the interpreter
    Py_ssize_t selected_at = -1;
    bool plain_selection = PyLong_CheckExact(selected.ptr());
    if (plain_selection) {
        int overflow = 0;
        long long v = PyLong_AsLongLongAndOverflow(selected.ptr(), &overflow);
        if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
        selected_at = overflow || v < 0 ? -1 : static_cast<Py_ssize_t>(v);
    }

    py::object children = list.attr("default_slot").attr("children");
    py::list rows = kept_rows(self, children);
    if (PyList_GET_SIZE(rows.ptr()) == 0) list.attr("clear")();  // unknown rows: start afresh
    // what is left from position `from` on goes
    auto drop_from = [&](Py_ssize_t from) {
        py::list now = py::reinterpret_borrow<py::list>(children);
        if (from == 0 && PyList_GET_SIZE(now.ptr()) > 0) list.attr("clear")();
        for (Py_ssize_t i = PyList_GET_SIZE(now.ptr()) - 1; i >= from; --i) {
            if (i >= PyList_GET_SIZE(now.ptr())) continue;  // gone meanwhile
            py::object row = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(now.ptr(), i));
            list.attr("remove")(row);
        }
        if (PyList_SetSlice(rows.ptr(), from, PyList_GET_SIZE(rows.ptr()), nullptr) < 0) {
            throw py::error_already_set();
        }
    };
    Py_ssize_t pos = 0;
    try {
        with_context(list, [&] {
            // `strings` is this rebuild's own copy: nothing the loop calls can change it
            const Py_ssize_t count = PyList_GET_SIZE(strings.ptr());
            while (pos < count) {
                py::object s =
                    py::reinterpret_borrow<py::object>(PyList_GET_ITEM(strings.ptr(), pos));
                bool is_sel = plain_selection ? pos == selected_at : eq(py::int_(pos), selected);
                py::handle style = is_sel ? selected_style : plain_style;
                // the kept row at this position, held while its comparison runs
                py::object kept;
                if (pos < PyList_GET_SIZE(rows.ptr())) {
                    kept = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(rows.ptr(), pos));
                }
                if (kept && row_text_unchanged(kept, s)) {
                    if (!row_style_unchanged(kept, style)) {
                        py::object row =
                            py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(kept.ptr(), 0));
                        row.attr("style")(py::arg("replace") = style);
                        rows[pos] = py::make_tuple(row, s, style);
                    }
                    ++pos;
                    continue;
                }
                py::object row = build_row(self, s, py::int_(pos), style);
                py::tuple entry = py::make_tuple(row, s, style);
                if (kept) {
                    py::object old_row =
                        py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(kept.ptr(), 0));
                    list.attr("remove")(old_row);
                    row.attr("move")(py::arg("target_index") = pos);
                    rows[pos] = entry;
                } else {
                    rows.append(entry);
                }
                ++pos;
            }
        });
        drop_from(pos);
    } catch (...) {
        // as a rebuild that stopped here: the rows before this one stay, nothing follows them
        drop_from(pos);
        self.attr("_rows") = rows;
        throw;
    }
    self.attr("_rows") = rows;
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
    py::object el = get_attr(self, LV_NAME("ui"), py::handle());
    if (!el.ptr()) return;
    py::object height = self.attr("_height");
    py::object width = self.attr("_width");
    py::object h = parse_size(self, truthy(height) ? height : py::int_(150));
    py::object w = parse_size(self, truthy(width) ? width : py::int_(200));
    std::string own = "height: " + text(h) + "; width: " + text(w) + ";";
    if (!truthy(el)) {
        el.attr("style")(own);  // an element that tests false: its own declarations alone
        return;
    }
    style_with_base(self, el, own);
}

void listbox_bind_events(py::object self) {
    objects().TComponent.get().attr("_bind_events")(self);
    py::object el = get_attr(self, "ui", py::none());
    if (!truthy(el)) return;
    el.attr("on")("mouseup", bound_listener(self, objects()._on_mouseup));
    el.attr("on")("mousedown", bound_listener(self, objects()._on_mousedown));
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
    require_number(index, member_name(self, "ItemIndex"), "an integer");
    if (!compare(index, py::int_(-1), Py_GE)) return;
    if (!compare(index, py::int_(strings_count(self)), Py_LT)) return;
    self.attr("_selected_index") = index;
    self.attr("_refresh_items")();
}

py::object listbox_get_item_height(py::object self) { return self.attr("_item_height"); }
// A number of pixels (0 or less: rows fit their text), checked here rather than at the next
// rebuild, which may come much later (the next Add).
void listbox_set_item_height(py::object self, py::object value) {
    require_number(value, member_name(self, "ItemHeight"), "a number of pixels");
    self.attr("_item_height") = value;
    self.attr("_refresh_items")();
}

py::object listbox_get_count(py::object self) { return py::int_(strings_count(self)); }

}  // namespace

void define_TListBox() {
    objects()._listbox_row_click.set(function("_listbox_row_click", &row_click, py::arg("listbox"),
                                           py::arg("index"), py::arg("e")));
    ClassBuilder("_ListBoxStrings", bases_of({objects().TStrings}))
        .def("Delete", &items_delete, py::arg("index"))
        .def("Clear", &items_clear)
        .build_nested(objects()._ListBoxStrings);
    ClassBuilder("TListBox", bases_of({objects().TComponent}))
        .init(&listbox_init, py::arg_v("parent", py::none()))
        .def("_apply_visual_style", &listbox_apply_visual_style)
        .def("_refresh_items", &listbox_refresh_items)
        .def("_on_item_click", &listbox_on_item_click, py::arg("index"))
        .def("_bind_events", &listbox_bind_events)
        .prop("ItemIndex", &listbox_get_item_index, &listbox_set_item_index, "index")
        .prop("ItemHeight", &listbox_get_item_height, &listbox_set_item_height)
        .css_field("SelectColor", "_select_color", Then::call("_refresh_items"))
        .css_field("SelectTextColor", "_select_text_color", Then::call("_refresh_items"))
        .prop_ro("Count", &listbox_get_count)
        .build();
}

}  // namespace lv::core
