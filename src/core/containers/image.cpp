// TImage: a picture in a clipping wrapper, with a loading spinner, an entry animation replayed
// after each completed load, and an overlay on which other components can be laid.
#include "../core.hpp"

namespace lv::core {
namespace {

const char *const kWrapperStyle =
    "position: relative; display: block; overflow: hidden; pointer-events: all;";
const char *const kSpinnerStyle =
    "position: absolute; top: 50%; left: 50%; transform: translate(-50%, -50%); z-index: 5;";
const char *const kImageStyle = "width: 100%; height: 100%; pointer-events: none;";
const char *const kLayerStyle =
    "position: absolute; top: 0; left: 0; width: 100%; height: 100%; pointer-events: none; "
    "display: flex; flex-direction: column; z-index: 10;";
const char *const kPauseScript = "await new Promise(resolve => setTimeout(resolve, 10))";

// The animation classes: the non-empty values of TImageDisplayStyle, in order, joined by blanks.
std::string all_styles() {
    std::string out;
    py::object members = objects().TImageDisplayStyle.get();
    for (py::handle m : members) {
        std::string v = text(m.attr("value"));
        if (v.empty()) continue;
        if (!out.empty()) out += " ";
        out += v;
    }
    return out;
}

void remove_animation(py::handle img) {
    img.attr("classes")(py::arg("remove") = all_styles());
}

// What the browser last reported for the source the image element shows: None while a load
// is under way (or nothing is shown), else "load" or "error". Kept in `_load_report`; a new
// source resets it.
const char *const kLoadReport = "_load_report";

// The image element's "error" listener (bound to the image with functools.partial).
void image_error(py::object self) {
    self.attr(kLoadReport) = py::str("error");
    self.attr("_set_loading")(false);
}

// A picture's source: an address or file path as text, or a path object; a false value is none.
void check_source(py::handle self, py::handle src, const char *where) {
    if (truthy(src) && !py::isinstance<py::str>(src) && !has_attr(src, "__fspath__")) {
        wrong_type(member_name(self, where), "a text (an address or a file path), a path or None", src);
    }
}

// The image's events, heard while it is disabled too: its click calls handler(Sender, Args),
// handler(Sender) or handler(); the two of its loading handler(Sender) or handler().
const Event kOnClick("onClick", {"Sender", "Args"}, {kArgs01, kArg0, kNoArgs});
const Event kOnLoadImage("onLoadImage", {"Sender"}, {kArg0, kNoArgs});
const Event kOnLoadImageFinish("onLoadImageFinish", {"Sender"}, {kArg0, kNoArgs});

void img_init(py::object self, py::object parent, py::object src, py::object width,
              py::object height) {
    check_source(self, src, "__init__() argument 'src'");
    width = check_extent(self, "__init__() width", width);
    height = check_extent(self, "__init__() height", height);
    component_init(self, parent);
    store(self, "_src", src);
    store(self, "_width", width);
    store(self, "_height", height);
    py::none none;
    store(self, "onLoadImage", none);
    store(self, "onLoadImageFinish", none);
    store(self, "onClick", none);
    store(self, "Align", none);
    store(self, "Stretch", false);
    store(self, "DisplayStyle", objects().TImageDisplayStyle.get().attr("Normal"));
    self.attr(kLoadReport) = none;
    in_container(self, [&] {
        py::object wrapper = ui().attr("element")("div");
        wrapper.attr("style")(kWrapperStyle);
        wrapper.attr(LV_NAME("classes"))(LV_NAME("cursor-pointer"));
        store(self, "wrapper", wrapper);
        store(self, "ui", wrapper);
        with_context(wrapper, [&] {
            py::object spinner = ui().attr("spinner")(py::arg("size") = "lg");
            spinner.attr("style")(kSpinnerStyle);
            store(self, "spinner", spinner);
            spinner.attr("set_visibility")(false);
            py::object img = ui().attr("image")(self.attr("_src"));
            img.attr("style")(kImageStyle);
            store(self, "img_obj", img);
            img.attr("on")("load", method_listener(self, LV_NAME("_handle_load_finish")));
            img.attr("on")("error", listener(objects()._image_error.get(), self));
            py::object layer = ui().attr("element")("div");
            layer.attr("style")(kLayerStyle);
            store(self, "child_layer", layer);
        });
    });
    self.attr("ui").attr(LV_NAME("on"))(
        LV_NAME("click"), method_listener(self, LV_NAME("_internal_click_handler")));
    py::object current = self.attr("_src");
    if (truthy(current)) self.attr("LoadImage")(current);
    apply_style(self);
}

// The source the image element hands to the browser (the framework turns a local file into
// an address of its own).
py::object shown_source(py::handle img) {
    return img.attr("props").attr("get")("src", py::none());
}

void img_load_image(py::object self, py::object src) {
    check_source(self, src, "LoadImage() argument 'src'");
    if (!truthy(src)) {
        self.attr("Clear")();
        return;
    }
    py::object img = get_attr(self, "img_obj", py::none());
    if (!img.is_none()) remove_animation(img);
    self.attr("_set_loading")(true);
    fire_event(self, kOnLoadImage, WhenDisabled::Heard, {self});
    store(self, "_src", src);
    if (img.is_none()) return;
    py::object shown = shown_source(img);
    img.attr("set_source")(src);
    if (!shown_source(img).equal(shown)) {
        self.attr(kLoadReport) = py::none();
        return;
    }
    // The browser already shows this source: nothing reaches it and no new report comes back.
    // End the load with the report it gave: the load completion after "load", a hidden spinner
    // after "error"; while its load is still under way, that load's report ends this one too.
    py::object report = self.attr(kLoadReport);
    if (report.equal(py::str("load"))) {
        py::object coro = self.attr("_handle_load_finish")(py::none());
        py::module_::import("nicegui.background_tasks")
            .attr("create")(coro, py::arg("name") = "TImage._handle_load_finish");
    } else if (report.equal(py::str("error"))) {
        self.attr("_set_loading")(false);
    }
}

void img_clear(py::object self) {
    store(self, "_src", "");
    py::object img = get_attr(self, "img_obj", py::none());
    if (!img.is_none()) {
        img.attr("set_source")("");
        remove_animation(img);
    }
    self.attr(kLoadReport) = py::none();
    self.attr("_set_loading")(false);
}

void img_set_loading(py::object self, py::object is_loading) {
    py::object spinner = get_attr(self, "spinner", py::handle());
    if (spinner.ptr()) spinner.attr("set_visibility")(is_loading);
}

// Load completion: hide the spinner; replay the animation (remove the classes, pause 10 ms in
// the browser, add the class of DisplayStyle); then onLoadImageFinish.
void finish_load(py::handle self) {
    fire_event(self, kOnLoadImageFinish, WhenDisabled::Heard, {self});
}

Step load_finish_step(py::handle state, int stage, py::handle) {
    py::object self = state[py::int_(0)];
    if (stage == 0) {
        self.attr(kLoadReport) = py::str("load");
        self.attr("_set_loading")(false);
        py::object styles = objects().TImageDisplayStyle.get();
        py::object style = self.attr("DisplayStyle");
        // a plain attribute: checked when it is used, here
        require_member(style, styles, member_name(self, "DisplayStyle"),
                       "a TImageDisplayStyle member (such as TImageDisplayStyle.FadeIn)");
        if (!style.equal(styles.attr("Normal"))) {
            py::object img = self.attr("img_obj");
            remove_animation(img);
            // the pause runs in the page of the image element's own client
            return Step::await_(img.attr("client").attr("run_javascript")(kPauseScript));
        }
        finish_load(self);
        return Step::done();
    }
    self.attr("img_obj").attr("classes")(self.attr("DisplayStyle").attr("value"));
    finish_load(self);
    return Step::done();
}

py::object img_handle_load_finish(py::object self, py::object /*e*/) {
    return make_coroutine("TImage._handle_load_finish", &load_finish_step, py::make_tuple(self));
}

void img_internal_click_handler(py::object self, py::object e) {
    py::object handler = self.attr("onClick");
    if (!truthy(handler) || !browser_event_fits(e)) return;
    py::object args = objects().TMouseEventArgs.get()(e);
    call_handler(self, kOnClick, handler, {self, args});  // heard while disabled too
}

py::object img_apply_align(py::object self) {
    py::object align = self.attr("_align");
    static const char *const table[][2] = {
        {"alClient", "width:100%; height:100%"},
        {"alTop", "width:100%"},
        {"alBottom", "width:100%"},
        {"alLeft", "height:100%"},
        {"alRight", "height:100%"},
    };
    for (const auto &row : table) {
        if (align.equal(py::str(row[0]))) return py::str(row[1]);
    }
    return py::str("");
}

void img_apply_visual_style(py::object self) {
    py::object wrapper = get_attr(self, "wrapper", py::handle());
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    // the wrapper is the image's element: its base declarations and alignment go in one call
    bool one_call = wrapper.ptr() && wrapper.is(el) && truthy(el);
    if (!one_call) base_apply_visual_style(self);
    if (!wrapper.ptr()) return;
    py::object align = call_method(self, LV_NAME("_apply_align"));
    py::object img = get_attr(self, "img_obj", py::handle());
    if (img.ptr()) {
        const bool stretch = truthy(self.attr("Stretch"));
        img.attr("style")(stretch ? "object-fit: fill" : "object-fit: contain");
        // The framework's image draws the picture in an inner <img> whose fit is the image
        // element's "fit" prop (its own default crops): the declaration above does not reach it.
        py::str fit(stretch ? "fill" : "contain");
        py::object props = img.attr("props");
        if (!props.contains(py::str("fit")) || !py::object(props[py::str("fit")]).equal(fit)) {
            props[py::str("fit")] = fit;
        }
    }
    if (one_call) {
        style_with_base(self, wrapper, text(align));
    } else {
        wrapper.attr("style")(align);
    }
}

py::object img_parse_size(py::object, py::object value) { return strict_parse_size(value); }

py::object img_get_container(py::object self) {
    py::object layer = get_attr(self, "child_layer", py::handle());
    if (layer.ptr()) return layer;
    return base_get_container(self);
}

void img_add_child_style(py::object, py::object child) {
    py::object el = get_attr(child, "ui", py::none());
    if (!truthy(el)) return;
    el.attr("style")("pointer-events: auto; position: absolute;");
    if (!el.attr("style").contains("top")) el.attr("style")("top: 0; left: 0;");
}

}  // namespace

void define_TImage() {
    objects()._image_error.set(function("_on_image_error", &image_error, py::arg("image")));
    ClassBuilder("TImage", bases_of({objects().TComponent}))
        .init(&img_init, py::arg_v("parent", py::none()), py::arg_v("src", ""),
              py::arg_v("width", py::none()), py::arg_v("height", py::none()))
        .def("_get_container", &img_get_container)
        .def("LoadImage", &img_load_image, py::arg("src"))
        .def("Clear", &img_clear)
        .def("_set_loading", &img_set_loading, py::arg("is_loading"))
        .def("_handle_load_finish", &img_handle_load_finish, py::arg_v("e", py::none()))
        .def("_internal_click_handler", &img_internal_click_handler, py::arg("e"))
        .def("add_child_style", &img_add_child_style, py::arg("child"))
        .def("_apply_visual_style", &img_apply_visual_style)
        .def("_apply_align", &img_apply_align)
        .def("_parse_size", &img_parse_size, py::arg("value"))
        .field("Width", "_width", restyle(), &check_extent)
        .field("Height", "_height", restyle(), &check_extent)
        .handler(kOnClick)
        .handler(kOnLoadImage)
        .handler(kOnLoadImageFinish)
        .build();
}

}  // namespace lv::core
