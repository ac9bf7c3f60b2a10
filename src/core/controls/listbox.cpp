// TListBox: a single-selection list of clickable rows over an owned string list (Items).
#include "../core.hpp"

#include <vector>

namespace lv::core {
namespace {

// ---------------------------------------------------------------------------------------------
// The list box's list of strings: a list that counts, in its `_changes`, every write that changes
// or moves a string it already holds (assignment, deletion, insertion, pop, remove, clear, sort,
// reverse, repetition, __init__). Appending (append, extend, +=) keeps every string where it was
// and shows in the length. A rebuild compares the count and the length with those it showed, so
// that it learns of every write, whoever made it and through whatever reference to the list.

py::handle list_type() { return py::handle(reinterpret_cast<PyObject *>(&PyList_Type)); }

// The count of `list` (0 before its first counted write; a value that is no plain int, which only
// code writing `_changes` itself can leave, counts as -1, which no rebuild records).
py::object change_count(py::handle list) {
    py::object n = get_attr(list, LV_NAME("_changes"), py::int_(0));
    return PyLong_CheckExact(n.ptr()) ? n : py::object(py::int_(-1));
}

void count_change(py::handle list) {
    py::object n = change_count(list);
    list.attr(LV_NAME("_changes")) = n.equal(py::int_(-1)) ? py::int_(1) : n + py::int_(1);
}

// list.<name>(self, *args, **kwargs), counted before and after: a rebuild that the write itself
// runs (through a comparison, a sort key) sees a count that moves again once the write is done.
py::object counted_write(py::handle self, const char *name, py::tuple args,
                         py::dict kwargs = py::dict()) {
    count_change(self);
    py::object result;
    try {
        result = list_type().attr(name)(self, *args, **kwargs);
    } catch (...) {
        count_change(self);
        throw;
    }
    count_change(self);
    return result;
}

void sl_init(py::object self, py::object iterable) {
    counted_write(self, "__init__", py::make_tuple(iterable));
}
py::object sl_setitem(py::object self, py::object index, py::object value) {
    return counted_write(self, "__setitem__", py::make_tuple(index, value));
}
py::object sl_delitem(py::object self, py::object index) {
    return counted_write(self, "__delitem__", py::make_tuple(index));
}
py::object sl_insert(py::object self, py::object index, py::object value) {
    return counted_write(self, "insert", py::make_tuple(index, value));
}
py::object sl_pop(py::object self, py::object index) {
    return counted_write(self, "pop", py::make_tuple(index));
}
py::object sl_remove(py::object self, py::object value) {
    return counted_write(self, "remove", py::make_tuple(value));
}
py::object sl_clear(py::object self) { return counted_write(self, "clear", py::tuple()); }
py::object sl_reverse(py::object self) { return counted_write(self, "reverse", py::tuple()); }
py::object sl_sort(py::object self, py::object key, py::object reverse) {
    py::dict kwargs;
    kwargs["key"] = key;
    kwargs["reverse"] = reverse;
    return counted_write(self, "sort", py::tuple(), kwargs);
}
py::object sl_imul(py::object self, py::object n) {
    return counted_write(self, "__imul__", py::make_tuple(n));
}

py::object new_string_list() { return objects()._ListBoxList.get()(); }

// The list of strings of `items` when it is the list box's own strings object (made by the list
// box, for it) holding a list of its own kind; null otherwise (the rows are then compared with
// whatever `Strings` gives, one by one).
py::object own_strings(py::handle listbox, py::handle items) {
    if (Py_TYPE(items.ptr()) != reinterpret_cast<PyTypeObject *>(objects()._ListBoxStrings.ptr()) ||
        get_attr(items, LV_NAME("_owner"), py::none()).ptr() != listbox.ptr()) {
        return py::object();
    }
    py::object strings = get_attr(items, LV_NAME("_items"), py::none());
    return Py_TYPE(strings.ptr()) ==
                   reinterpret_cast<PyTypeObject *>(objects()._ListBoxList.ptr())
               ? strings
               : py::object();
}

Py_ssize_t strings_count(py::handle listbox) {
    py::object items = listbox.attr("Items");
    py::object own = own_strings(listbox, items);
    return static_cast<Py_ssize_t>(py::len(own ? own : items.attr("Strings")));
}

// ---------------------------------------------------------------------------------------------
// The list box's strings: a TStrings over a counting list that keeps the selection on its string.
// Deleting a row above the selected one moves the selection up with it; deleting the selected
// row or clearing the list leaves nothing selected. The rebuild that follows then highlights the
// right row.

void items_init(py::object self, py::object owner, py::object on_change) {
    objects().TStrings.get().attr("__init__")(self, owner, on_change);
    store(self, LV_NAME("_items"), new_string_list());
}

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
    store(self, LV_NAME("_items"), new_string_list());
    call_method(self, LV_NAME("_update_behavior"));
}

// ---------------------------------------------------------------------------------------------
// TListBox

// A click on a row calls handler() only; onMouseDown and onMouseUp are never called (any callable).
const Event kOnClick("onClick", {}, {kNoArgs});
const Event kOnMouseDown("onMouseDown", {}, {});
const Event kOnMouseUp("onMouseUp", {}, {});

void listbox_init(py::object self, py::object parent) {
    component_init(self, parent);
    store(self, "onClick", py::none());
    store(self, "onMouseDown", py::none());
    store(self, "onMouseUp", py::none());
    store(self, "_selected_index", -1);
    store(self, "_item_height", 0);
    store(self, "_select_color", "#3b82f6");
    store(self, "_select_text_color", "white");
    in_container(self, [&] {
        py::object area = ui().attr("scroll_area")();
        area.attr("classes")("border border-gray-300 bg-white rounded");
        store(self, "ui", area);
        with_context(area, [&] {
            py::object list = ui().attr("list")();
            list.attr("classes")("w-full p-0 gap-0");
            store(self, "list_container", list);
        });
    });
    store(self, "Items", objects()._ListBoxStrings.get()(self, self.attr("_refresh_items")));
    call_method(self, LV_NAME("_bind_events"));
    apply_style(self);
    call_method(self, LV_NAME("_refresh_items"));
}

// The children of the list box's list element (null when they cannot be read as a list).
py::object row_elements(py::handle listbox) {
    py::object list = get_attr(listbox, "list_container", py::none());
    py::object slot = get_attr(list, "default_slot", py::none());
    py::object children = get_attr(slot, "children", py::none());
    return PyList_Check(children.ptr()) ? children : py::object();
}

// The position of `element` among `children` (a list), -1 when it is none of them. `hint` is
// looked at first.
Py_ssize_t position_of(py::handle children, py::handle element, Py_ssize_t hint) {
    Py_ssize_t n = PyList_GET_SIZE(children.ptr());
    if (hint >= 0 && hint < n && PyList_GET_ITEM(children.ptr(), hint) == element.ptr()) return hint;
    for (Py_ssize_t i = 0; i < n; ++i) {
        if (PyList_GET_ITEM(children.ptr(), i) == element.ptr()) return i;
    }
    return -1;
}

// The click handler of one row. A row stays on the page when strings above it come or go, so the
// index is the row's place at the time of the click; the one bound in when the row was built
// stands only when the row cannot be found.
void row_click(py::object listbox, py::object index, py::object e) {
    py::object at = index;
    py::object sender = get_attr(e, "sender", py::none());
    py::object children = row_elements(listbox);
    if (children && !sender.is_none()) {
        Py_ssize_t hint = PyLong_CheckExact(index.ptr()) ? PyLong_AsSsize_t(index.ptr()) : -1;
        if (hint == -1 && PyErr_Occurred()) PyErr_Clear();
        Py_ssize_t pos = position_of(children, sender, hint);
        if (pos >= 0) at = py::int_(pos);
    }
    listbox.attr("_on_item_click")(at);
}

// One row as the list box keeps it in `_rows`: a (row, string, style) tuple.
bool is_entry(PyObject *entry) {
    return PyTuple_CheckExact(entry) && PyTuple_GET_SIZE(entry) == 3;
}

// The rows of the last rebuild, as the list box keeps them in `_rows`, when they are the list
// element's children, one entry each, in order: a copy of the list's own storage, made of the
// entries checked (what the rebuild calls may change `_rows` itself). An empty list otherwise.
py::list kept_rows(py::handle rows, py::handle children) {
    if (!PyList_Check(rows.ptr()) || !PyList_Check(children.ptr())) return py::list();
    Py_ssize_t n = PyList_GET_SIZE(rows.ptr());
    if (PyList_GET_SIZE(children.ptr()) != n) return py::list();
    py::list copy = py::reinterpret_steal<py::list>(PyList_GetSlice(rows.ptr(), 0, n));
    if (!copy) throw py::error_already_set();
    // the copy's length: nothing has run since it was taken
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(copy.ptr()); ++i) {
        PyObject *entry = PyList_GET_ITEM(copy.ptr(), i);
        if (!is_entry(entry) || i >= PyList_GET_SIZE(children.ptr()) ||
            PyTuple_GET_ITEM(entry, 0) != PyList_GET_ITEM(children.ptr(), i) ||
            !PyUnicode_CheckExact(PyTuple_GET_ITEM(entry, 2))) {
            return py::list();
        }
    }
    return copy;
}

