// TPanel: the free-standing container (absolutely positioned box the user can drag and resize).
#include "../core.hpp"

namespace lv::core {
namespace {

// The drag-end handler kept in the element's props under "v-on:dragend", beside the key
// "v-on:dragover.prevent". The browser binds no listener from props, so the move reaches the server
// through the element's "dragend" listener (drag_end_js), bound once when the panel is built.
const char *const kDragEndProp =
    "e => {   if (e.clientX === 0) return;   const rect = $el.parentElement.getBoundingClientRect();"
    "   const newL = e.clientX - rect.left - ($el.offsetWidth / 2);   const newT = e.clientY - "
    "rect.top - 20;   $server.handle_sync_all(newL, newT, $el.offsetWidth, $el.offsetHeight); }";

// The browser side of the drag start: where the user grabbed the panel, from its top left
// corner, kept on the element until the drag ends. Only the panel's own drag counts: the drag
// start of a nested draggable panel (or of a picture inside) bubbles up to here too.
std::string drag_start_js(long long id) {
    return "(e) => { const el = " + js_html_element(id) +
           "; if (!el || e.target !== el) return; const rect = el.getBoundingClientRect(); "
           "el.__lumvaneGrab = [e.clientX - rect.left, e.clientY - rect.top]; }";
}

// The browser side of the drag end, emitted to the server through the framework's event
// listener; `id` is the framework's element id. The panel lands where its drag image was: the
// point the user grabbed stays under the pointer. The new left and top are the panel's present
// ones moved by the distance from where it is drawn to where it goes, so they hold in whatever
// box the panel is positioned in (its offset parent, borders and scrolling included). Only the
// panel's own drag counts, only while it is draggable, and only one whose start was seen. The
// browser reports no mouse release at the end of a drag: the drag end carries the release's
// pointer position, button and modifier keys as well.
std::string drag_end_js(long long id) {
    return "(e) => { const el = " + js_html_element(id) +
           "; if (!el || e.target !== el) return; const grab = el.__lumvaneGrab; "
           "el.__lumvaneGrab = null; if (e.clientX === 0 || !grab || !el.draggable) return; "
           "const rect = el.getBoundingClientRect(); const style = getComputedStyle(el); "
           "let left = parseFloat(style.left), top = parseFloat(style.top); "
           "if (!isFinite(left)) left = el.offsetLeft; if (!isFinite(top)) top = el.offsetTop; "
           "const newL = left + e.clientX - grab[0] - rect.left; "
           "const newT = top + e.clientY - grab[1] - rect.top; "
           "emit(newL, newT, el.offsetWidth, el.offsetHeight, {x: e.x, y: e.y, button: e.button, "
           "shiftKey: e.shiftKey, altKey: e.altKey, ctrlKey: e.ctrlKey, metaKey: e.metaKey}); }";
}

// Controls inside a panel that use the mouse themselves: text fields (selecting text), sliders,
// list boxes, grids, charts, carousels, media and embedded pages. A drag that starts in one of
// them stays with it.
const char *const kOwnMouseControls =
    "input, textarea, select, [contenteditable]:not([contenteditable=false]), video, audio, iframe, "
    ".q-field, .q-slider, .q-range, .q-scrollarea, .q-list, .q-table__container, .q-carousel, "
    ".js-plotly-plot";

// The browser side of a press inside the panel (seen before the control under the pointer sees
// it): a press on such a control makes the panel not draggable until the button is released, so
// the browser starts no drag of the panel and the control gets the gesture.
std::string press_js(long long id) {
    return "(e) => { const el = " + js_html_element(id) +
           "; if (!el) return; "
           "const release = () => { if (!el.__lumvaneHeld) return; el.__lumvaneHeld = false; "
           "if (el.getAttribute('draggable') === 'false') el.setAttribute('draggable', 'true'); }; "
           "release(); "
           "const own = e.target instanceof Element ? e.target.closest('" + kOwnMouseControls +
           "') : null; "
           "if (!own || own === el || !el.contains(own) || el.getAttribute('draggable') !== 'true') return; "
           "el.setAttribute('draggable', 'false'); el.__lumvaneHeld = true; "
           "for (const type of ['pointerup', 'pointercancel']) "
           "window.addEventListener(type, release, {capture: true, once: true}); }";
}

// The size query run on a mouse release: the rendered size of the element with the framework's
// element id.
std::string size_query_js(long long id) {
    return "var el = " + js_html_element(id) +
           "; return el ? {w:el.offsetWidth, h:el.offsetHeight} : null";
}

void panel_init(py::object self, py::object parent, py::object width, py::object height) {
    width = check_extent(self, "__init__() width", width);
    height = check_extent(self, "__init__() height", height);
    component_init(self, parent);
    store(self, "_width", width);
    store(self, "_height", height);
    store(self, "_drag_drop", false);
    store(self, "_opacity", 100);
    store(self, "_z_order", 1);
    store(self, "_border_radius", 0);
    store(self, "_sizeable", false);
    in_container(self, [&] {
        py::object el = ui().attr("element")("div");
        el.attr("classes")("mirk-panel mirk-scrollbar");
        store(self, "panel_ui", el);
        store(self, "ui", el);
    });
    call_method(self, LV_NAME("_bind_events"));
    // The route of a move to handle_sync_all: one listener for the panel's whole life; it passes
    // a move on only while DragDrop is on.
    py::object el = self.attr("panel_ui");
    const long long id = el.attr("id").cast<long long>();
    el.attr("on")("dragstart", py::none(), py::none(), py::arg("js_handler") = drag_start_js(id));
    el.attr("on")("dragend", listener(objects()._panel_drag_end.get(), self), py::none(),
                  py::arg("js_handler") = drag_end_js(id));
    // Drags that start in a control using the mouse itself stay with that control.
    el.attr("on")("pointerdown.capture", py::none(), py::none(), py::arg("js_handler") = press_js(id));
    apply_style(self);
}

py::object panel_get_container(py::object self) {
    py::object el = get_attr(self, "panel_ui", py::handle());
    if (el.ptr()) return el;
    return base_get_container(self);
}

void panel_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (el.is_none()) return;
    if (truthy(self.attr("_sizeable"))) {
        el.attr("classes")("mirk-panel-resizable");
    } else {
        el.attr("classes")(py::arg("remove") = "mirk-panel-resizable");
    }
    std::vector<std::string> s;
    s.reserve(10);
    s.emplace_back("position: absolute");
    s.emplace_back("opacity: " + text(py::object(self.attr("_opacity")) / py::int_(100)));
    s.emplace_back("z-index: " + text(self.attr("_z_order")));
    s.emplace_back("border-radius: " + text(self.attr("_border_radius")) + "px");
    py::object color = self.attr("_color");
    s.emplace_back("background-color: " + (truthy(color) ? text(color) : std::string("#f8f9fa")));
    for (const char *side : {"left", "top", "width", "height"}) {
        py::object v = self.attr((std::string("_") + side).c_str());
        if (!v.is_none()) s.emplace_back(std::string(side) + ": " + text(parse_size(self, v)));
    }
    if (py::object(self.attr("_align")).equal(py::str("alClient"))) {
        s.emplace_back("width: 100% !important; height: 100% !important; top: 0; left: 0");
    }
    style_with_base(self, el, join_css(s));
}

// After a new DragDrop: the element is made draggable (or no longer), then restyled.
void show_drag_drop(py::handle self) {
    py::object el = get_attr(self, "panel_ui", py::none());
    if (el.is_none()) return;
    if (truthy(self.attr("_drag_drop"))) {
        py::object props = el.attr("props");
        props[py::str("draggable")] = py::str("true");
        el.attr("classes")("mirk-panel-resizable cursor-move");
        // Each key on its own: the framework's props-text parser splits "v-on:dragover.prevent".
        props[py::str("v-on:dragover.prevent")] = py::bool_(true);
        props[py::str("v-on:dragend")] = py::str(kDragEndProp);
    } else {
        py::object props = el.attr("props");
        for (const char *key : {"draggable", "v-on:dragover.prevent", "v-on:dragend"}) {
            py::str k(key);
            if (props.contains(k)) props.attr("__delitem__")(k);
        }
        el.attr("classes")(py::arg("remove") = "mirk-panel-resizable cursor-move");
    }
    apply_style(self);
}

void panel_handle_sync_all(py::object self, py::object l, py::object t, py::object w,
                           py::object h) {
    l = check_position(self, "handle_sync_all() l", l);
    t = check_position(self, "handle_sync_all() t", t);
    w = check_extent(self, "handle_sync_all() w", w);
    h = check_extent(self, "handle_sync_all() h", h);
    all_or_nothing(self, [&] {  // a move that cannot be shown changes nothing
        store(self, "_left", l);
        store(self, "_top", t);
        store(self, "_width", w);
        store(self, "_height", h);
        apply_style(self);
    });
}

// Listener of the element's "dragend" event: the browser emits left, top, width and height, then
// the mouse release that ended the drag. Only four finite numbers are taken (and a release that
// a mouse event of the browser could be); anything else is ignored. The move is stored first,
// then onMouseKeyUp runs for the release, as for any other release on the panel: it sees the new
// place.
void panel_drag_end(py::object panel, py::object e) {
    if (!truthy(panel.attr("_drag_drop"))) return;
    py::object args = browser_args(e);
    if (!py::isinstance<py::list>(args)) return;
    // the values as a list of this code's own, counted and read there (a list that an
    // application hands in may count, index and iterate its items each its own way)
    py::list values = snapshot(args);
    const Py_ssize_t n = static_cast<Py_ssize_t>(values.size());
    if (n != 4 && n != 5) return;
    for (Py_ssize_t i = 0; i < 4; ++i) {
        if (!finite_number(values[i])) return;
    }
    py::object release;
    if (n == 5) {
        py::object fields = values[4];
        if (!py::isinstance<py::dict>(fields)) return;
        release = py::module_::import("nicegui.events").attr("GenericEventArguments")(
            py::arg("sender") = e.attr("sender"), py::arg("client") = e.attr("client"),
            py::arg("args") = fields);
        if (!browser_event_fits(release)) return;
    }
    panel.attr("handle_sync_all")(values[0], values[1], values[2], values[3]);
    if (release) objects()._on_mouseup.get()(panel, release);
}

// The size query: asks the browser for the rendered size, then stores it.
Step size_query_step(py::handle state, int stage, py::handle sent) {
    py::object panel = py::reinterpret_borrow<py::object>(state);
    if (stage == 0) {
        py::object el = panel.attr("panel_ui");
        std::string script = size_query_js(el.attr("id").cast<long long>());
        py::object answer;
        // Run in the panel's own page, whichever task runs the coroutine.
        with_context(el, [&] { answer = ui().attr("run_javascript")(script); });
        return Step::await_(answer);
    }
    if (!truthy(sent) || !py::isinstance<py::dict>(sent)) return Step::done();
    py::dict answer = py::reinterpret_borrow<py::dict>(sent);
    bool stored = false;
    for (const char *key : {"w", "h"}) {
        py::str k(key);
        if (!answer.contains(k)) continue;
        py::object v = answer[k];
        if (!finite_number(v)) continue;
        panel.attr(key[0] == 'w' ? "_width" : "_height") = v;
        stored = true;
    }
    if (stored) apply_style(panel);
    return Step::done();
}

py::object panel_handle_mouseup_sync(py::object self, py::object /*e*/) {
    return make_coroutine("TPanel._handle_mouseup_sync", &size_query_step, self);
}

// The mouse release ending a resize: the size query first, then onMouseKeyUp, which so sees the
// size the user gave the panel. The handler runs also when the query fails (the browser does not
// answer in time); that error is raised after it.
Step release_step(py::handle state, int stage, py::handle sent) {
    py::tuple st = py::reinterpret_borrow<py::tuple>(state);
    if (stage == 0) {
        py::object query = st[0].attr("_handle_mouseup_sync")(st[1]);
        return Step::await_(py::module_::import("asyncio").attr("gather")(
            query, py::arg("return_exceptions") = true));
    }
    objects()._on_mouseup.get()(st[0], st[1]);
    py::object outcome = py::reinterpret_borrow<py::list>(sent)[0];
    if (PyExceptionInstance_Check(outcome.ptr())) {
        PyErr_SetObject(reinterpret_cast<PyObject *>(Py_TYPE(outcome.ptr())), outcome.ptr());
        throw py::error_already_set();
    }
    return Step::done();
}

// The panel's one mouse-release listener, for its whole life (it stands in for the binding of
// onMouseKeyUp). A release on a panel that is Sizeable or draggable may end a resize: its
// rendered size is asked for before onMouseKeyUp runs. Any other release runs the handler at
// once.
py::object panel_release(py::object panel, py::object e) {
    if (!truthy(panel.attr("_sizeable")) && !truthy(panel.attr("_drag_drop"))) {
        return objects()._on_mouseup.get()(panel, e);
    }
    return make_coroutine("TPanel._bind_events.<release>", &release_step, py::make_tuple(panel, e));
}

void panel_bind_events(py::object self) {
    bind_component_events(self, listener(objects()._panel_release.get(), self));
}

// The style divides the opacity by 100: it takes a number, kept as a plain number (the style's
// division and text are the interpreter's own then).
py::object check_opacity(py::handle self, const char *name, py::handle value) {
    require_number(value, member_name(self, name), "a number (percent: 100 opaque, 0 invisible)");
    return plain_number_of(value);
}

}  // namespace

