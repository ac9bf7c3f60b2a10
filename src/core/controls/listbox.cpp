// TListBox: a single-selection list of clickable rows over an owned string list (Items).
#include "../core.hpp"

namespace lv::core {
namespace {

// The list of strings of `items` when it is the list box's own strings object (made by the list
// box, for it), read without going through `Strings`: the list box's own readings do not count as
// handing the list out (see `_shown` below). Null for any other object, or when the list is no
// plain list.
py::object own_strings(py::handle listbox, py::handle items) {
    if (Py_TYPE(items.ptr()) != reinterpret_cast<PyTypeObject *>(objects()._ListBoxStrings.ptr()) ||
        get_attr(items, LV_NAME("_owner"), py::none()).ptr() != listbox.ptr()) {
        return py::object();
    }
    py::object strings = get_attr(items, LV_NAME("_items"), py::none());
    return PyList_CheckExact(strings.ptr()) ? strings : py::object();
}

Py_ssize_t strings_count(py::handle listbox) {
    py::object items = listbox.attr("Items");
    py::object own = own_strings(listbox, items);
    return static_cast<Py_ssize_t>(py::len(own ? own : items.attr("Strings")));
}

// ---------------------------------------------------------------------------------------------
// The list box's strings: a TStrings that keeps the selection on its string. Deleting a row
// above the selected one moves the selection up with it; deleting the selected row or clearing
// the list leaves nothing selected. The rebuild that follows then highlights the right row.

void items_delete(py::object self, py::object index) {
    py::object owner = self.attr("_owner");
    // Only an integer index removes a string: any other value is left to the list's own
    // Delete, which ignores it or fails, and the selection must then stay where it is.
    if (is_index(index) &&
        index_in_range(index, py::len(self.attr("_items")))) {
        py::object sel = get_attr(owner, "_selected_index", py::int_(-1));
        if (index.equal(sel)) {
            owner.attr("_selected_index") = -1;
        } else if (index < sel) {
            owner.attr("_selected_index") = sel - py::int_(1);
        }
    }
    objects().TStrings.get().attr("Delete")(self, index);
}

void items_clear(py::object self) {
    self.attr("_owner").attr("_selected_index") = -1;
    objects().TStrings.get().attr("Clear")(self);
}

// `Strings` hands the live list out: whoever reads it may change it in place, which notifies
// nobody, so the owner's next rebuild compares every row again.
py::object items_get_strings(py::object self) {
    py::object owner = get_attr(self, LV_NAME("_owner"), py::none());
    if (py::isinstance(owner, objects().TListBox)) owner.attr(LV_NAME("_shown")) = py::none();
    return self.attr(LV_NAME("_items"));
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
    call_method(self, LV_NAME("_bind_events"));
    apply_style(self);
    call_method(self, LV_NAME("_refresh_items"));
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
    if (!py::isinstance<py::list>(rows) || !py::isinstance<py::list>(children)) return py::list();
    Py_ssize_t n = PyList_GET_SIZE(rows.ptr());
    if (PyList_GET_SIZE(children.ptr()) != n) return py::list();
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *entry = PyList_GET_ITEM(rows.ptr(), i);
        if (!py::isinstance<py::tuple>(entry) || PyTuple_GET_SIZE(entry) != 3 ||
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
    return shown == s.ptr() || py::handle(shown).equal(s);
}

bool row_style_unchanged(py::handle entry, py::handle style) {
    PyObject *had = PyTuple_GET_ITEM(entry.ptr(), 2);
    return had == style.ptr() || py::handle(had).equal(style);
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

// What the last rebuild showed, kept in `_shown` so that an Add can append its row without
// looking at the rows before it: the rows (`_rows`), the list of strings they show, the list
// element's children, their number, the two row styles and the selected position (-1: none).
// A record is kept only when every row shows a plain string (any other value is shown by its
// text, which can change while the list stays the same) and nothing but its strings object holds
// the list of strings, so that nobody can change a string in place unnoticed: reading
// `Items.Strings`, which hands the list out, forgets the record.
//
// The record is checked with the C API: exact types, identities and a reference count, read in
// place (pybind11 has none of these, and its accessors would add references of their own).
enum ShownField : Py_ssize_t {
    kRows, kStrings, kChildren, kCount, kPlainStyle, kSelectedStyle, kSelectedAt, kShownFields
};

bool is_record(py::handle shown) {
    return PyTuple_CheckExact(shown.ptr()) && PyTuple_GET_SIZE(shown.ptr()) == kShownFields;
}

bool same_text(PyObject *a, py::handle b) {
    if (!PyUnicode_CheckExact(a) || !PyUnicode_CheckExact(b.ptr())) return false;
    int r = PyUnicode_Compare(a, b.ptr());
    if (r == -1 && PyErr_Occurred()) throw py::error_already_set();
    return r == 0;
}

// The number of rows of the last rebuild that stand as they are, when nothing has changed since
// but strings appended to the list: the rows are the ones of the record, still the list
// element's only children; the list of strings is the record's, held by its strings object, the
// record and the caller alone, and no shorter than the rows; the row styles and the selected
// position are the same. Otherwise -1, and the rows are compared one by one.
Py_ssize_t rows_standing(py::handle shown, py::handle rows, py::handle strings,
                         py::handle children, py::handle plain_style, py::handle selected_style,
                         Py_ssize_t selected_at) {
    if (!is_record(shown)) return -1;
    PyObject *rec = shown.ptr();
    if (PyTuple_GET_ITEM(rec, kStrings) != strings.ptr() || Py_REFCNT(strings.ptr()) != 3 ||
        PyTuple_GET_ITEM(rec, kRows) != rows.ptr() ||
        PyTuple_GET_ITEM(rec, kChildren) != children.ptr() || !PyList_CheckExact(strings.ptr()) ||
        !PyList_CheckExact(rows.ptr()) || !PyList_CheckExact(children.ptr())) {
        return -1;
    }
    PyObject *count = PyTuple_GET_ITEM(rec, kCount), *sel = PyTuple_GET_ITEM(rec, kSelectedAt);
    if (!PyLong_CheckExact(count) || !PyLong_CheckExact(sel)) return -1;
    Py_ssize_t n = PyLong_AsSsize_t(count), was_selected = PyLong_AsSsize_t(sel);
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return -1;
    }
    if (n < 0 || PyList_GET_SIZE(rows.ptr()) != n || PyList_GET_SIZE(children.ptr()) != n ||
        PyList_GET_SIZE(strings.ptr()) < n || was_selected != selected_at) {
        return -1;
    }
    if (n > 0) {
        PyObject *last = PyList_GET_ITEM(rows.ptr(), n - 1);
        if (!py::isinstance<py::tuple>(last) || PyTuple_GET_SIZE(last) != 3 ||
            PyTuple_GET_ITEM(last, 0) != PyList_GET_ITEM(children.ptr(), n - 1)) {
            return -1;
        }
    }
    if (!same_text(PyTuple_GET_ITEM(rec, kPlainStyle), plain_style) ||
        !same_text(PyTuple_GET_ITEM(rec, kSelectedStyle), selected_style)) {
        return -1;
    }
    return n;
}

// The strings from position `from` on, held while their rows are built (a row's text is taken
// by the framework, which may run code of the application's values).
py::tuple strings_from(py::handle strings, Py_ssize_t from) {
    if (from == 0) {
        PyObject *all = PySequence_Tuple(strings.ptr());
        if (!all) throw py::error_already_set();
        return py::reinterpret_steal<py::tuple>(all);
    }
    py::object part = py::reinterpret_steal<py::object>(
        PyList_GetSlice(strings.ptr(), from, PyList_GET_SIZE(strings.ptr())));
    if (!part) throw py::error_already_set();
    PyObject *t = PyList_AsTuple(part.ptr());
    if (!t) throw py::error_already_set();
    return py::reinterpret_steal<py::tuple>(t);
}

// The rebuild: the rows show the strings with the selection, the row height, the selection
// colours and the font as they are now. When only strings have been appended since the last
// rebuild, the rows for them are built and nothing else is looked at (an Add costs the same at
// any length). Otherwise the rows of the last rebuild that show the same text stay, given the new
// style where it differs, and the others are replaced in place, so the list ends up row for row
// as if it had been cleared and built anew (a new selection restyles two rows). A row that stays
// keeps the keyboard focus: after a click on a row the list box still hears the keys.
void listbox_refresh_items(py::object self) {
    py::object list = self.attr("list_container");
    // Everything taken from the list box's settings is worked out before any row goes, so that
    // a setting that cannot be used leaves the rows on the page as they were.
    py::object items = self.attr("Items");
    py::object own = own_strings(self, items);
    bool own_list = static_cast<bool>(own);
    // the only reference of this rebuild to the list (see rows_standing)
    py::list strings = own_list ? py::reinterpret_steal<py::list>(own.release())
                                : py::list(py::object(items.attr("Strings")));
    py::object selected = self.attr("_selected_index");
    py::object height = self.attr("_item_height");
    std::string sel_bg, sel_fg, h, font;
    if (py::len(strings) > 0) {
        if (index_in_range(selected, py::len(strings))) {
            sel_bg = "background-color: " + text(self.attr("_select_color")) + " !important;";
            sel_fg = "color: " + text(self.attr("_select_text_color")) + " !important;";
        }
        h = height > py::int_(0) ? "height: " + text(height) + "px;"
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
    // The record of the last rebuild. A token stands in its place until this rebuild has
    // finished: a reading of `Items.Strings` meanwhile replaces it, and no record is kept then.
    py::object shown = get_attr(self, LV_NAME("_shown"), py::none());
    py::object last_rows = get_attr(self, LV_NAME("_rows"), py::none());
    Py_ssize_t standing = own_list && plain_selection
                              ? rows_standing(shown, last_rows, strings, children, plain_style,
                                              selected_style, selected_at)
                              : -1;
    py::object token = py::list();
    self.attr(LV_NAME("_shown")) = token;
    py::list rows;
    if (standing >= 0) {
        rows = py::reinterpret_borrow<py::list>(last_rows);
    } else {
        rows = kept_rows(self, children);
        if (PyList_GET_SIZE(rows.ptr()) == 0) list.attr("clear")();  // unknown rows: start afresh
    }
    last_rows = py::object();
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
    Py_ssize_t pos = standing >= 0 ? standing : 0;
    bool plain_texts = true;  // every row built or compared shows a plain string
    try {
        with_context(list, [&] {
            py::tuple snapshot = strings_from(strings, pos);
            for (py::handle s : snapshot) {
                plain_texts = plain_texts && PyUnicode_CheckExact(s.ptr());
                bool is_sel = plain_selection ? pos == selected_at : py::int_(pos).equal(selected);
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
        self.attr(LV_NAME("_shown")) = py::none();
        throw;
    }
    self.attr("_rows") = rows;
    // The record for the next rebuild, when the rows show every string of the list box's own
    // list, all plain strings, and nobody has taken the list meanwhile: the list is held by its
    // strings object and this rebuild, and by the last record when it named the same list.
    py::object now_children = list.attr("default_slot").attr("children");
    bool held_by_last =
        is_record(shown) && PyTuple_GET_ITEM(shown.ptr(), kStrings) == strings.ptr();
    bool keep = own_list && plain_selection && plain_texts &&
                get_attr(self, LV_NAME("_shown"), py::none()).ptr() == token.ptr() &&
                PyList_GET_SIZE(strings.ptr()) == pos && py::isinstance<py::list>(now_children) &&
                PyList_GET_SIZE(now_children.ptr()) == pos &&
                Py_REFCNT(strings.ptr()) == 2 + (held_by_last ? 1 : 0);
    self.attr(LV_NAME("_shown")) =
        keep ? py::object(py::make_tuple(rows, strings, now_children, py::int_(pos), plain_style,
                                         selected_style, py::int_(selected_at)))
             : py::object(py::none());
    if (truthy(get_attr(self, "ui", py::none()))) self.attr("ui").attr("update")();
}

void listbox_on_item_click(py::object self, py::object index) {
    if (!effectively_enabled(self)) return;
    self.attr("_selected_index") = index;
    call_method(self, LV_NAME("_refresh_items"));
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
    require_index(index, member_name(self, "ItemIndex"));
    if (!(index >= py::int_(-1))) return;
    if (!(index < py::int_(strings_count(self)))) return;
    self.attr("_selected_index") = index;
    call_method(self, LV_NAME("_refresh_items"));
}

py::object listbox_get_item_height(py::object self) { return self.attr("_item_height"); }
// A number of pixels (0 or less: rows fit their text), checked here rather than at the next
// rebuild, which may come much later (the next Add).
void listbox_set_item_height(py::object self, py::object value) {
    require_number(value, member_name(self, "ItemHeight"), "a number of pixels");
    self.attr("_item_height") = value;
    call_method(self, LV_NAME("_refresh_items"));
}

py::object listbox_get_count(py::object self) { return py::int_(strings_count(self)); }

}  // namespace

void define_TListBox() {
    objects()._listbox_row_click.set(function("_listbox_row_click", &row_click, py::arg("listbox"),
                                           py::arg("index"), py::arg("e")));
    ClassBuilder("_ListBoxStrings", bases_of({objects().TStrings}))
        .def("Delete", &items_delete, py::arg("index"))
        .def("Clear", &items_clear)
        .prop_ro("Strings", &items_get_strings)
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
        .handler("onMouseDown")
        .handler("onMouseUp")
        .build(objects().TListBox);
}

}  // namespace lv::core
