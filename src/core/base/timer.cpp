// TTimer: calls onTimer once per period while enabled, on a repeating framework timer.
#include "../core.hpp"

namespace lv::core {
namespace {

// The period goes to the framework's timer only when the timer starts: a value that is no
// interval is refused where it is given.
void timer_init(py::object self, py::object interval) {
    store(self, "_interval", check_interval(self, "__init__() argument 'interval'", interval));
    store(self, "_enabled", false);
    store(self, "_timer", py::none());
    store(self, "onTimer", py::none());
}

void timer_stop_impl(py::object self) {
    py::object t = self.attr("_timer");
    if (!truthy(t)) return;
    try {
        t.attr("cancel")();
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    store(self, "_timer", py::none());
}

// The framework timer is an element: it lives in the page's own content, not in whatever slot is
// current (a list box's rows or a grid's cells are cleared and rebuilt, and a timer created there
// would be deleted with them while the TTimer still reads enabled). Its first tick comes one
// period after the start.
void timer_start_impl(py::object self) {
    call_method(self, LV_NAME("_stop"));
    py::object page_content = ui().attr("context").attr("client").attr("content");
    with_context(page_content, [&] {
        store(self, "_timer",
              ui().attr("timer")(self.attr("_interval"), self.attr("_tick"),
                                 py::arg("once") = false, py::arg("immediate") = false));
    });
}

// handler(Sender) or handler()
const Event kOnTimer("onTimer", {"Sender"}, {kArg0, kNoArgs});

void timer_tick(py::object self) {
    if (!truthy(self.attr("_enabled"))) return;
    fire_event(self, kOnTimer, WhenDisabled::Heard, {self});  // (a timer is no component)
}

// After a new Enabled: the framework's timer starts or stops.
void start_or_stop(py::handle self) {
    call_method(self, truthy(self.attr("_enabled")) ? LV_NAME("_start") : LV_NAME("_stop"));
}

// After a new Interval: a running timer starts again with it.
void restart(py::handle self) {
    if (truthy(self.attr("_enabled"))) {
        call_method(self, LV_NAME("_stop"));
        call_method(self, LV_NAME("_start"));
    }
}

void timer_start(py::object self) { self.attr("Enabled") = true; }
void timer_stop(py::object self) { self.attr("Enabled") = false; }

}  // namespace

void define_TTimer() {
    ClassBuilder("TTimer", py::tuple())
        .init(&timer_init, py::arg_v("interval", 1.0))
        .def("_start", &timer_start_impl)
        .def("_stop", &timer_stop_impl)
        .def("_tick", &timer_tick)
        .def("start", &timer_start)
        .def("stop", &timer_stop)
        // an unchanged value does nothing: the framework's timer keeps running
        .field("Enabled", "_enabled", Then::run(&start_or_stop).if_changed())
        .field("Interval", "_interval", Then::run(&restart).if_changed(), &check_interval)
        .handler(kOnTimer)
        .build(objects().TTimer);
}

}  // namespace lv::core
