// The seam to the framework (NiceGUI): every use of what it does not offer as public API lives
// here, each with why no public API does the job and the releases it was checked against
// (3.7.0, the lowest the package accepts, and 3.18.0). The rest of the library uses the
// framework's public API only: `ui.*`, an element's `on`, `props`, `style`, `classes`,
// `update`, `delete`, `is_deleted`, `is_ignoring_events`, `default_slot`, `parent_slot` (a
// slot entered as a context), `client` (its `elements` and `layout`), `ui.context`,
// `run_javascript`, `events.GenericEventArguments`, `app.handle_exception`,
// `background_tasks.create`, `json.dumps`, and in the browser `getElement` (through the element
// lookups below) and `emit` in an event's `js_handler`.
#include "lumvane/py.hpp"

namespace lv {

// ---- browser values ---------------------------------------------------------------------------
// ValueElement._event_args_to_value(e) turns each browser event into the element's value before
// any change handler runs; the framework has no public hook there, and a subclass of every value
// element the library uses would change the elements' classes. A filter is kept on the instance,
// where it comes before the class's conversion. Checked against NiceGUI 3.7.0 and 3.18.0.

void filter_browser_values(py::handle element, py::handle filter) {
    // Without that conversion no value could be checked: refuse loudly.
    if (!has_attr(py::type::handle_of(element), LV_NAME("_event_args_to_value"))) {
        throw std::runtime_error("lumvane: this version of the framework offers no way to check "
                                 "the values a browser reports");
    }
    element.attr(LV_NAME("_event_args_to_value")) = filter;
}

py::object converted_browser_value(py::handle element, py::handle e) {
    return py::type::handle_of(element).attr(LV_NAME("_event_args_to_value"))(element, e);
}

// ---- the page's relay --------------------------------------------------------------------------
// The mouse and key events of a page reach the server through one element of the page, the relay:
// a hidden div in the page's layout with one listener, created the first time a component of the
// page hears such an event. The page's script hands it a report as the DOM event "lumvanereport"
// (its `detail` the report, an array); the relay's listener emits the array's items, through
// `emit` of the framework's `js_handler` (public API). The framework draws an element's listeners
// as Vue's `on<Event>` props, which Vue attaches to a plain div as DOM listeners of the event's
// name in lower case: so the DOM event "lumvanereport" reaches the listener "lumvanereport".
//
// Why a new element: the browser side of the framework draws an element anew when its listeners
// change after it is shown ("Event listeners changed after initial definition. Re-rendering
// affected elements."), which loses focus, typed text, scroll position and a drag under way. Only
// the layout's own listeners (element 0, `ui.on`) are exempt, and only since 3.18 (#6248): in
// 3.7.0 a new listener of the layout draws the whole page anew. A new element with its listener
// is drawn without touching the others in both; its parent, the layout, keeps its listeners.
// Checked against NiceGUI 3.7.0 and 3.18.0 (nicegui.js: the `update` message, renderRecursively;
// Vue 3's native event props).

py::object page_relay(py::handle el, py::handle fn) {
    py::object layout = el.attr(LV_NAME("client")).attr(LV_NAME("layout"));
    for (py::handle child : snapshot(layout.attr(LV_NAME("default_slot")).attr(LV_NAME("children")))) {
        if (truthy(element_prop(child, "data-lumvane-relay")) && !truthy(child.attr(LV_NAME("is_deleted")))) {
            return py::reinterpret_borrow<py::object>(child);
        }
    }
    py::object relay;
    with_context(layout, [&] { relay = ui().attr(LV_NAME("element"))("div"); });
    py::object props = relay.attr(LV_NAME("props"));
    props[py::str("data-lumvane-relay")] = py::bool_(true);
    props[py::str("hidden")] = py::bool_(true);
    relay.attr(LV_NAME("on"))("lumvanereport", listener(fn),
                              py::arg("js_handler") = "(e) => Array.isArray(e.detail) && emit(...e.detail)");
    return relay;
}

std::string js_relay_report(const std::string &report) {
    return "((relay) => relay && relay.dispatchEvent(new CustomEvent('lumvanereport', {detail: " + report +
           "})))(document.querySelector('[data-lumvane-relay]'))";
}

// ---- marks in the page ------------------------------------------------------------------------
// A prop that the element's component does not take as its own reaches the element's root node in
// the page as an attribute of that name (Vue passes such attributes through to a component's root,
// and a plain tag takes them as they are: so QBtn, QScrollArea and div, the elements that mouse
// and key events are heard on, do), and a change of props reaches the page without the element
// being drawn anew (only a change of its listeners draws it anew). Checked against NiceGUI 3.7.0
// and 3.18.0 (nicegui.js renderRecursively and the `update` message, with their Quasar).

void mark_in_page(py::handle el, const char *attribute, const std::string &value) {
    py::str key(attribute);
    py::object props = el.attr(LV_NAME("props"));
    if (value.empty()) {
        if (contains(props, key)) props.attr(LV_NAME("pop"))(key);
        return;
    }
    py::str text(value);
    if (!element_prop(el, attribute).equal(text)) props[key] = text;
}

// ---- the slot stack ---------------------------------------------------------------------------
// `with element:` is the public way in; entering a component's container that way for every
// control built costs the context-manager protocol twice. Element.__enter__ only pushes the
// element's default slot on Slot.get_stack() (the running task's stack) and __exit__ pops it
// and calls Slot.prune_stack(): done here directly, for elements whose class keeps exactly
// those two methods. Checked against NiceGUI 3.7.0 and 3.18.0.

void register_slot_entry() {
    // nothing registered (the framework has changed): every container is entered as a context
    try {
        py::object element = py::module_::import("nicegui.element").attr("Element");
        py::object slot = py::module_::import("nicegui.slot").attr("Slot");
        py::object enter = element.attr("__dict__")[py::str("__enter__")];
        py::object exit = element.attr("__dict__")[py::str("__exit__")];
        py::object slot_dict = slot.attr("__dict__");
        if (!slot_dict.contains("get_stack") || !slot_dict.contains("prune_stack")) return;
        toolkit().element_enter.set(enter);
        toolkit().element_exit.set(exit);
        toolkit().slot_get_stack.set(slot.attr("get_stack"));
        toolkit().slot_prune_stack.set(slot.attr("prune_stack"));
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_ImportError) && !e.matches(PyExc_AttributeError) &&
            !e.matches(PyExc_KeyError)) {
            throw;
        }
    }
}