// A row can stay when it shows the same text. Only plain strings are compared (no code runs):
// any other value is shown by its text, which may have changed since.
bool row_text_unchanged(PyObject *entry, PyObject *s) {
    if (!is_entry(entry)) return false;
    PyObject *shown = PyTuple_GET_ITEM(entry, 1);
    if (!PyUnicode_CheckExact(shown) || !PyUnicode_CheckExact(s)) return false;
    if (shown == s) return true;
    int r = PyUnicode_Compare(shown, s);
    if (r == -1 && PyErr_Occurred()) throw py::error_already_set();
    return r == 0;
}

bool same_text(PyObject *a, py::handle b) {
    if (!PyUnicode_CheckExact(a) || !PyUnicode_CheckExact(b.ptr())) return false;
    int r = PyUnicode_Compare(a, b.ptr());
    if (r == -1 && PyErr_Occurred()) throw py::error_already_set();
    return r == 0;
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
// looking at the rows before it: the rows (`_rows`), the list of strings they show and its change
// count then, the list element's children, their number, the two row styles and the selected
// position (-1: none). A record is kept only when every row shows a plain string of the list
// box's own list (any other value is shown by its text, which can change while the list stays
// the same) and the rebuild ended with the rows showing the list as it was then.
enum ShownField : Py_ssize_t {
    kRows, kStrings, kChanges, kChildren, kCount, kPlainStyle, kSelectedStyle, kSelectedAt,
    kShownFields
};

bool is_record(py::handle shown) {
    return PyTuple_CheckExact(shown.ptr()) && PyTuple_GET_SIZE(shown.ptr()) == kShownFields;
}

// The number of rows of the last rebuild that stand as they are, when nothing has changed since
// but strings appended to the list: the rows are the ones of the record, still the list
// element's only children; the list of strings is the record's, with the same change count and
// no shorter than the rows; the row styles and the selected position are the same. Otherwise -1,
// and the rows are compared one by one.
Py_ssize_t rows_standing(py::handle shown, py::handle rows, py::handle strings,
                         py::handle changes, py::handle children, py::handle plain_style,
                         py::handle selected_style, Py_ssize_t selected_at) {
    if (!is_record(shown)) return -1;
    PyObject *rec = shown.ptr();
    if (PyTuple_GET_ITEM(rec, kStrings) != strings.ptr() ||
        PyTuple_GET_ITEM(rec, kRows) != rows.ptr() ||
        PyTuple_GET_ITEM(rec, kChildren) != children.ptr() || !PyList_Check(strings.ptr()) ||
        !PyList_CheckExact(rows.ptr()) || !PyList_CheckExact(children.ptr())) {
        return -1;
    }
    PyObject *count = PyTuple_GET_ITEM(rec, kCount), *sel = PyTuple_GET_ITEM(rec, kSelectedAt);
    PyObject *had = PyTuple_GET_ITEM(rec, kChanges);
    if (!PyLong_CheckExact(count) || !PyLong_CheckExact(sel) || !PyLong_CheckExact(had) ||
        !PyLong_CheckExact(changes.ptr())) {
        return -1;
    }
    int same = PyObject_RichCompareBool(had, changes.ptr(), Py_EQ);  // two ints: no code runs
    if (same < 0) throw py::error_already_set();
    Py_ssize_t n = PyLong_AsSsize_t(count), was_selected = PyLong_AsSsize_t(sel);
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return -1;
    }
    if (!same || n < 0 || PyList_GET_SIZE(rows.ptr()) != n ||
        PyList_GET_SIZE(children.ptr()) != n || PyList_GET_SIZE(strings.ptr()) < n ||
        was_selected != selected_at) {
        return -1;
    }
    if (n > 0) {
        // the last row is the list element's last child; the first and the last row show the
        // very strings of the list (a write that went around the list's own methods, as
        // list.__setitem__(strings, ...) does, is seen here when it touched either end)
        PyObject *first = PyList_GET_ITEM(rows.ptr(), 0), *last = PyList_GET_ITEM(rows.ptr(), n - 1);
        if (!is_entry(first) || !is_entry(last) ||
            PyTuple_GET_ITEM(last, 0) != PyList_GET_ITEM(children.ptr(), n - 1) ||
            PyTuple_GET_ITEM(first, 1) != PyList_GET_ITEM(strings.ptr(), 0) ||
            PyTuple_GET_ITEM(last, 1) != PyList_GET_ITEM(strings.ptr(), n - 1)) {
            return -1;
        }
    }
    if (!same_text(PyTuple_GET_ITEM(rec, kPlainStyle), plain_style) ||
        !same_text(PyTuple_GET_ITEM(rec, kSelectedStyle), selected_style)) {
        return -1;
    }
    return n;
}

