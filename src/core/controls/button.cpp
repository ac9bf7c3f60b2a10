// TButton: the push button, with its corner shape (TButtonShape) and mouse and key events.
#include "../core.hpp"

namespace lv::core {
namespace {

// handler(Sender) or handler()
const Event kOnClick("onClick", {"Sender"}, {kArg0, kNoArgs});

void button_init(py::object self, py::object parent, py::object caption, py::object on_click) {
    (void)decide_handler_form(self, kOnClick, on_click, "__init__() argument 'onClick'");
    component_init(self, parent);
    store(self, LV_NAME("_caption"), caption);
    store(self, LV_NAME("_shape"), objects().TButtonShape.get().attr(LV_NAME("Rectangle")));
    store(self, LV_NAME("onClick"), on_click);
    in_container(self, [&] {
        self.attr(LV_NAME("ui")) =
            ui().attr(LV_NAME("button"))(self.attr(LV_NAME("_caption")),
                                         py::arg("on_click") =
                                             method_listener(self, LV_NAME("_click")));
    });
    call_method(self, LV_NAME("_bind_events"));
    apply_style(self);
}

// The element's click: dropped unless the button and every ancestor are enabled; the handler is
// read at click time.
void button_click(py::object self, py::object /*e*/) {
    fire_event(self, kOnClick, WhenDisabled::Dropped, {self});
}

// The corner rule of a shape.
const char *shape_rule(py::handle shape) {
    py::object shapes = objects().TButtonShape.get();
    if (shape.equal(shapes.attr(LV_NAME("RoundRect")))) return "border-radius: 15px !important;";
    if (shape.equal(shapes.attr(LV_NAME("Circle")))) {
        return "border-radius: 50% !important; aspect-ratio: 1/1;";
    }
    return "border-radius: 0px !important;";
}

void button_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    py::object shape = self.attr(LV_NAME("_shape"));
    std::string css = "color: " + text(self.attr(LV_NAME("_font_color"))) + " !important; ";
    css += shape_rule(shape);
    style_with_base(self, el, css);
}

// Leaving the Circle shape takes the circle's square aspect away with it; an aspect ratio the
// application set on the element itself is left alone, here and by every later restyle.
void drop_circle_aspect(py::handle self) {
    py::object el = get_attr(self, "ui", py::none());
    if (el.is_none()) return;
    py::object style = el.attr("style");
    if (py::object(style.attr("get")("aspect-ratio")).equal(py::str("1/1"))) {
        style(py::arg("remove") = "aspect-ratio: 1/1");
    }
}

py::object button_get_shape(py::object self) { return self.attr("_shape"); }
// A member, or the value of one ("Circle"); anything else gives Rectangle, silently.
void button_set_shape(py::object self, py::object v) {
    py::object shapes = objects().TButtonShape.get();
    bool was_circle = py::object(self.attr("_shape")).equal(shapes.attr("Circle"));
    if (py::isinstance(v, shapes)) {
        store(self, "_shape", v);
    } else {
        try {
            store(self, "_shape", shapes(v));
        } catch (py::error_already_set &e) {
            if (!e.matches(PyExc_ValueError)) throw;
            store(self, "_shape", shapes.attr("Rectangle"));
        }
    }
    if (was_circle && !py::object(self.attr("_shape")).equal(shapes.attr("Circle"))) {
        drop_circle_aspect(self);
    }
    apply_style(self);
}

}  // namespace

void define_TButton() {
    ClassBuilder("TButton", bases_of({objects().TComponent}))
        .init(&button_init, py::arg_v("parent", py::none()), py::arg_v("caption", py::str("Button")),
              py::arg_v("onClick", py::none()))
        .def("_apply_visual_style", &button_apply_visual_style)
        .def("_click", &button_click, py::arg_v("e", py::none()))
        // not a field: the shape before is read first (leaving Circle drops its aspect)
        .prop("Shape", &button_get_shape, &button_set_shape, "v")
        .field("Caption", "_caption", Then::run(&show_caption))
        .handler(kOnClick)
        .build();
}

}  // namespace lv::core
