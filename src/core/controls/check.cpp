// Toggle controls: TCheckBox and TRadioButton (radio buttons sharing a parent form a group).
#include "../core.hpp"

namespace lv::core {
namespace {

// ---------------------------------------------------------------------------------------------
// TCheckBox

// Both events of the check box call handler() only.
const Event kCheckChange("onChange", {}, {kNoArgs});
const Event kCheckClick("onClick", {}, {kNoArgs});

void checkbox_init(py::object self, py::object parent, py::object caption) {
    component_init(self, parent);
    store(self, "_caption", caption);
    store(self, "onChange", py::none());
    store(self, "onClick", py::none());
    in_container(self, [&] {
        py::object el = ui().attr("checkbox")(self.attr("_caption"),
                                              py::arg("on_change") =
                                                  method_listener(self, LV_NAME("_handle_change")));
        take_browser_flag(el);
        store(self, "ui", el.attr("props")("dense"));
        self.attr("ui").attr(LV_NAME("on"))(LV_NAME("click"),
                                            method_listener(self, LV_NAME("_handle_click")));
    });
    apply_style(self);
}

// Both handlers of the check box are called without arguments, also while it is disabled.
void checkbox_handle_change(py::object self, py::object /*e*/) {
    fire_event(self, kCheckChange, WhenDisabled::Heard, {});
}

void checkbox_handle_click(py::object self, py::object /*e*/) {
    fire_event(self, kCheckClick, WhenDisabled::Heard, {});
}

// The caption sits beside its box: a shown check box keeps the framework's flex layout (box, then
// caption, on one line) in the place of the base routine's "display: block". It stays a block-level
// box, so check boxes still stand one under the other wherever they did.
void checkbox_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    style_with_base(self, el, truthy(self.attr(LV_NAME("_visible"))) ? "display: flex" : "");
}

py::object checkbox_get_checked(py::object self) { return self.attr("ui").attr("value"); }
void checkbox_set_checked(py::object self, py::object v) { self.attr("ui").attr("value") = v; }

// ---------------------------------------------------------------------------------------------
// TRadioButton

// The browser reports the position of the chosen option among the element's options (the
// framework turns it into the option's value): only a position that exists is taken.
py::object browser_option(py::object element, py::object e) {
    py::object v = browser_args(e);
    bool ok = browser_index(v, py::len(element.attr("options")));
    return browser_value(element, e, ok);
}

py::dict single_option(py::handle caption) {
    py::dict options;
    options[caption] = caption;
    return options;
}

// handler(Sender) or handler()
const Event kRadioClick("onClick", {"Sender"}, {kArg0, kNoArgs});

void radio_init(py::object self, py::object parent, py::object caption) {
    component_init(self, parent);
    store(self, "_caption", caption);
    store(self, "onClick", py::none());
    store(self, "Tag", 0);
    store(self, "_button_color", "primary");
    in_container(self, [&] {
        py::object el = ui().attr("radio")(single_option(self.attr("_caption")),
                                           py::arg("value") = py::none(),
                                           py::arg("on_change") =
                                               method_listener(self, LV_NAME("_handle_change")));
        el = el.attr("classes")("whitespace-normal flex-wrap");
        filter_browser_values(el, listener(objects()._browser_option.get(), el));
        store(self, "ui", el);
        el.attr("props")("dense");
        // the colour is an application value: its own prop key, the value as given
        el.attr("props")[py::str("color")] = self.attr("_button_color");
    });
    apply_style(self);
}

// Takes the program's marker away, unless it is gone already.
void drop_program_marker(py::handle self) {
    if (has_attr(self, "_program_change")) py::delattr(self, "_program_change");
}

// Assigns the element's value on the program's behalf: while the assignment runs, the change
// handler can tell it from a change the user made (the marker exists only during the call). An
// assignment made during another one (by the onClick handler that the first one calls) leaves the
// marker to the outer assignment, which takes it away when it ends.
void radio_set_value_by_program(py::handle self, py::handle value) {
    if (has_attr(self, "_program_change")) {
        self.attr("ui").attr("value") = value;
        return;
    }
    store(self, "_program_change", true);
    try {
        self.attr("ui").attr("value") = value;
    } catch (...) {
        drop_program_marker(self);
        throw;
    }
    drop_program_marker(self);
}

bool radio_is_checked(py::handle self) {
    return py::object(self.attr("ui").attr("value")).equal(self.attr("_caption"));
}

// Every change of the element's value. A change the user made on a disabled radio button is
// undone; one the program made (Checked, Caption) stays. A radio button that became checked
// unchecks the other radio buttons of its parent; onClick then hears of the change
// (handler(Sender) or handler()), only while the button is enabled.
void radio_handle_change(py::object self, py::object e) {
    bool enabled = event_heard(self, WhenDisabled::Dropped);
    if (!enabled && !has_attr(self, "_program_change")) {
        self.attr("ui").attr("value") = py::none();
        return;
    }
    py::object parent = self.attr("parent");
    if (py::object(e.attr("value")).equal(self.attr("_caption")) && truthy(parent)) {
        py::object group = get_attr(parent, "children", py::list());
        py::object radio_cls = objects().TRadioButton.get();
        for (py::handle member : snapshot(group)) {
            if (member.is(self) || !py::isinstance(member, radio_cls)) continue;
            member.attr("Checked") = false;
        }
    }
    if (!enabled) return;
    fire_event(self, kRadioClick, WhenDisabled::Heard, {self});  // (the enabled test is above)
}

void radio_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    std::string css = font_css(self) + "; white-space: normal; ";
    if (truthy(self.attr("_visible"))) css += "display: inline-flex; ";
    css += "align-items: center; ";
    style_with_base(self, el, css);
}

