// Text controls: TLabel (static text with a click event), TEdit (single-line input) and TMemo
// (multi-line input with its lines as a TStrings list).
#include "../core.hpp"

namespace lv::core {
namespace {

// ---------------------------------------------------------------------------------------------
// TLabel

// handler(Sender) or handler()
const Event kLabelClick("onClick", {"Sender"}, {kArg0, kNoArgs});

void label_init(py::object self, py::object parent, py::object caption, py::object on_click) {
    (void)decide_handler_form(self, kLabelClick, on_click, "__init__() argument 'onClick'");
    component_init(self, parent);
    store(self, LV_NAME("_caption"), caption);
    store(self, LV_NAME("onClick"), on_click);
    in_container(self, [&] {
        py::object el = ui().attr(LV_NAME("label"))(self.attr(LV_NAME("_caption")));
        store(self, LV_NAME("ui"), el);
        el.attr(LV_NAME("on"))(LV_NAME("click"), method_listener(self, LV_NAME("_handle_click")));
        el.attr(LV_NAME("classes"))(LV_NAME("cursor-pointer"));
    });
    apply_style(self);
}

// Heard while disabled too: a disabled label's look keeps pointer events away.
void label_handle_click(py::object self, py::object /*e*/) {
    fire_event(self, kLabelClick, WhenDisabled::Heard, {self});
}

// ---------------------------------------------------------------------------------------------
// TEdit

// handler(Sender) only: no fallback
const Event kEditChange("onChange", {"Sender"}, {kArg0});

void edit_init(py::object self, py::object parent, py::object text_value) {
    component_init(self, parent);
    store(self, LV_NAME("_text"), text_value);
    store(self, LV_NAME("onChange"), py::none());
    in_container(self, [&] {
        py::object el = ui().attr(LV_NAME("input"))(py::arg("value") = self.attr(LV_NAME("_text")));
        take_browser_text(el);
        store(self, LV_NAME("ui"), el.attr(LV_NAME("classes"))(LV_NAME("w-full mirk-field")));
    });
    apply_style(self);
    self.attr(LV_NAME("ui")).attr(LV_NAME("value")) = self.attr(LV_NAME("_text"));
    self.attr(LV_NAME("ui")).attr(LV_NAME("on"))(LV_NAME("change"),
                                                 method_listener(self, LV_NAME("_change")));
}

py::object edit_get_text(py::object self) {
    return self.attr(LV_NAME("ui")).attr(LV_NAME("value"));
}
void edit_set_text(py::object self, py::object v) {
    self.attr(LV_NAME("ui")).attr(LV_NAME("value")) = v;
}

// The element's "change" event (the browser reports it when an edited input loses the focus or
// Enter is pressed). Its argument carries no value of its own: the element's value is taken.
void edit_change(py::object self, py::object e) {
    if (!event_heard(self, WhenDisabled::Dropped)) return;
    py::object value = get_attr(e, LV_NAME("value"), py::none());
    if (value.is_none()) {
        py::object el = self.attr(LV_NAME("ui"));
        if (has_attr(el, "value")) value = el.attr(LV_NAME("value"));
    }
    store(self, LV_NAME("_text"), value);
    fire_event(self, kEditChange, WhenDisabled::Heard, {self});  // (the enabled test is above)
}

// ---------------------------------------------------------------------------------------------
// TMemo

// handler(Sender) or handler()
const Event kMemoChange("onChange", {"Sender"}, {kArg0, kNoArgs});

void memo_init(py::object self, py::object parent) {
    component_init(self, parent);
    store(self, "onChange", py::none());
    in_container(self, [&] {
        py::object el =
            ui().attr("textarea")(py::arg("on_change") =
                                      method_listener(self, LV_NAME("_handle_change")));
        take_browser_text(el);
        store(self, "ui", el.attr("classes")("w-full h-full mirk-field"));
    });
    store(self, "Lines", objects().TStrings.get()(self, self.attr("_refresh_from_lines")));
    apply_style(self);
}

// The typed text takes the memo's FontColor, and the typing area fills the memo's height: a shown
// memo keeps the framework's flex layout of its field (the page style sheet stretches the text
// area in it), which the base routine's "display: block" would undo.
void memo_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    std::string own = field_color_css(self);
    if (truthy(self.attr(LV_NAME("_visible")))) own += "; display: flex";
    style_with_base(self, el, own);
}

// The lines a text stands for: its str() split at every line feed; None (what a browser reports
// for an emptied field) stands for no lines.
py::object split_lines(py::handle value) {
    if (value.is_none()) return py::list();
    return to_str(value).attr("split")("\n");
}

// The text a value stands for: its str(), the empty text for None.
py::str value_text(py::handle value) { return value.is_none() ? py::str("") : to_str(value); }

// Keeps `Lines` in step with the text area's value. The lines are replaced only when the value
// differs from what they already stand for, so the library's own writes (which join the lines)
// leave a string holding a line feed, added through `Lines.Add`, as one string. Texts are joined
// and compared by the interpreter.
void sync_lines_from_value(py::handle self) {
    py::object lines = get_attr(self, "Lines", py::none());
    if (lines.is_none()) return;  // a report during construction
    py::object value = self.attr("ui").attr("value");
    py::list texts;
    for (py::handle item : snapshot(lines.attr("_items"))) texts.append(to_str(item));
    if (value_text(value).equal(py::str("\n").attr("join")(texts))) return;
    lines.attr("_items") = split_lines(value);
}

// The text area's value-change callback: what the user typed, and the library's own writes.
void memo_handle_change(py::object self, py::object /*e*/) {
    sync_lines_from_value(self);
    fire_event(self, kMemoChange, WhenDisabled::Dropped, {self});
}

// Notification of `Lines`: the text area shows the lines joined with line feeds.
void memo_refresh_from_lines(py::object self) {
    py::object el = get_attr(self, "ui", py::none());
    if (!truthy(el)) return;
    el.attr("value") = py::str("\n").attr("join")(self.attr("Lines").attr("Strings"));
}

py::object memo_get_text(py::object self) { return self.attr("ui").attr("value"); }
// The lines are replaced (without a notification) before the value is written, so the change
// callback that the write runs already sees them.
void memo_set_text(py::object self, py::object v) {
    self.attr("Lines").attr("_items") = split_lines(v);
    self.attr("ui").attr("value") = v;
}

}  // namespace

