// TComboBox (drop-down over a list of option values) and TStringGrid (read-only table).
#include "../core.hpp"

namespace lv::core {
namespace {

// ---------------------------------------------------------------------------------------------
// TComboBox

void combo_init(py::object self, py::object parent, py::object items) {
    // the select element takes a list of values (or a mapping of values to labels)
    if (truthy(items) && !py::isinstance<py::list>(items) && !py::isinstance<py::dict>(items)) {
        wrong_type(member_name(self, "__init__() argument 'items'"),
                   "a list of option values or None", items);
    }
    component_init(self, parent);
    // A fresh list for every box without items: two boxes never share their options.
    if (!truthy(items)) items = py::list();
    store(self, "onChange", py::none());
    in_container(self, [&] {
        py::object el = ui().attr("select")(
            items, py::arg("on_change") = method_listener(self, LV_NAME("_on_change")));
        el.attr(LV_NAME("classes"))(LV_NAME("w-full mirk-field"));
        filter_browser_values(el, listener(objects()._browser_choice.get(), el));
        store(self, "ui", el);
        el.attr("props")("outlined dense");
    });
    apply_style(self);
}

// The browser reports the chosen option as {"value": its position, "label": ...}, or None once
// the choice is cleared; a text only where the select takes new values. Anything else (a
// position no option has, another type) is not taken.
py::object browser_choice(py::object element, py::object e) {
    py::object v = browser_args(e);
    bool ok = v.is_none();
    if (py::isinstance<py::dict>(v)) {
        py::object pos = dict_item(v, "value");  // null when missing
        ok = pos && browser_index(pos, py::len(element.attr("options")));
    } else if (py::isinstance<py::str>(v)) {
        ok = element.attr("props").contains(py::str("new-value-mode"));
    } else if (py::isinstance<py::list>(v)) {
        ok = truthy(element.attr("multiple"));  // a select of several options: its own rules
    }
    return browser_value(element, e, ok);
}

// handler(Sender) or handler()
const Event kOnChange("onChange", {"Sender"}, {kArg0, kNoArgs});

void combo_on_change(py::object self, py::object /*e*/) {
    fire_event(self, kOnChange, WhenDisabled::Dropped, {self});
}

// The option values in their order: the list itself, or the keys of a mapping of values to labels.
py::object option_values(py::handle el) {
    py::object options = el.attr("options");
    if (py::isinstance<py::dict>(options)) return snapshot(options);
    return options;
}

py::object combo_get_item_index(py::object self) {
    py::object el = self.attr("ui");
    try {
        return option_values(el).attr("index")(el.attr("value"));
    } catch (py::error_already_set &err) {
        if (!err.matches(PyExc_ValueError)) throw;
        return py::int_(-1);
    }
}

void combo_set_item_index(py::object self, py::object index) {
    require_index(index, member_name(self, "ItemIndex"));
    py::object el = self.attr("ui");
    py::object options = option_values(el);
    if (!index_in_range(index, py::len(options))) return;
    el.attr("value") = options[index];
}

// ---------------------------------------------------------------------------------------------
// TStringGrid

// The column names: a sequence of texts (numbers are shown as well). Anything else (a single
// text, a list of column records) is refused before anything is built. Returns the names checked.
bool is_column_name(py::handle name) {
    return py::isinstance<py::str>(name) || py::isinstance<py::int_>(name) ||
           py::isinstance<py::float_>(name);
}
bool is_row(py::handle row) { return py::isinstance<py::dict>(row); }

py::list checked_columns(py::handle self, py::handle columns) {
    return require_list_of(columns, member_name(self, "__init__() argument 'columns'"),
                           "a list of column names (texts) or None", &is_column_name);
}

void grid_init(py::object self, py::object parent, py::object columns) {
    // the grid is built from the very names checked, whatever happens to the caller's list meanwhile
    py::list names = truthy(columns) ? checked_columns(self, columns) : py::list();
    component_init(self, parent);
    in_container(self, [&] {
        py::list records;
        for (py::handle name : names) {
            py::dict col;
            col["name"] = name;
            col["label"] = name;
            col["field"] = name;
            col["align"] = "left";
            records.append(col);
        }
        py::object el = ui().attr("table")(py::arg("columns") = records, py::arg("rows") = py::list());
        el.attr(LV_NAME("classes"))(LV_NAME("w-full mirk-string-grid"));
        store(self, "ui", el);
    });
    apply_style(self);
}

void grid_set_data(py::object self, py::object rows) {
    // the table keeps its own list of the very rows checked, whatever happens to the caller's list
    py::list held = require_list_of(rows, member_name(self, "set_data() argument 'rows'"),
                                    "a list of dicts keyed by column name", &is_row);
    py::object el = self.attr("ui");
    el.attr("rows") = held;  // the rows checked, not a list that may read differently later
    el.attr("update")();
}

void grid_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::handle());
    if (!el.ptr()) return;
    // The stored font size goes in as it is (not through the size rule) and wins by !important;
    // the page style sheet passes it on to the cells and headers. A shown grid keeps the
    // framework's flex column (in the place of the base routine's "display: block"), in which
    // the rows scroll within the grid's Height.
    std::string own = "font-size: " + text(self.attr("_font_size")) + "px !important;";
    if (truthy(self.attr(LV_NAME("_visible")))) own += " display: flex;";
    style_with_base(self, el, own);
}

}  // namespace

void define_TComboBox() {
    objects()._browser_choice.set(
        function("_browser_choice", &browser_choice, py::arg("element"), py::arg("e")));
    ClassBuilder("TComboBox", bases_of({objects().TComponent}))
        .init(&combo_init, py::arg_v("parent", py::none()), py::arg_v("items", py::none()))
        .def("_apply_visual_style", &field_apply_visual_style)
        .def("_on_change", &combo_on_change, py::arg("e"))
        // not a field: the index is the position of the element's value among its options
        .prop("ItemIndex", &combo_get_item_index, &combo_set_item_index, "index")
        .handler(kOnChange)
        .build();
}

void define_TStringGrid() {
    ClassBuilder("TStringGrid", bases_of({objects().TComponent}))
        .init(&grid_init, py::arg_v("parent", py::none()), py::arg_v("columns", py::none()))
        .def("set_data", &grid_set_data, py::arg("rows"))
        .def("_apply_visual_style", &grid_apply_visual_style)
        .build();
}

}  // namespace lv::core