py::object radio_get_checked(py::object self) { return py::bool_(radio_is_checked(self)); }
void radio_set_checked(py::object self, py::object v) {
    py::object value = py::none();
    if (truthy(v)) value = self.attr("_caption");
    radio_set_value_by_program(self, value);
}

py::object radio_get_caption(py::object self) { return self.attr("_caption"); }
// Keeps the checked state under the new caption. An unchecked radio button sends its new option
// itself: assigning the options alone reaches the browser only with the next update.
void radio_set_caption(py::object self, py::object v) {
    bool was_checked = radio_is_checked(self);
    store(self, "_caption", v);
    py::object el = self.attr("ui");
    el.attr("options") = single_option(v);
    if (was_checked) {
        radio_set_value_by_program(self, v);
    } else {
        el.attr("update")();
    }
}

// After a new ButtonColor: the element takes it as its colour prop.
void show_button_color(py::handle self) {
    py::object el = get_attr(self, "ui", py::none());
    if (!truthy(el)) return;
    el.attr("props")[py::str("color")] = self.attr("_button_color");
    el.attr("update")();
}

}  // namespace

void define_TRadioButton() {
    objects()._browser_option.set(
        function("_browser_option", &browser_option, py::arg("element"), py::arg("e")));
    ClassBuilder("TRadioButton", bases_of({objects().TComponent}))
        .init(&radio_init, py::arg_v("parent", py::none()),
              py::arg_v("caption", py::str("RadioButton")))
        .def("_handle_change", &radio_handle_change, py::arg("e"))
        .def("_apply_visual_style", &radio_apply_visual_style)
        .field("ButtonColor", "_button_color", Then::run(&show_button_color), &check_class_color)
        // not a field: the checked state is the element's value
        .prop("Checked", &radio_get_checked, &radio_set_checked, "v")
        // not a field: the checked state is read before the new caption is stored, and kept
        .prop("Caption", &radio_get_caption, &radio_set_caption)
        .handler(kRadioClick)
        .build(objects().TRadioButton);
}

void define_TCheckBox() {
    ClassBuilder("TCheckBox", bases_of({objects().TComponent}))
        .init(&checkbox_init, py::arg_v("parent", py::none()),
              py::arg_v("caption", py::str("CheckBox")))
        .def("_handle_change", &checkbox_handle_change, py::arg_v("e", py::none()))
        .def("_handle_click", &checkbox_handle_click, py::arg_v("e", py::none()))
        .def("_apply_visual_style", &checkbox_apply_visual_style)
        // not a field: the checked state is the element's value
        .prop("Checked", &checkbox_get_checked, &checkbox_set_checked, "v")
        .field("Caption", "_caption", Then::run(&show_caption))
        .handler(kCheckChange)
        .handler(kCheckClick)
        .build();
}

}  // namespace lv::core
