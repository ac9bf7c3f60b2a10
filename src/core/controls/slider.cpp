// TSlideBar (horizontal slider with a throttled change event) and TProgressBar (linear bar).
#include "../core.hpp"

namespace lv::core {
namespace {

// Sets one prop of an element on its own key, with the value as the application gave it.
void set_prop(py::handle el, const char *key, py::handle value) {
    el.attr("props")[py::str(key)] = value;
}

// Position, Min and Max of both bars take numbers.
py::object check_number(py::handle self, const char *name, py::handle value) {
    require_number(value, member_name(self, name), "a number");
    return py::reinterpret_borrow<py::object>(value);
}

// After a new value of `Attr` (a colour, a bound of the range): the element's prop `Key` takes
// it, once the element exists.
template <const char *Attr, const char *Key>
void show_prop(py::handle self) {
    py::object el = get_attr(self, "ui", py::none());
    if (truthy(el)) set_prop(el, Key, self.attr(Attr));
}
constexpr char kMin[] = "_min", kMax[] = "_max", kBarColor[] = "_bar_color";
constexpr char kMinKey[] = "min", kMaxKey[] = "max", kColorKey[] = "color";

// ---------------------------------------------------------------------------------------------
// TSlideBar

// A position the browser may report: a finite number within Min..Max (compared by the
// interpreter). Anything else, or a range that cannot be compared with it, is no position.
bool is_position(py::handle bar, py::handle v) {
    if (!finite_number(v)) return false;
    try {
        return (py::object(bar.attr("_min")) <= v) && (v <= py::object(bar.attr("_max")));
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
        return false;
    }
}

// The slider element takes only positions from the browser.
py::object browser_position(py::object bar, py::object element, py::object e) {
    return browser_value(element, e, is_position(bar, browser_args(e)));
}

void slide_init(py::object self, py::object parent) {
    component_init(self, parent);
    store(self, "onChange", py::none());
    store(self, "_min", 0);
    store(self, "_max", 100);
    store(self, "_value", 50);
    in_container(self, [&] {
        py::object el = ui().attr("slider")(py::arg("min") = self.attr("_min"),
                                            py::arg("max") = self.attr("_max"),
                                            py::arg("value") = self.attr("_value"));
        el.attr(LV_NAME("classes"))(LV_NAME("w-full"));
        el.attr("props")("selection-color=primary");
        filter_browser_values(el, listener(objects()._browser_position.get(), self, el));
        store(self, "ui", el);
        el.attr("on")("update:model-value", method_listener(self, LV_NAME("_handle_change")),
                      py::arg("throttle") = 0.1);
    });
    call_method(self, LV_NAME("_trigger_layout"));
    apply_style(self);
}

// handler() only
const Event kOnChange("onChange", {}, {kNoArgs});

void slide_handle_change(py::object self, py::object e) {
    if (!event_heard(self, WhenDisabled::Dropped)) return;
    py::object value = has_attr(e, "value") ? e.attr("value") : e.attr("args");
    if (value.is_none()) return;
    if (!is_position(self, value)) return;  // no position: ignored
    if (value.equal(self.attr("_value"))) return;
    store(self, "_value", value);
    try {
        fire_event(self, kOnChange, WhenDisabled::Heard, {});  // (the enabled test is above)
    } catch (py::error_already_set &err) {
        if (!err.matches(PyExc_Exception)) throw;
        py::print("TSlideBar Error: " + text(err.value()));
    }
}

// After a new Position: the slider moves to it.
void show_position(py::handle self) {
    py::object el = get_attr(self, "ui", py::none());
    if (truthy(el)) el.attr("set_value")(self.attr("_value"));
}

// ---------------------------------------------------------------------------------------------
// TProgressBar

void progress_init(py::object self, py::object parent) {
    component_init(self, parent);
    store(self, "_min", 0);
    store(self, "_max", 100);
    store(self, "_position", 0);
    store(self, "_bar_color", "primary");
    in_container(self, [&] {
        py::object el = ui().attr("linear_progress")(py::arg("value") = 0);
        el.attr(LV_NAME("classes"))(LV_NAME("w-full"));
        store(self, "ui", el);
    });
    call_method(self, LV_NAME("_trigger_layout"));
    apply_style(self);
}

// The shown fraction: (Position - Min) / (Max - Min), clamped to 0.0..1.0; 0 for an empty range.
void progress_update_ui(py::object self) {
    py::object el = get_attr(self, "ui", py::none());
    if (!truthy(el)) return;
    py::object min = self.attr("_min");
    py::object range = py::object(self.attr("_max")) - min;
    if (range > py::int_(0)) {
        py::object fraction = (py::object(self.attr("_position")) - min) / range;
        py::module_ b = py::module_::import("builtins");
        el.attr("value") = b.attr("max")(0.0, b.attr("min")(1.0, fraction));
    } else {
        el.attr("value") = 0;
    }
}

}  // namespace

void define_TSlideBar() {
    objects()._browser_position.set(function("_browser_position", &browser_position,
                                             py::arg("bar"), py::arg("element"), py::arg("e")));
    ClassBuilder("TSlideBar", bases_of({objects().TComponent}))
        .init(&slide_init, py::arg_v("parent", py::none()))
        .def("_handle_change", &slide_handle_change, py::arg("e"))
        .field("Position", "_value", Then::run(&show_position).if_changed(), &check_number)
        .field("Min", "_min", Then::run(&show_prop<kMin, kMinKey>), &check_number)
        .field("Max", "_max", Then::run(&show_prop<kMax, kMaxKey>), &check_number)
        .handler(kOnChange)
        .build();
}

void define_TProgressBar() {
    ClassBuilder("TProgressBar", bases_of({objects().TComponent}))
        .init(&progress_init, py::arg_v("parent", py::none()))
        .def("_update_ui", &progress_update_ui)
        // the fraction shown is computed from Position, Min and Max at once
        .field("Position", "_position", Then::call("_update_ui"), &check_number)
        .field("Min", "_min", Then::call("_update_ui"), &check_number)
        .field("Max", "_max", Then::call("_update_ui"), &check_number)
        .field("BarColor", "_bar_color", Then::run(&show_prop<kBarColor, kColorKey>), &check_class_color)
        .build();
}

}  // namespace lv::core