void define_TPanel() {
    objects()._panel_drag_end.set(function("_panel_drag_end", &panel_drag_end, py::arg("panel"), py::arg("e")));
    objects()._panel_release.set(function("_panel_release", &panel_release, py::arg("panel"),
                                          py::arg("e")));
    ClassBuilder("TPanel", bases_of({objects().TComponent}))
        .init(&panel_init, py::arg_v("parent", py::none()), py::arg_v("width", 300),
              py::arg_v("height", 200))
        .field("Visible", "_visible", restyle(), nullptr, "v")
        .field("Sizeable", "_sizeable", restyle(), nullptr, "v")
        .field("DragDrop", "_drag_drop", Then::run(&show_drag_drop))
        .field("Opacity", "_opacity", restyle(), &check_opacity)
        .field("ZOrder", "_z_order", restyle(), &check_css_value)
        .field("BorderRadius", "_border_radius", restyle(), &check_css_value)
        .def("handle_sync_all", &panel_handle_sync_all, py::arg("l"), py::arg("t"), py::arg("w"),
             py::arg("h"))
        .def("_handle_mouseup_sync", &panel_handle_mouseup_sync, py::arg("e"))
        .def("_apply_visual_style", &panel_apply_visual_style)
        .def("_get_container", &panel_get_container)
        .def("_bind_events", &panel_bind_events)
        .build();
}

}  // namespace lv::core