// A tuple of the items of `strings` from `from` on: of a list, from its storage (its own length);
// of anything else, as its iteration gives them.
py::tuple strings_tuple(py::handle strings, Py_ssize_t from) {
    PyObject *t;
    if (PyList_Check(strings.ptr())) {
        py::object part = py::reinterpret_steal<py::object>(
            PyList_GetSlice(strings.ptr(), from, PyList_GET_SIZE(strings.ptr())));
        if (!part) throw py::error_already_set();
        t = PyList_AsTuple(part.ptr());
    } else {
        t = PySequence_Tuple(strings.ptr());
    }
    if (!t) throw py::error_already_set();
    return py::reinterpret_steal<py::tuple>(t);
}

// Whether two tuples hold the same objects, in the same order.
bool same_items(py::handle a, py::handle b) {
    Py_ssize_t n = PyTuple_GET_SIZE(a.ptr());
    if (PyTuple_GET_SIZE(b.ptr()) != n) return false;
    for (Py_ssize_t i = 0; i < n; ++i) {
        if (PyTuple_GET_ITEM(a.ptr(), i) != PyTuple_GET_ITEM(b.ptr(), i)) return false;
    }
    return true;
}

// The font part of every row's style.
std::string row_font(py::handle self) { return " " + font_css(self, false) + ";"; }

