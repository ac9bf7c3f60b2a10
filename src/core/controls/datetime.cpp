// TDateComboBox and TTimeComboBox: a read-only field whose icon opens a date or time picker.
#include "../core.hpp"

namespace lv::core {
namespace {

// A click on a day of the date picker's calendar: the pick is done. Clicking the day already
// picked changes nothing (the picker keeps its date, "no-unset"), but the popup closes as well.
const char *const kDayClickJs =
    "(e) => { if (e.target.closest('.q-date__calendar-item--in')) emit(); }";

// The time picker's clock shows the hours first and turns to the minutes once an hour is chosen;
// the pick is done when the minute is chosen, by a click on the clock or by dragging its hand.
// The listeners run in the capture phase, before the picker handles the press or the click, so
// the header still tells which of the two the user is choosing (its last link, the minutes', is
// the active one). Each report leaves after the picker's own report of the value.
#define LV_IN_MINUTES                                                                            \
    "if (!e.target.closest('.q-time__clock')) return; "                                          \
    "const links = e.currentTarget.querySelectorAll('.q-time__header-label .q-time__link'); "   \
    "const last = links[links.length - 1]; "                                                     \
    "if (!last || !last.classList.contains('q-time__link--active')) return; "
const char *const kMinuteClickJs = "(e) => { " LV_IN_MINUTES "setTimeout(() => emit(), 0); }";
// A drag of the hand ends in a release that is no click (the picker holds the pointer events
// meanwhile): a press in the minutes that is released elsewhere reports at the release.
const char *const kMinuteDragJs =
    "(e) => { " LV_IN_MINUTES
    "const x = e.clientX, y = e.clientY; "
    "document.addEventListener('mouseup', (u) => { "
    "if (u.clientX !== x || u.clientY !== y) setTimeout(() => emit(), 0); }, "
    "{capture: true, once: true}); }";
#undef LV_IN_MINUTES

// What tells the two fields apart.
struct PickerKind {
    const char *strftime_format;  // start text when none is given
    const char *icon;             // icon in the field's "append" slot
    const char *menu_props;       // props of the drop-down menu (nullptr: none)
    const char *picker;           // ui.date / ui.time
    const char *picker_attr;      // attribute that keeps the picker element
    // The date picker's value is the field's, both ways: a click on a day is a whole pick. The
    // time picker only follows the field; what it shows goes into the field when the pick is
    // done (`_commit_picker`: the minute chosen, or the popup closed).
    bool commits;
    const char *done_event;       // the picker's event that ends a pick
    const char *done_js;          // ... and its handler in the browser
    const char *drag_event;       // the press that may end a pick in a drag (nullptr: none)
    const char *drag_js;
    Ref Objects::*browser_check;  // the check of the values the browser reports
};

const PickerKind kDate{"%Y-%m-%d", "event", "anchor=\"bottom left\" self=\"top left\"", "date",
                       "date_picker", false, "click", kDayClickJs, nullptr, nullptr,
                       &Objects::_browser_date};
const PickerKind kTime{"%H:%M", "access_time", nullptr, "time", "time_picker", true,
                       "click.capture", kMinuteClickJs, "mousedown.capture", kMinuteDragJs,
                       &Objects::_browser_time};

// ---------------------------------------------------------------------------------------------
// Values the browser reports

// The digits of `s` from `begin`, `count` of them, as a number; -1 when one is no ASCII digit.
int digits_at(const std::string &s, size_t begin, size_t count) {
    int n = 0;
    for (size_t i = begin; i < begin + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        n = n * 10 + (s[i] - '0');
    }
    return n;
}

// A day of the calendar written as the field writes one: "YYYY-MM-DD" (years 1 to 9999).
bool is_field_date(const std::string &s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    const int y = digits_at(s, 0, 4), m = digits_at(s, 5, 2), d = digits_at(s, 8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// A time of day written as the field writes one: "HH:MM", 24 hours.
bool is_field_time(const std::string &s) {
    if (s.size() != 5 || s[2] != ':') return false;
    const int h = digits_at(s, 0, 2), m = digits_at(s, 3, 2);
    return h >= 0 && h <= 23 && m >= 0 && m <= 59;
}

// The field and its picker take from the browser only a date (or a time) in the field's own
// format: the pickers report nothing else, and the field is read-only.
py::object browser_moment(bool (*valid)(const std::string &), py::object element, py::object e) {
    py::object v = browser_args(e);
    return browser_value(element, e, PyUnicode_CheckExact(v.ptr()) && valid(text(v)));
}
py::object browser_date(py::object element, py::object e) {
    return browser_moment(&is_field_date, std::move(element), std::move(e));
}
py::object browser_time(py::object element, py::object e) {
    return browser_moment(&is_field_time, std::move(element), std::move(e));
}

void take_browser_moment(const PickerKind &kind, py::handle element) {
    filter_browser_values(element, listener((objects().*kind.browser_check).get(), element));
}

// ---------------------------------------------------------------------------------------------
// The popup

// The popup that holds the picker's card, made inside the field's "append" slot `slot`: a dialog
// in the middle of the page when `centered`, else a drop-down under the field. What the popup
// leaves in the slot (the menu itself; for a dialog, which the framework keeps elsewhere, the
// marker that ties it to the slot) is kept in `_popup_traces`, to go with the popup.
py::object make_popup(const PickerKind &kind, py::handle self, bool centered, py::handle slot) {
    py::list before = snapshot(slot.attr("children"));
    py::object popup;
    with_context(slot, [&] {
        if (centered) {
            popup = ui().attr("dialog")();
        } else {
            popup = ui().attr("menu")();
            if (kind.menu_props) popup = popup.attr("props")(kind.menu_props);
        }
    });
    py::list traces;
    for (py::handle el : snapshot(slot.attr("children"))) {
        bool old = false;
        for (py::handle b : before) old = old || b.is(el);
        if (!old) traces.append(el);
    }
    store(self, "_popup_traces", traces);
    // closed by the user (a click beside it, Escape) before the minute was chosen: what the
    // picker shows is the pick
    if (kind.commits) {
        popup.attr(LV_NAME("on"))("hide", method_listener(self, LV_NAME("_commit_picker")));
    }
    return popup;
}

void picker_init(const PickerKind &kind, py::object self, py::object parent, py::object start,
                 py::object caption) {
    component_init(self, parent);
    store(self, "onChange", py::none());
    store(self, "_caption", caption);
    store(self, "PopupWidth", "300px");
    store(self, "PopupHeight", "auto");
    store(self, "PopupCentered", false);
    if (!truthy(start)) {
        // the current local date or time, read at construction
        py::object now = py::module_::import("datetime").attr("datetime").attr("now")();
        start = now.attr("strftime")(kind.strftime_format);
    }
    in_container(self, [&] {
        py::object field = ui().attr("input")(py::arg("label") = self.attr("_caption"),
                                              py::arg("value") = start,
                                              py::arg("on_change") =
                                                  method_listener(self, LV_NAME("_handle_change")));
        take_browser_moment(kind, field);
        store(self, "ui", field);
        field.attr("props")("readonly outline dense");
        field.attr(LV_NAME("classes"))(LV_NAME("mirk-field"));
        py::object slot = field.attr("add_slot")("append");
        with_context(slot, [&] {
            py::object icon = ui().attr("icon")(kind.icon);
            icon.attr(LV_NAME("classes"))(LV_NAME("cursor-pointer"));
            self.attr("icon") =
                icon.attr(LV_NAME("on"))(LV_NAME("click"),
                                         method_listener(self, LV_NAME("_open_picker")));
            py::object popup = make_popup(kind, self, truthy(self.attr("PopupCentered")), slot);
            store(self, "picker_container", popup);
            // the card's size goes into its inline style: checked like every CSS value
            const std::string width = text(check_css_value(self, "PopupWidth", self.attr("PopupWidth")));
            const std::string height =
                text(check_css_value(self, "PopupHeight", self.attr("PopupHeight")));
            with_context(popup, [&] {
                py::object card = ui().attr("card")();
                card.attr("style")("width: " + width + "; height: " + height +
                                   "; padding: 0; overflow: hidden;");
                store(self, "_picker_card", card);
                with_context(card, [&] {
                    py::object picker = ui().attr(kind.picker)();
                    take_browser_moment(kind, picker);
                    picker.attr(kind.commits ? "bind_value_from" : "bind_value")(field);
                    picker.attr("style")("width: 100%");
                    self.attr(kind.picker_attr) =
                        picker.attr(LV_NAME("on"))(
                            LV_NAME("change"), method_listener(self, LV_NAME("_close_picker")));
                    if (!kind.commits) picker.attr("props")[py::str("no-unset")] = true;
                    py::object done = method_listener(
                        self, kind.commits ? LV_NAME("_commit_picker") : LV_NAME("_close_picker"));
                    picker.attr(LV_NAME("on"))(kind.done_event, done, py::none(),
                                               py::arg("js_handler") = kind.done_js);
                    if (kind.drag_event) {
                        picker.attr(LV_NAME("on"))(kind.drag_event, done, py::none(),
                                                   py::arg("js_handler") = kind.drag_js);
                    }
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

// Opens the popup. One of the other kind than PopupCentered now asks for is made anew first, in
// the same place, and the card with the picker moves into it: the setting takes effect from the
// next opening.
template <const PickerKind &K>
void open_picker(py::object self) {
    py::object popup = self.attr("picker_container");
    const bool centered = truthy(self.attr("PopupCentered"));
    py::object card = get_attr(self, "_picker_card", py::none());
    if (!card.is_none() && centered != py::isinstance(popup, ui().attr("dialog"))) {
        py::object slot = self.attr("ui").attr("slots")[py::str("append")];
        py::list gone = snapshot(get_attr(self, "_popup_traces", py::list()));
        gone.append(popup);
        py::object made = make_popup(K, self, centered, slot);
        card.attr("move")(made);
        store(self, "picker_container", made);
        for (py::handle el : gone) {
            if (!truthy(get_attr(el, "is_deleted", py::bool_(true)))) el.attr("delete")();
        }
        popup = made;
    }
    popup.attr("open")();
}
void close_picker(py::object self) { self.attr("picker_container").attr("close")(); }

// The end of a pick in the time picker: a value other than the field's goes into the field, whose
// change closes the popup and fires onChange (`handle_change`); the same value only closes it.
template <const PickerKind &K>
void commit_picker(py::object self, py::object /*e*/) {
    py::object field = self.attr("ui");
    py::object picked = self.attr(K.picker_attr).attr("value");
    if (!picked.equal(field.attr("value"))) {
        field.attr("value") = picked;
        return;
    }
    call_method(self, LV_NAME("_close_picker"));
}

// handler(Sender) or handler(), of both fields
const Event kOnChange("onChange", {"Sender"}, {kArg0, kNoArgs});

// The field's value-change callback: closes the popup and fires onChange, whatever the enabled
// state (the field is read-only; its value only changes through the picker or the program).
void handle_change(py::object self, py::object /*e*/) {
    call_method(self, LV_NAME("_close_picker"));
    fire_event(self, kOnChange, WhenDisabled::Heard, {self});
}

// The popup does not lie inside the field in the page (it is shown on top of everything), so the
// field's disabled state does not reach it: the picker is made inert together with the field.
template <const PickerKind &K>
void apply_visual_style(py::object self) {
    py::object field = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(field)) return;
    style_with_base(self, field, font_css(self) + "; " + field_color_css(self) + "; ");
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
    ClassBuilder cls(name, bases_of({objects().TComponent}));
    cls.init(init, py::arg_v("parent", py::none()), py::arg_v(text_param, py::str("")),
             py::arg_v("caption", py::str("")))
        .def("_open_picker", &open_picker<K>)
        .def("_close_picker", &close_picker);
    if (K.commits) cls.def("_commit_picker", &commit_picker<K>, py::arg_v("e", py::none()));
    cls.def("_handle_change", &handle_change, py::arg("e"))
        .def("_apply_visual_style", &apply_visual_style<K>)
        .field("Caption", "_caption", Then::run(&show_label))
        // not a field: the date (or time) is the element's value
        .prop(value_prop, &get_value, &set_value)
        .handler(kOnChange)
        .build();
}

}  // namespace

void define_TDateComboBox() {
    objects()._browser_date.set(
        function("_browser_date", &browser_date, py::arg("element"), py::arg("e")));
    objects()._browser_time.set(
        function("_browser_time", &browser_time, py::arg("element"), py::arg("e")));
    define_field<kDate>("TDateComboBox", &date_init, "date_str", "Date");
}
void define_TTimeComboBox() {
    define_field<kTime>("TTimeComboBox", &time_init, "time_str", "Time");
}

}  // namespace lv::core
