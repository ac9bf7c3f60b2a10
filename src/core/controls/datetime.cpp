// TDateComboBox and TTimeComboBox: a read-only field whose icon opens a date or time picker.
#include "../core.hpp"

namespace lv::core {
namespace {

// What tells the two fields apart.
struct PickerKind {
    const char *strftime_format;  // start text when none is given
    const char *icon;             // icon in the field's "append" slot
    const char *menu_props;       // props of the drop-down menu (nullptr: none)
    const char *picker;           // ui.date / ui.time
    const char *picker_attr;      // attribute that keeps the picker element
};

const PickerKind kDate{"%Y-%m-%d", "event", "anchor=\"bottom left\" self=\"top left\"", "date",
                       "date_picker"};
const PickerKind kTime{"%H:%M", "access_time", nullptr, "time", "time_picker"};

void picker_init(const PickerKind &kind, py::object self, py::object parent, py::object start,
                 py::object caption) {
    component_init(self, parent);
    self.attr("onChange") = py::none();
    self.attr("_caption") = caption;
    self.attr("PopupWidth") = "300px";
    self.attr("PopupHeight") = "auto";
    self.attr("PopupCentered") = false;
    if (!truthy(start)) {
        // the current local date or time, read at construction
        py::object now = py::module_::import("datetime").attr("datetime").attr("now")();
        start = now.attr("strftime")(kind.strftime_format);
    }
    in_container(self, [&] {
        py::object field = ui().attr("input")(py::arg("label") = self.attr("_caption"),
                                              py::arg("value") = start,
                                              py::arg("on_change") = self.attr("_handle_change"));
        take_browser_text(field);
        self.attr("ui") = field;
        field.attr("props")("readonly outline dense");
        with_context(field.attr("add_slot")("append"), [&] {
            py::object icon = ui().attr("icon")(kind.icon);
            icon.attr(LV_NAME("classes"))(LV_NAME("cursor-pointer"));
            self.attr("icon") =
                icon.attr(LV_NAME("on"))(LV_NAME("click"), self.attr("_open_picker"));
            py::object popup;
            if (truthy(self.attr("PopupCentered"))) {
                popup = ui().attr("dialog")();
            } else {
                popup = ui().attr("menu")();
                if (kind.menu_props) popup = popup.attr("props")(kind.menu_props);
            }
            self.attr("picker_container") = popup;
            with_context(popup, [&] {
                py::object card = ui().attr("card")();
                card.attr("style")("width: " + text(self.attr("PopupWidth")) + "; height: " +
                                   text(self.attr("PopupHeight")) +
                                   "; padding: 0; overflow: hidden;");
                with_context(card, [&] {
                    py::object picker = ui().attr(kind.picker)();
                    take_browser_text(picker);
                    picker.attr("bind_value")(field);
                    picker.attr("style")("width: 100%");
                    self.attr(kind.picker_attr) =
                        picker.attr(LV_NAME("on"))(LV_NAME("change"), self.attr("_close_picker"));
                });
            });
        });
    });
    apply_style(self);
}

void date_init(py::object self, py::object parent, py::object date_str, py::object caption) {
    picker_init(kDate, self, parent, date_str, caption);
}
void time_init(py::object self, py::object parent, py::object time_str, py::object caption) {
    picker_init(kTime, self, parent, time_str, caption);
}

void open_picker(py::object self) { self.attr("picker_container").attr("open")(); }
void close_picker(py::object self) { self.attr("picker_container").attr("close")(); }

// The field's value-change callback: closes the popup and fires onChange, whatever the enabled
// state (the field is read-only; its value only changes through the picker or the program).
void handle_change(py::object self, py::object /*e*/) {
    self.attr("_close_picker")();
    py::object handler = self.attr("onChange");
    if (!truthy(handler)) return;
    call_with_sender(handler, self);
}

// The popup does not lie inside the field in the page (it is shown on top of everything), so the
// field's disabled state does not reach it: the picker is made inert together with the field.
template <const PickerKind &K>
void apply_visual_style(py::object self) {
    py::object field = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(field)) return;
    style_with_base(self, field, font_css(self) + "; ");
    py::object picker = get_attr(self, K.picker_attr, py::none());
    if (!picker.is_none()) set_inert(picker, !effectively_enabled(self));
}

// The field shows the caption as its label.
void show_label(py::handle self) {
    py::object field = get_attr(self, "ui", py::none());
    if (truthy(field)) field.attr("set_label")(self.attr("_caption"));
}

py::object get_value(py::object self) { return self.attr("ui").attr("value"); }
void set_value(py::object self, py::object v) { self.attr("ui").attr("value") = v; }

template <const PickerKind &K, typename Init>
void define_field(const char *name, Init init, const char *text_param, const char *value_prop) {
    ClassBuilder(name, bases_of({objects().TComponent}))
        .init(init, py::arg_v("parent", py::none()), py::arg_v(text_param, py::str("")),
              py::arg_v("caption", py::str("")))
        .def("_open_picker", &open_picker)
        .def("_close_picker", &close_picker)
        .def("_handle_change", &handle_change, py::arg("e"))
        .def("_apply_visual_style", &apply_visual_style<K>)
        .field("Caption", "_caption", Then::run(&show_label))
        .prop(value_prop, &get_value, &set_value)
        .build();
}

}  // namespace

void define_TDateComboBox() {
    define_field<kDate>("TDateComboBox", &date_init, "date_str", "Date");
}
void define_TTimeComboBox() {
    define_field<kTime>("TTimeComboBox", &time_init, "time_str", "Time");
}

}  // namespace lv::core
