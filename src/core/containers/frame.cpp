// TFrame: a column that an application subclass fills in its onCreate hook.
#include "../core.hpp"

namespace lv::core {
namespace {

void frame_init(py::object self, py::object parent) {
    component_init(self, parent);
    in_container(self, [&] { self.attr("ui") = ui().attr("column")(); });
    self.attr("onCreate")();
}

void frame_on_create(py::object) {}

// The common style routine, then the column's flex display again while the frame is shown (the
// common routine writes "display: block", which would stack the content without its column
// arrangement).
void frame_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    style_with_base(self, el, truthy(self.attr("_visible")) ? "display: flex" : "");
}

}  // namespace

void define_TFrame() {
    ClassBuilder("TFrame", bases_of({objects().TComponent}))
        .init(&frame_init, py::arg_v("parent", py::none()))
        .def("onCreate", &frame_on_create)
        .def("_apply_visual_style", &frame_apply_visual_style)
        .build();
}

}  // namespace lv::core