// Removes `row` from the list element when it still is one of its children (the framework
// refuses to remove what is gone already).
void remove_row(py::handle list, py::handle row, Py_ssize_t hint) {
    py::object children = list.attr("default_slot").attr("children");
    if (!PyList_Check(children.ptr()) || position_of(children, row, hint) < 0) return;
    list.attr("remove")(row);
}

// Puts `row` at `pos` among the list element's children, unless it is there already or no
// longer one of them (taken away meanwhile: the rebuild then ends unsettled and runs again).
void place_row(py::handle list, py::handle row, Py_ssize_t pos) {
    py::object children = list.attr("default_slot").attr("children");
    if (!PyList_Check(children.ptr())) return;
    Py_ssize_t n = PyList_GET_SIZE(children.ptr());
    // a new row is built at the end
    Py_ssize_t at = n > 0 && PyList_GET_ITEM(children.ptr(), n - 1) == row.ptr()
                        ? n - 1
                        : position_of(children, row, pos);
    if (at < 0 || at == pos) return;
    row.attr("move")(py::arg("target_index") = pos);
}

// One rebuild: the rows show the strings with the selection, the row height, the selection
// colours and the font as they are now. When only strings have been appended since the last
// rebuild, the rows for them are built and nothing else is looked at (an Add costs the same at
// any length). Otherwise the rows of the last rebuild that show the same text at the start and
// at the end of the list stay, given the new style where it differs, and the rows between are
// replaced, so the list ends up row for row as if it had been cleared and built anew. A row that
// stays keeps the keyboard focus: after a click on a row, and after strings above or below it
// came or went, the list box still hears the keys.
//
// Returns whether the rows showed the strings as they are when it ends: code that runs during a
// rebuild (the framework's, and the application's through its values, finalizers and callbacks)
// may change them, and the caller rebuilds again then.
bool rebuild(py::object self) {
    py::object shown = get_attr(self, LV_NAME("_shown"), py::none());
    store(self, LV_NAME("_shown"), py::none());  // no record until this rebuild has ended well
    py::object list = self.attr("list_container");
    py::object items = self.attr("Items");
    py::object own = own_strings(self, items);
    // a list that is not the list box's own is taken once, as its iteration gives it
    py::tuple taken = own ? py::tuple() : strings_tuple(py::object(items.attr("Strings")), 0);

    // Everything taken from the list box's settings is worked out before any row goes, so that
    // a setting that cannot be used leaves the rows on the page as they were.
    py::object selected = self.attr("_selected_index");
    py::object height = self.attr("_item_height");
    bool plain_selection = PyLong_CheckExact(selected.ptr());
    Py_ssize_t selected_at = -1;
    if (plain_selection) {
        int overflow = 0;
        long long v = PyLong_AsLongLongAndOverflow(selected.ptr(), &overflow);
        if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
        selected_at = overflow || v < 0 ? -1 : static_cast<Py_ssize_t>(v);
    }
    py::str plain_style(""), selected_style("");
    bool styled = false;
    auto make_styles = [&] {
        std::string h = height > py::int_(0)
                            ? "height: " + text(height) + "px; min-height: " + text(height) + "px;"
                            : "min-height: 2em;";
        std::string font = row_font(self);
        std::string sel_bg = "background-color: " + text(self.attr("_select_color")) + " !important;";
        std::string sel_fg = "color: " + text(self.attr("_select_text_color")) + " !important;";
        plain_style = py::str("background-color: transparent; color: inherit; " + h + font);
        selected_style = py::str(sel_bg + " " + sel_fg + " " + h + font);
        styled = true;
    };
    // a list without strings needs no row style (a setting that cannot be used fails only
    // once there is a row)
    if ((own ? PyList_GET_SIZE(own.ptr()) : PyTuple_GET_SIZE(taken.ptr())) > 0) make_styles();

    py::object changes = own ? change_count(own) : py::object();
    py::object children = list.attr("default_slot").attr("children");
    py::object last_rows = get_attr(self, LV_NAME("_rows"), py::none());
    Py_ssize_t standing = own && plain_selection && styled
                              ? rows_standing(shown, last_rows, own, changes, children,
                                              plain_style, selected_style, selected_at)
                              : -1;
    shown = py::object();
    // the strings the rows show from position `base` on, held while the rows are built
    Py_ssize_t base = standing >= 0 ? standing : 0;
    py::tuple strings = own ? strings_tuple(own, base) : taken;
    Py_ssize_t n = PyTuple_GET_SIZE(strings.ptr());  // rows from `base` on
    if (n > 0 && !styled) make_styles();
    // which of these rows are selected (a selection that is no plain int compares as it likes)
    std::vector<char> is_selected(static_cast<size_t>(n), 0);
    for (Py_ssize_t i = 0; i < n; ++i) {
        is_selected[i] = plain_selection ? base + i == selected_at
                                         : py::int_(base + i).equal(selected);
    }
    auto style_at = [&](Py_ssize_t i) -> py::handle {
        return is_selected[i] ? selected_style : plain_style;
    };
    bool plain_texts = true;
    for (py::handle s : strings) plain_texts = plain_texts && PyUnicode_CheckExact(s.ptr());

    // the entries of the rows as this rebuild leaves them (private: nobody else holds this list)
    py::list rows;
    try {
        if (standing >= 0) {
            // only appended strings: their rows go at the end
            with_context(list, [&] {
                for (Py_ssize_t i = 0; i < n; ++i) {
                    py::handle s = PyTuple_GET_ITEM(strings.ptr(), i);
                    py::object row = build_row(self, s, py::int_(base + i), style_at(i));
                    rows.append(py::make_tuple(row, s, style_at(i)));
                }
            });
        } else {
            py::list kept = kept_rows(last_rows, children);
            Py_ssize_t m = PyList_GET_SIZE(kept.ptr());
            if (m == 0 && PyList_Check(children.ptr()) && PyList_GET_SIZE(children.ptr()) > 0) {
                list.attr("clear")();  // unknown rows: start afresh
            }
            // the rows that show the same text at the start and at the end stay
            Py_ssize_t p = 0, q = 0;
            while (p < m && p < n &&
                   row_text_unchanged(PyList_GET_ITEM(kept.ptr(), p), PyTuple_GET_ITEM(strings.ptr(), p))) {
                ++p;
            }
            while (q < m - p && q < n - p &&
                   row_text_unchanged(PyList_GET_ITEM(kept.ptr(), m - 1 - q),
                                      PyTuple_GET_ITEM(strings.ptr(), n - 1 - q))) {
                ++q;
            }
            // the rows that stay, restyled where their style differs; the entry names the string
            // the row now stands for (the same text)
            auto keep = [&](Py_ssize_t from, Py_ssize_t at) {
                py::tuple entry = py::reinterpret_borrow<py::tuple>(PyList_GET_ITEM(kept.ptr(), from));
                py::handle style = style_at(at);
                py::handle s = PyTuple_GET_ITEM(strings.ptr(), at);
                bool restyle = !same_text(PyTuple_GET_ITEM(entry.ptr(), 2), style);
                if (restyle || PyTuple_GET_ITEM(entry.ptr(), 1) != s.ptr()) {
                    py::object row = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(entry.ptr(), 0));
                    if (restyle) row.attr("style")(py::arg("replace") = style);
                    entry = py::make_tuple(row, s, restyle ? style : py::handle(PyTuple_GET_ITEM(entry.ptr(), 2)));
                }
                rows.append(entry);
            };
            auto drop = [&](Py_ssize_t from, Py_ssize_t at) {
                py::object old_row = py::reinterpret_borrow<py::object>(
                    PyTuple_GET_ITEM(PyList_GET_ITEM(kept.ptr(), from), 0));
                remove_row(list, old_row, at);
            };
            // a new row for the string at `at`, put in its place
            auto add = [&](Py_ssize_t at) {
                py::handle s = PyTuple_GET_ITEM(strings.ptr(), at);
                py::object row;
                with_context(list, [&] { row = build_row(self, s, py::int_(at), style_at(at)); });
                place_row(list, row, at);
                rows.append(py::make_tuple(row, s, style_at(at)));
            };
            for (Py_ssize_t i = 0; i < p; ++i) keep(i, i);
            // between them, row by row: a row that shows the same text at the same place stays
            Py_ssize_t old_mid = m - p - q, new_mid = n - p - q;
            Py_ssize_t both = old_mid < new_mid ? old_mid : new_mid;
            for (Py_ssize_t i = p; i < p + both; ++i) {
                if (row_text_unchanged(PyList_GET_ITEM(kept.ptr(), i), PyTuple_GET_ITEM(strings.ptr(), i))) {
                    keep(i, i);
                } else {
                    drop(i, i);
                    add(i);
                }
            }
            for (Py_ssize_t i = p + both; i < p + old_mid; ++i) drop(i, p + both);
            for (Py_ssize_t i = p + both; i < p + new_mid; ++i) add(i);
            for (Py_ssize_t i = n - q; i < n; ++i) keep(m - (n - i), i);
        }
    } catch (...) {
        // the rows on the page are not known now: the next rebuild builds them all anew
        store(self, "_rows", py::none());
        throw;
    }

    // what the rows now are: all of them (a new list), or the ones before `base` and the new ones
    Py_ssize_t total = base + n;
    py::object published = rows;
    if (standing >= 0) {
        py::object now_rows = get_attr(self, LV_NAME("_rows"), py::none());
        if (now_rows.ptr() == last_rows.ptr() && PyList_CheckExact(now_rows.ptr()) &&
            PyList_GET_SIZE(now_rows.ptr()) == base) {
            if (PyList_SetSlice(now_rows.ptr(), base, base, rows.ptr()) < 0) {
                throw py::error_already_set();
            }
            published = now_rows;
        } else {
            published = py::none();  // changed meanwhile: the next rebuild builds every row anew
        }
    }
    store(self, "_rows", published);

    // Did the rows end up showing the strings as they are now? The list element holds the rows
    // alone, in order, and the strings are those shown.
    py::object now_children = list.attr("default_slot").attr("children");
    bool stable = PyList_Check(now_children.ptr()) && PyList_GET_SIZE(now_children.ptr()) == total;
    Py_ssize_t from = standing >= 0 ? base : 0;
    for (Py_ssize_t i = from; stable && i < total; ++i) {
        stable = PyTuple_GET_ITEM(PyList_GET_ITEM(rows.ptr(), i - from), 0) ==
                 PyList_GET_ITEM(now_children.ptr(), i);
    }
    py::object items_now = self.attr("Items");
    if (!stable) {
    } else if (own) {
        py::object own_now = own_strings(self, items_now);
        stable = own_now.ptr() == own.ptr() && PyList_GET_SIZE(own.ptr()) == total &&
                 change_count(own).equal(changes);
    } else {
        stable = items_now.ptr() == items.ptr() &&
                 same_items(strings_tuple(py::object(items.attr("Strings")), 0), taken);
    }
    if (stable && own && plain_selection && plain_texts && !published.is_none()) {
        self.attr(LV_NAME("_shown")) =
            py::make_tuple(published, own, changes, now_children, py::int_(total), plain_style,
                           selected_style, py::int_(selected_at));
    }
    return stable;
}

