// TSlideBar (horizontal slider with a throttled change event) and TProgressBar (linear bar).
#include "../core.hpp"

namespace lv::core {
namespace {

// Sets one prop of an element on its own key, with the value as the application gave it.
void set_prop(py::handle el, const char *key, py::handle value) {
    el.attr("props")[py::str(key)] = value;
}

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
        filter_browser_values(el, partial(objects()._browser_position.get(), self, el));
        store(self, "ui", el);
        el.attr("on")("update:model-value", method_listener(self, LV_NAME("_handle_change")),
                      py::arg("throttle") = 0.1);
    });
    call_method(self, LV_NAME("_trigger_layout"));
    apply_style(self);
}

void slide_handle_change(py::object self, py::object e) {
    if (!event_heard(self, WhenDisabled::Dropped)) return;
    py::object value = has_attr(e, "value") ? e.attr("value") : e.attr("args");
    if (value.is_none()) return;
    if (!is_position(self, value)) return;  // no position: ignored
    if (value.equal(self.attr("_value"))) return;
    store(self, "_value", value);
    try {
        call_handler(self.attr("onChange"), {}, {kNoArgs});
    } catch (py::error_already_set &err) {
        if (!err.matches(PyExc_Exception)) throw;
        py::print("TSlideBar Error: " + text(err.value()));
    }
}

py::object slide_get_position(py::object self) { return self.attr("_value"); }
void slide_set_position(py::object self, py::object v) {
    require_number(v, member_name(self, "Position"), "a number");
    if (v.equal(self.attr("_value"))) return;
    store(self, "_value", v);
    py::object el = get_attr(self, "ui", py::none());
    if (truthy(el)) el.attr("set_value")(v);
}

py::object slide_get_min(py::object self) { return self.attr("_min"); }
void slide_set_min(py::object self, py::object v) {
    require_number(v, member_name(self, "Min"), "a number");
    store(self, "_min", v);
    py::object el = get_attr(self, "ui", py::none());
    if (truthy(el)) set_prop(el, "min", v);
}

py::object slide_get_max(py::object self) { return self.attr("_max"); }
void slide_set_max(py::object self, py::object v) {
    require_number(v, member_name(self, "Max"), "a number");
    store(self, "_max", v);
    py::object el = get_attr(self, "ui", py::none());
    if (truthy(el)) set_prop(el, "max", v);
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

// Position, Min and Max take numbers: the fraction shown is computed from them at once.
void progress_store(py::object self, py::object v, const char *attr, const char *name) {
    require_number(v, member_name(self, name), "a number");
    self.attr(attr) = v;
    call_method(self, LV_NAME("_update_ui"));
}
py::object progress_get_position(py::object self) { return self.attr("_position"); }
void progress_set_position(py::object self, py::object v) {
    progress_store(self, v, "_position", "Position");
}
py::object progress_get_min(py::object self) { return self.attr("_min"); }
void progress_set_min(py::object self, py::object v) { progress_store(self, v, "_min", "Min"); }
py::object progress_get_max(py::object self) { return self.attr("_max"); }
void progress_set_max(py::object self, py::object v) { progress_store(self, v, "_max", "Max"); }

py::object progress_get_bar_color(py::object self) { return self.attr("_bar_color"); }
void progress_set_bar_color(py::object self, py::object v) {
    v = check_class_color(self, "BarColor", v);
    store(self, "_bar_color", v);
    py::object el = get_attr(self, "ui", py::none());
    if (truthy(el)) set_prop(el, "color", v);
}

}  // namespace

void define_TSlideBar() {
    objects()._browser_position.set(function("_browser_position", &browser_position,
                                             py::arg("bar"), py::arg("element"), py::arg("e")));
    ClassBuilder("TSlideBar", bases_of({objects().TComponent}))
        .init(&slide_init, py::arg_v("parent", py::none()))
        .def("_handle_change", &slide_handle_change, py::arg("e"))
        .prop("Position", &slide_get_position, &slide_set_position)
        .prop("Min", &slide_get_min, &slide_set_min)
        .prop("Max", &slide_get_max, &slide_set_max)
        .handler("onChange")
        .build();
}

void define_TProgressBar() {
    ClassBuilder("TProgressBar", bases_of({objects().TComponent}))
        .init(&progress_init, py::arg_v("parent", py::none()))
        .def("_update_ui", &progress_update_ui)
        .prop("Position", &progress_get_position, &progress_set_position)
        .prop("Min", &progress_get_min, &progress_set_min)
        .prop("Max", &progress_get_max, &progress_set_max)
        .prop("BarColor", &progress_get_bar_color, &progress_set_bar_color)
        .build();
}

}  // namespace lv::core