void define_TLabel() {
    ClassBuilder("TLabel", bases_of({objects().TComponent}))
        .init(&label_init, py::arg_v("parent", py::none()), py::arg_v("caption", py::str("")),
              py::arg_v("onClick", py::none()))
        .def("_handle_click", &label_handle_click, py::arg_v("e", py::none()))
        .def("_apply_visual_style", &base_apply_visual_style)
        .field("Caption", "_caption", Then::run(&show_caption))
        .handler(kLabelClick)
        .build();
}

void define_TEdit() {
    ClassBuilder("TEdit", bases_of({objects().TComponent}))
        .init(&edit_init, py::arg_v("parent", py::none()), py::arg_v("text", py::str("")))
        .def("_apply_visual_style", &field_apply_visual_style)
        // not a field: the text is the element's value
        .prop("text", &edit_get_text, &edit_set_text)
        .def("_change", &edit_change, py::arg("e"))
        .handler(kEditChange)
        .build();
}

void define_TMemo() {
    ClassBuilder("TMemo", bases_of({objects().TComponent}))
        .init(&memo_init, py::arg_v("parent", py::none()))
        .def("_apply_visual_style", &memo_apply_visual_style)
        .def("_handle_change", &memo_handle_change, py::arg("e"))
        .def("_refresh_from_lines", &memo_refresh_from_lines)
        // not a field: the text is the element's value, and the lines are replaced first
        .prop("Text", &memo_get_text, &memo_set_text)
        .handler(kMemoChange)
        .build();
}

}  // namespace lv::core