// The rebuilds running now, one entry per list box: whether another rebuild was asked for while
// it ran. The list box is held by the call that runs its rebuild.
struct Running {
    PyObject *box;
    bool again;
};
std::vector<Running> &running() {
    static std::vector<Running> r;
    return r;
}

// A rebuild asked for while one of the same list box runs (by code that the rebuild runs, or by
// another thread) happens after it, within the same call: the rebuilds never interleave. The
// list box rebuilds until its rows show the strings as they are, at most a few times: code that
// changes the list at every rebuild leaves the rows of the last one.
constexpr int kMaxRebuilds = 8;

void listbox_refresh_items(py::object self) {
    for (Running &r : running()) {
        if (r.box == self.ptr()) {
            r.again = true;
            return;
        }
    }
    running().push_back({self.ptr(), false});
    struct Done {
        PyObject *box;
        ~Done() {
            auto &v = running();
            for (size_t i = v.size(); i-- > 0;) {
                if (v[i].box == box) {
                    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
    } done{self.ptr()};
    auto asked_again = [&] {
        for (Running &r : running()) {
            if (r.box == self.ptr()) {
                bool again = r.again;
                r.again = false;
                return again;
            }
        }
        return false;
    };
    for (int round = 1;; ++round) {
        bool stable = rebuild(self);
        bool again = asked_again();
        if ((stable && !again) || round == kMaxRebuilds) break;
    }
    if (truthy(get_attr(self, "ui", py::none()))) self.attr("ui").attr("update")();
}

void listbox_on_item_click(py::object self, py::object index) {
    if (!event_heard(self, WhenDisabled::Dropped)) return;
    store(self, "_selected_index", index);
    call_method(self, LV_NAME("_refresh_items"));
    fire_event(self, kOnClick, WhenDisabled::Heard, {});  // (the enabled test is above)
}

void listbox_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::handle());
    if (!el.ptr()) return;
    py::object height = self.attr("_height");
    py::object width = self.attr("_width");
    py::object h = parse_size(self, truthy(height) ? height : py::int_(150));
    py::object w = parse_size(self, truthy(width) ? width : py::int_(200));
    std::string own = "height: " + text(h) + "; width: " + text(w) + ";";
    // the list box always has a height (150 px unless given one)
    std::string keep = keep_height_css(self);
    if (!keep.empty()) own += " " + keep + ";";
    style_with_base(self, el, own);
    // Rows built with another font take the new one (the rows carry the font themselves).
    py::object rows = get_attr(self, LV_NAME("_rows"), py::none());
    if (!PyList_Check(rows.ptr()) || PyList_GET_SIZE(rows.ptr()) == 0) return;
    py::object first = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(rows.ptr(), 0));
    py::str font(row_font(self));
    bool same_font = is_entry(first.ptr()) && PyUnicode_CheckExact(PyTuple_GET_ITEM(first.ptr(), 2));
    if (same_font) {
        Py_ssize_t r = PyUnicode_Tailmatch(PyTuple_GET_ITEM(first.ptr(), 2), font.ptr(), 0,
                                           PY_SSIZE_T_MAX, 1);
        if (r < 0) throw py::error_already_set();
        same_font = r == 1;
    }
    if (!same_font) call_method(self, LV_NAME("_refresh_items"));
}