bool enter_slot(py::handle element, SlotEntry &entry) {
    py::handle enter = toolkit().element_enter.ptr();
    if (!enter) return false;
    // the class's own __enter__ and __exit__ (a function looked up on a class is the function);
    // the class held while its attributes are read (a metaclass's code may give the element
    // another class)
    py::object type = py::reinterpret_borrow<py::object>(py::type::handle_of(element));
    if (!get_attr(type, LV_NAME("__enter__"), py::none()).is(enter) ||
        !get_attr(type, LV_NAME("__exit__"), py::none()).is(toolkit().element_exit)) {
        return false;
    }
    py::object slot = element.attr(LV_NAME("default_slot"));
    py::object stack = toolkit().slot_get_stack.get()();
    // a plain list (pybind11 checks no exact type)
    if (!PyList_CheckExact(stack.ptr())) return false;
    py::list list = py::reinterpret_borrow<py::list>(stack);
    const size_t n = list.size();
    if (n > 0 && list[n - 1].ptr() == slot.ptr()) return true;  // already current
    list.append(slot);
    entry.stack = std::move(list);
    return true;
}

void leave_slot(SlotEntry &entry) {
    if (!entry.stack) return;
    py::list stack = py::reinterpret_steal<py::list>(entry.stack.release());
    // as the slot's __exit__: the top of the stack goes (pybind11's list deletes no item), and an
    // emptied stack is dropped
    const Py_ssize_t n = static_cast<Py_ssize_t>(stack.size());
    if (n > 0 && PyList_SetSlice(stack.ptr(), n - 1, n, nullptr) < 0) throw py::error_already_set();
    if (stack.empty()) toolkit().slot_prune_stack.get()();
}

// ---- the framework's event loop ---------------------------------------------------------------
// nicegui.core.loop is the loop the app runs on once it has started (None before); nothing public
// tells that the app is up, and asyncio's running loop is not it (a test's or a script's own loop
// may run before the app does). Checked against NiceGUI 3.7.0 and 3.18.0.

bool framework_loop_running() {
    py::object loop = py::module_::import("nicegui.core").attr("loop");
    return truthy(loop) && truthy(loop.attr("is_running")());
}

// ---- serialization and props ------------------------------------------------------------------
// Element._to_dict() is what the framework serializes an element with, for the page and for each
// update; no public hook tells when, or what, the browser is sent. Replaced on the instance (a
// subclass would change the element's class). Element.props is the element's Props, an
// ObservableDict; the dict's own store puts a value in without announcing a change (no update
// queued). Checked against NiceGUI 3.7.0 and 3.18.0.

void serialize_through(py::handle element, py::handle serialize) {
    element.attr(LV_NAME("_to_dict")) = serialize;
}

py::object framework_serialized(py::handle element) {
    return py::type::handle_of(element).attr(LV_NAME("_to_dict"))(element);
}

py::object element_prop(py::handle element, const char *key) {
    return element.attr(LV_NAME("props")).attr(LV_NAME("get"))(key);
}

