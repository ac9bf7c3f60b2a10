// TForm: the page-level object (root column, title, icon, full screen, navigation).
#include "form_text.hpp"
#include "../core.hpp"

namespace lv::core {
namespace {

void form_init(py::object self, py::object url, py::object title, py::object kiosk,
               py::object /*favicon*/) {
    py::object hex = py::module_::import("uuid").attr("uuid4")().attr("hex");
    store(self, "_form_guid", hex[py::slice(0, 16, 1)].attr("upper")());
    store(self, "url", url);
    store(self, "_caption", title);
    store(self, "is_kiosk", kiosk);
    store(self, "children", py::list());
    store(self, "ui", py::none());
    call_method(self, LV_NAME("_render_sync"));
}

void form_render_sync(py::object self) {
    py::object col = ui().attr("column")().attr("classes")("mirk-form");
    store(self, "ui", col);
    col.attr("style")(form_root_style());
    self.attr("onCreate")();
    if (truthy(self.attr("is_kiosk"))) {
        py::object coro = call_method(self, LV_NAME("_handle_kiosk"));
        py::module_::import("asyncio").attr("create_task")(coro);
    }
}

// The client of the page being built. A task started from the page has no page context of its
// own, so the coroutines keep the client they were created for.
py::object current_client() { return ui().attr("context").attr("client"); }

// Kiosk task: await client.connected(), then request full screen on that client's page.
Step kiosk_step(py::handle state, int stage, py::handle) {
    py::object form = state[py::int_(0)];
    py::object client = state[py::int_(1)];
    if (stage == 0) return Step::await_(client.attr("connected")());
    with_context(client, [&] { form.attr("Kiosk_Mode")(); });
    return Step::done();
}

py::object form_handle_kiosk(py::object self) {
    return make_coroutine("TForm._handle_kiosk", &kiosk_step,
                          py::make_tuple(self, current_client()));
}

// Asynchronous renderer: a new root column, onCreate, full screen in kiosk mode (after the
// connection and 0.1 s), then the disconnect handler.
Step render_step(py::handle state, int stage, py::handle) {
    py::object form = state[py::int_(0)];
    py::object client = state[py::int_(1)];
    switch (stage) {
        case 0: {
            py::object col = ui().attr("column")().attr("classes")("mirk-form");
            form.attr("ui") = col;
            col.attr("style")(form_render_style());
            form.attr("onCreate")();
            if (truthy(form.attr("is_kiosk"))) return Step::await_(client.attr("connected")());
            break;
        }
        case 1:
            return Step::await_(py::module_::import("asyncio").attr("sleep")(0.1));
        case 2:
            with_context(client, [&] { form.attr("Kiosk_Mode")(); });
            break;
        default:
            break;
    }
    py::object handler = partial(objects()._form_disconnect.get(), form);
    client.attr("on_disconnect")(handler);
    return Step::done();
}

py::object form_render(py::object self) {
    return make_coroutine("TForm._render", &render_step, py::make_tuple(self, current_client()));
}

void form_on_page_connect(py::object self) {
    if (truthy(self.attr("is_kiosk"))) self.attr("Kiosk_Mode")();
}

void form_kiosk_mode(py::object) { ui().attr("run_javascript")(form_fullscreen_js()); }

void form_on_disconnect(py::object self) {
    py::object timer_cls = objects().TTimer.get();
    for (py::handle child : snapshot(self.attr("children"))) {
        if (py::isinstance(child, timer_cls)) child.attr("stop")();
    }
}

// The disconnect callable: takes no arguments (the framework inspects it).
void form_disconnect(py::object form) { call_method(form, LV_NAME("_on_disconnect")); }

// Only pages open: an address with another scheme than http or https (javascript:, data: ...)
// would run script in the page or show content the application did not mean to.
void form_show(py::object self, py::object new_tab) {
    py::object url = self.attr("url");
    const bool in_new_tab = truthy(new_tab);
    // The address the browser is given: a str's own characters (also those of a subclass, whatever
    // its str() says), or, opened in a new tab, the text of anything else. In the same tab the
    // framework's navigation takes a page function or an element as well, and finds their address
    // itself.
    py::object address;
    if (py::isinstance<py::str>(url)) {
        PyObject *own = PyUnicode_FromObject(url.ptr());  // a plain copy of a subclass's characters
        if (!own) throw py::error_already_set();
        address = py::reinterpret_steal<py::object>(own);
    } else if (in_new_tab) {
        address = to_str(url);
    }
    if (address && !is_page_address(text(address))) {
        throw py::value_error(
            "TForm.Show(): url " + std::string(py::repr(address)) +
            " is not a page address (only http, https and relative addresses are opened)");
    }
    if (in_new_tab) {
        ui().attr("run_javascript")(form_open_js(text(address)));
    } else {
        ui().attr("navigate").attr("to")(address ? address : url);
    }
}

void form_close(py::object) { ui().attr("run_javascript")(form_close_js()); }

void form_on_create(py::object) {}

py::object form_get_guid(py::object self) { return self.attr("_form_guid"); }
// After a new Caption: the page's title follows, while the framework runs.
void show_title(py::handle self) {
    if (framework_loop_running()) {
        ui().attr("run_javascript")(form_title_js(text(self.attr("_caption"))));
    }
}

py::object form_get_icon(py::object self) { return get_attr(self, "_icon", py::none()); }
void form_set_icon(py::object self, py::object url) {
    store(self, "_icon", url);
    ui().attr("run_javascript")(form_icon_js(text(url)));
}

}  // namespace

void define_TForm() {
    objects()._form_disconnect.set(function("_on_disconnect", &form_disconnect, py::arg("form")));
    ClassBuilder("TForm", py::tuple())
        .init(&form_init, py::arg_v("url", "/"), py::arg_v("title", "MIRK Form"),
              py::arg_v("kiosk", false), py::arg_v("favicon", py::none()))
        .def("_render_sync", &form_render_sync)
        .def("_handle_kiosk", &form_handle_kiosk)
        .def("_on_page_connect", &form_on_page_connect)
        .def("Kiosk_Mode", &form_kiosk_mode)
        .def("_render", &form_render)
        .def("_on_disconnect", &form_on_disconnect)
        .def("Show", &form_show, py::arg_v("new_tab", false))
        .def("Close", &form_close)
        .def("onCreate", &form_on_create)
        .prop_ro("FormGUID", &form_get_guid)
        .field("Caption", "_caption", Then::run(&show_title))
        // not a field: the getter gives None until an icon is set
        .prop("icon", &form_get_icon, &form_set_icon, "url")
        .build();
}

}  // namespace lv::core