void listbox_bind_events(py::object self) {
    objects().TComponent.get().attr("_bind_events")(self);
    bind_event(self, "mouseup", "onMouseKeyUp");  // a second time each
    bind_event(self, "mousedown", "onMouseKeyDown");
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
    store(self, "_selected_index", index);
    call_method(self, LV_NAME("_refresh_items"));
}

// A number of pixels (0 or less: rows fit their text), checked when it is given rather than at
// the next rebuild, which may come much later (the next Add).
py::object check_item_height(py::handle self, const char *name, py::handle value) {
    require_number(value, member_name(self, name), "a number of pixels");
    return py::reinterpret_borrow<py::object>(value);
}

py::object listbox_get_count(py::object self) { return py::int_(strings_count(self)); }

}  // namespace

void define_TListBox() {
    objects()._listbox_row_click.set(function("_listbox_row_click", &row_click, py::arg("listbox"),
                                           py::arg("index"), py::arg("e")));
    ClassBuilder("_ListBoxList", bases_of({list_type()}))
        .init(&sl_init, py::arg_v("iterable", py::tuple()))
        .def("__setitem__", &sl_setitem, py::arg("index"), py::arg("value"))
        .def("__delitem__", &sl_delitem, py::arg("index"))
        .def("insert", &sl_insert, py::arg("index"), py::arg("object"))
        .def("pop", &sl_pop, py::arg_v("index", -1))
        .def("remove", &sl_remove, py::arg("value"))
        .def("clear", &sl_clear)
        .def("reverse", &sl_reverse)
        .def("sort", &sl_sort, py::arg_v("key", py::none()), py::arg_v("reverse", false))
        .def("__imul__", &sl_imul, py::arg("value"))
        .build_nested(objects()._ListBoxList);
    ClassBuilder("_ListBoxStrings", bases_of({objects().TStrings}))
        .init(&items_init, py::arg("owner"), py::arg("on_change_callback"))
        .def("Delete", &items_delete, py::arg("index"))
        .def("Clear", &items_clear)
        .build_nested(objects()._ListBoxStrings);
    ClassBuilder("TListBox", bases_of({objects().TComponent}))
        .init(&listbox_init, py::arg_v("parent", py::none()))
        .def("_apply_visual_style", &listbox_apply_visual_style)
        .def("_refresh_items", &listbox_refresh_items)
        .def("_on_item_click", &listbox_on_item_click, py::arg("index"))
        .def("_bind_events", &listbox_bind_events)
        // not a field: an index out of range is ignored, and the getter gives -1 for a selection
        // it cannot read
        .prop("ItemIndex", &listbox_get_item_index, &listbox_set_item_index, "index")
        .field("ItemHeight", "_item_height", Then::call("_refresh_items"), &check_item_height)
        .field("SelectColor", "_select_color", Then::call("_refresh_items"), &check_css_value)
        .field("SelectTextColor", "_select_text_color", Then::call("_refresh_items"), &check_css_value)
        .prop_ro("Count", &listbox_get_count)
        .handler(kOnClick)
        .handler(kOnMouseDown)
        .handler(kOnMouseUp)
        .build(objects().TListBox);
}

}  // namespace lv::core