void store_prop_quietly(py::handle element, const char *key, py::handle value) {
    py::object props = element.attr(LV_NAME("props"));
    if (PyDict_Check(props.ptr())) store_quietly(props, key, value);
}

// ---- observable dicts -------------------------------------------------------------------------
// nicegui.observables.ObservableDict: what an element's props wrap every dict in, item by item,
// at each update, unless it is one already. Filled past its __setitem__ (which would announce each
// store to observers it does not have yet). Checked against NiceGUI 3.7.0 and 3.18.0.

py::object observable_dict_type() {
    try {
        py::object type = py::module_::import("nicegui.observables").attr("ObservableDict");
        // a subclass of dict through its MRO (pybind11 has no subclass test)
        if (py::isinstance<py::type>(type) &&
            PyType_IsSubtype(reinterpret_cast<PyTypeObject *>(type.ptr()), &PyDict_Type)) {
            return type;
        }
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_ImportError) && !e.matches(PyExc_AttributeError)) throw;
    }
    return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject *>(&PyDict_Type));
}

void store_quietly(py::handle dict, const char *key, py::handle value) {
    if (PyDict_SetItemString(dict.ptr(), key, value.ptr()) < 0) throw py::error_already_set();
}

// ---- the client's outbox ----------------------------------------------------------------------
// Client.outbox: `updates` (the elements whose update waits, by id), `messages` (a deque of
// (target, type, payload) tuples, sent after the updates) and enqueue_message(). The public
// run_javascript queues the same message but keeps its payload to itself, and a queued call
// cannot be taken back through it; points sent to a chart alone need both. Client.is_deleted
// is not in 3.7.0 (deleting a client marks its elements deleted first there). Checked against
// NiceGUI 3.7.0 and 3.18.0.

Outbox outbox_of(py::handle element) {
    Outbox l;
    try {
        if (truthy(element.attr(LV_NAME("is_deleted")))) return l;
        l.client = element.attr(LV_NAME("client"));
        if (truthy(get_attr(l.client, LV_NAME("is_deleted"), py::bool_(false)))) return l;
        l.outbox = l.client.attr(LV_NAME("outbox"));
        // what the calls need of the outbox
        if (!has_attr(l.outbox, LV_NAME("messages")) || !has_attr(l.outbox, LV_NAME("enqueue_message"))) return l;
        l.connected = truthy(l.client.attr(LV_NAME("has_socket_connection")));
        l.pending = contains(l.outbox.attr(LV_NAME("updates")), element.attr(LV_NAME("id")));
        l.ok = true;
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
        l.ok = false;
    }
    return l;
}

py::list outbox_messages(const Outbox &l) { return snapshot(l.outbox.attr(LV_NAME("messages"))); }

py::handle outbox_payload(py::handle message) {
    if (!PyTuple_Check(message.ptr()) || PyTuple_GET_SIZE(message.ptr()) != 3) return py::handle();
    return PyTuple_GET_ITEM(message.ptr(), 2);
}

void outbox_replace_messages(const Outbox &l, py::handle kept) {
    py::object messages = l.outbox.attr(LV_NAME("messages"));
    messages.attr(LV_NAME("clear"))();
    messages.attr(LV_NAME("extend"))(kept);
}

py::dict outbox_run_javascript(const Outbox &l, const std::string &code) {
    py::dict payload;
    payload[LV_NAME("code")] = py::str(code);
    l.outbox.attr(LV_NAME("enqueue_message"))("run_javascript", payload, l.client.attr(LV_NAME("id")));
    return payload;
}

// ---- colour names -----------------------------------------------------------------------------
// The framework's elements take a colour as a class when it is one of the names of its palettes
// (nicegui.elements.mixins.color_elements: QUASAR_COLORS, the names Quasar has classes for, as
// "text-red" or "bg-blue-5", and TAILWIND_COLORS), and any other colour as a CSS value; those two
// sets are what they test against, and nothing public tells them. Without them, a name made of
// lower-case letters, digits and "-" alone counts as one. Checked against NiceGUI 3.7.0 and
// 3.18.0.

bool framework_color_class(const std::string &name) {
    try {
        py::object module = py::module_::import("nicegui.elements.mixins.color_elements");
        py::str key(name);
        for (const char *set : {"QUASAR_COLORS", "TAILWIND_COLORS"}) {
            if (contains(module.attr(set), key)) return true;
        }
        return false;
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_ImportError) && !e.matches(PyExc_AttributeError) &&
            !e.matches(PyExc_TypeError)) {
            throw;
        }
    }
    if (name.empty()) return false;
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

// ---- elements in the page ---------------------------------------------------------------------
// A script finds the HTML element of a framework element by the element's id. nicegui.js draws
// every element with the HTML id "c<id>" unless the application gives it an `id` prop of its
// own, which replaces that one, and always with the ref "r<id>" in the page's app. Of its two
// public lookups, getHtmlElement(id) is document.getElementById("c<id>") and so misses an
// element whose HTML id the application chose; getElement(id) is the app's ref, whatever the
// HTML id: the HTML element itself for an element drawn as a plain tag (ui.element('div')), the
// component for any other (ui.video, ui.card ...), whose $el is its root HTML element. Before the
// app has mounted (`mounted_app` still undefined) getElement fails, and an element not in the
// page has no ref. Checked against NiceGUI 3.7.0 and 3.18.0.

std::string js_element_ref(long long id) {
    return "(" + js_page_mounted() + " ? getElement(" + std::to_string(id) + ") : null)";
}

std::string js_html_element(long long id) {
    return "((r) => r instanceof Element ? r : r && r.$el instanceof Element ? r.$el : null)(" +
           js_element_ref(id) + ")";
}

// ---- the page's app in the browser ------------------------------------------------------------
// nicegui.js keeps the page's Vue app in the global `mounted_app` (undefined until it has
// mounted) and every element's data, props included, in `mounted_app.elements` by id, also for
// elements not shown (getElement finds mounted ones only). Checked against NiceGUI 3.7.0 and
// 3.18.0.

std::string js_page_mounted() { return "mounted_app"; }

std::string js_element_data(const std::string &id) { return "mounted_app.elements[" + id + "]"; }

// ---- the plotting component in the browser ----------------------------------------------------
// The framework's plotly element (elements/plotly/plotly.js) is a Vue component that loads the
// plotting library as the module "nicegui-plotly" (the name it gives in the element's `esm`, which
// the page's import map resolves), keeps it as `Plotly` on the component once loaded (undefined
// before), and draws into its own root element, `$el`, which is then the plotting library's graph
// element (its `data` an array of the traces drawn). The figure it draws from is its prop
// `options`, which the page keeps in the element's data also while the component is not mounted
// (a page-control sheet not shown yet). Nothing public gives the drawn plot or the kept figure; a
// chart's new points are appended through them (the plotting library's extendTraces on the drawn
// plot, or into the kept figure, which the component draws when it is shown).
//
// The component resizes its plot (Plotly.Plots.resize) from a ResizeObserver on its root element.
// Leaving a page-control sheet takes the root element out of the document (the sheets keep their
// components alive), and the observer then asks for a resize of a plot that is not displayed,
// which the plotting library refuses with a rejected promise that nobody handles (the page error
// "Resize must be passed a displayed plot div element."). The library's resize is wrapped once
// per page so that it leaves a plot that is not displayed alone (the observer resizes it again
// when it is shown); it tells "not displayed" as the plotting library itself does (the element's
// computed display empty or "none"). The wrapping waits for the first plot element in the page
// (class "js-plotly-plot", which the element carries), so that a page whose charts are all on
// sheets not opened yet loads no plotting library. Checked against NiceGUI 3.7.0 and 3.18.0.

std::string js_plot_seam() {
    return "if (!window.lumvanePlot) {"
           " window.lumvanePlot = {"
           "  drawn: (id) => { const vm = getElement(id), gd = vm && vm.$el;"
           "   return vm && vm.Plotly && gd && Array.isArray(gd.data) ? {Plotly: vm.Plotly, gd} : null; },"
           "  kept: (id) => { const data = " + js_element_data("id") + ";"
           "   return (data && data.props && data.props.options) || null; },"
           " };"
           " const guard = () => import('nicegui-plotly').then(({Plotly}) => {"
           "  const plots = Plotly && Plotly.Plots, resize = plots && plots.resize;"
           "  if (typeof resize !== 'function' || resize.lumvane) return;"
           "  const shown = (gd) => { const display = window.getComputedStyle(gd).display;"
           "   return !!display && display !== 'none'; };"
           "  plots.resize = Object.assign((gd) => gd instanceof Element && !shown(gd) ? Promise.resolve(gd)"
           "   : resize.call(plots, gd), {lumvane: true});"
           " });"
           " const drawing = () => document.querySelector('.js-plotly-plot');"
           " if (drawing()) guard();"
           " else { const watch = new MutationObserver(() => { if (drawing()) { watch.disconnect(); guard(); } });"
           "  watch.observe(document.body, {childList: true, subtree: true}); }"
           "}";
}

std::string js_drawn_plot(const std::string &id) { return "lumvanePlot.drawn(" + id + ")"; }

std::string js_kept_figure(const std::string &id) { return "lumvanePlot.kept(" + id + ")"; }

}  // namespace lv
