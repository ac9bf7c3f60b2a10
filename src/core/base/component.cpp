// TMouseEventArgs, TKeyEventArgs and TComponent: the base of every visual component.
#include "../core.hpp"

namespace lv::core {
namespace {

// The text of a value in CSS: what format(value, "") gives. That is str() but for a value with a
// __format__ of its own, and, on Python 3.10 only, for a member of an enumeration mixed with int
// or str, which formats as its value there (since 3.11 the same as str()).
std::string ftext(py::handle v) {
    if (PyUnicode_CheckExact(v.ptr())) {  // a plain str formats as itself
        Py_ssize_t n = 0;
        const char *c = PyUnicode_AsUTF8AndSize(v.ptr(), &n);
        if (!c) throw py::error_already_set();
        return std::string(c, static_cast<size_t>(n));
    }
    if (PyLong_CheckExact(v.ptr())) {  // and a plain int as its digits
        long long i = PyLong_AsLongLong(v.ptr());
        if (!(i == -1 && PyErr_Occurred())) return std::to_string(i);
        PyErr_Clear();  // too big for a C integer: the interpreter writes it
    }
    return text(formatted(v));
}

// ---------------------------------------------------------------------------------------------
// Event records

// Reads one value of the framework's event object: its attribute when it has one, else the
// browser's value in its `args` mapping (the framework carries DOM event data there), else the
// default.
py::object event_value(py::handle e, const char *attr, const char *browser_key, py::handle dflt) {
    py::object v = get_attr(e, attr, py::handle());
    if (v.ptr()) return v;
    py::object args = browser_args(e);
    if (py::isinstance<py::dict>(args)) {
        py::object item = dict_item(args, browser_key);
        if (item) return item;
    }
    return py::reinterpret_borrow<py::object>(dflt);
}

bool event_flag(py::handle e, const char *attr, const char *browser_key) {
    return truthy(event_value(e, attr, browser_key, Py_False));
}

py::set shift_state(py::handle e, bool with_meta) {
    py::object st = objects().TShiftState.get();
    py::set shift;
    if (event_flag(e, "shift_key", "shiftKey")) shift.add(st.attr("ssShift"));
    if (event_flag(e, "alt_key", "altKey")) shift.add(st.attr("ssAlt"));
    if (event_flag(e, "ctrl_key", "ctrlKey")) shift.add(st.attr("ssCtrl"));
    if (with_meta && event_flag(e, "meta_key", "metaKey")) shift.add(st.attr("ssMeta"));
    return shift;
}

void mouse_args_init(py::object self, py::object e) {
    store(self, "raw", e);
    py::int_ zero(0);
    store(self, "X", event_value(e, "x", "x", zero));
    store(self, "Y", event_value(e, "y", "y", zero));
    py::object button = event_value(e, "button", "button", zero);
    py::object mb = objects().TMouseButton.get();
    py::object member;
    try {
        member = mb(button);
    } catch (py::error_already_set &err) {
        if (!err.matches(PyExc_ValueError)) throw;
        member = mb.attr("mbLeft");
    }
    store(self, "Button", member);
    store(self, "Shift", shift_state(e, true));
}

void key_args_init(py::object self, py::object e) {
    store(self, "raw", e);
    py::str empty("");
    store(self, "Key", event_value(e, "key", "key", empty));
    store(self, "Code", event_value(e, "code", "code", empty));
    store(self, "Shift", shift_state(e, false));
}

// ---------------------------------------------------------------------------------------------
// TComponent

void tc_init(py::object self, py::object parent) { component_init(self, parent); }

py::object tc_enter(py::object self) {
    py::object ui = get_attr(self, "ui", py::none());
    py::object target = truthy(ui) ? ui : get_container(self);
    store(self, "_ctx", target.attr("__enter__")());
    return self;
}

py::object tc_exit(py::object self, py::object et, py::object ev, py::object tb) {
    py::object ctx = get_attr(self, "_ctx", py::none());
    if (truthy(ctx)) ctx.attr("__exit__")(et, ev, tb);
    return py::none();
}

// The listeners of the five mouse and key events, one function each, called with the component
// and the framework's event (page_report hands them the events of its page, and the panel its
// releases): each reads the handler when the event fires and builds the event's own record.
enum class Record { Mouse, Key };
template <Record R>
py::object dispatch_event(py::handle component, py::handle handler_name, py::handle e) {
    if (!browser_event_fits(e)) return py::none();  // a report no browser makes: ignored
    py::object handler = component.attr(handler_name);
    py::object args = (R == Record::Mouse ? objects().TMouseEventArgs : objects().TKeyEventArgs).get()(e);
    return component.attr(LV_NAME("_trigger_event"))(handler, args);
}
py::object on_mousemove(py::object c, py::object e) {
    return dispatch_event<Record::Mouse>(c, LV_NAME("onMouseMove"), e);
}
py::object on_mousedown(py::object c, py::object e) {
    return dispatch_event<Record::Mouse>(c, LV_NAME("onMouseKeyDown"), e);
}
py::object on_mouseup(py::object c, py::object e) {
    return dispatch_event<Record::Mouse>(c, LV_NAME("onMouseKeyUp"), e);
}
py::object on_keydown(py::object c, py::object e) {
    return dispatch_event<Record::Key>(c, LV_NAME("onKeyDown"), e);
}
py::object on_keyup(py::object c, py::object e) {
    return dispatch_event<Record::Key>(c, LV_NAME("onKeyUp"), e);
}

// The mouse and key events, in the order _bind_events binds them. The browser reports an event of
// a component only while a handler of it is assigned, and only the fields of its event object
// that the handler's arguments use: the record's (the fields TMouseEventArgs / TKeyEventArgs read)
// for a handler that takes the record, none for one that takes the sender or nothing.
struct MouseKeyEvent {
    const char *type;     // the element event
    const char *handler;  // the attribute holding the application's handler
    bool mouse;           // a TMouseEventArgs (else a TKeyEventArgs)
    const Event *event;   // the event's property and forms
};
// Every component has them (only the components that bind them call them), each called as
// handler(Sender, Args), handler(Sender) or handler().
const Event kOnMouseMove("onMouseMove", {"Sender", "Args"}, {kArgs01, kArg0, kNoArgs});
const Event kOnMouseKeyDown("onMouseKeyDown", {"Sender", "Args"}, {kArgs01, kArg0, kNoArgs});
const Event kOnMouseKeyUp("onMouseKeyUp", {"Sender", "Args"}, {kArgs01, kArg0, kNoArgs});
const Event kOnKeyDown("onKeyDown", {"Sender", "Args"}, {kArgs01, kArg0, kNoArgs});
const Event kOnKeyUp("onKeyUp", {"Sender", "Args"}, {kArgs01, kArg0, kNoArgs});
const MouseKeyEvent kMouseKeyEvents[] = {{"mousemove", "onMouseMove", true, &kOnMouseMove},
                                         {"mousedown", "onMouseKeyDown", true, &kOnMouseKeyDown},
                                         {"mouseup", "onMouseKeyUp", true, &kOnMouseKeyUp},
                                         {"keydown", "onKeyDown", false, &kOnKeyDown},
                                         {"keyup", "onKeyUp", false, &kOnKeyUp}};
constexpr size_t kEventCount = sizeof(kMouseKeyEvents) / sizeof(kMouseKeyEvents[0]);
// The base class never calls onClick: it takes any callable (the controls that call it declare
// it again with their forms).
const Event kComponentClick("onClick", {}, {});

size_t event_index(const MouseKeyEvent &ev) { return static_cast<size_t>(&ev - kMouseKeyEvents); }

const MouseKeyEvent &mouse_key_event(const std::string &handler) {
    for (const MouseKeyEvent &ev : kMouseKeyEvents) {
        if (handler == ev.handler) return ev;
    }
    throw std::logic_error("no mouse or key event " + handler);
}

// The fields the browser sends for `handler`, `self`'s handler of the event: None when there is
// none to hear the event. What a value without a truth test or readable parameters does is for
// the event to report, when it calls the handler: the browser sends the event with all the
// record's fields.
py::object fields_heard(const MouseKeyEvent &ev, py::handle self, py::handle handler) {
    bool assigned = true;
    try {
        assigned = truthy(handler);
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    if (!assigned) return py::none();
    static const char *const mouse[] = {"x", "y", "button", "shiftKey", "altKey", "ctrlKey",
                                        "metaKey"};
    static const char *const key[] = {"key", "code", "shiftKey", "altKey", "ctrlKey"};
    py::list fields;
    // the record's fields for a handler that takes it, or whose parameters cannot be read: the
    // form decided when it was assigned
    int form = kUnreadable;
    try {
        form = assigned_form(self, *ev.event);
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    if (form == static_cast<int>(kArgs01) || form == kUnreadable) {
        if (ev.mouse) {
            for (const char *f : mouse) fields.append(f);
        } else {
            for (const char *f : key) fields.append(f);
        }
    }
    return py::tuple(fields);
}

// ---- how the browser learns what to report ----------------------------------------------------
//
// A listener of the framework on the component's element would carry the events, but the browser
// draws an element anew when its listeners change after it is shown (focus, typing, scrolling and
// a drag under way are lost). So the element's listeners never change: one script of the page
// (page_events_script, in the page's head) listens to the five events of the whole document, and
// an element whose component hears one of them carries the mark "data-lumvane-hears" in the page
// (mark_in_page, framework.cpp), which reaches the browser without drawing the element anew:
//
//     "<the framework's element id> <event>:<field>,<field>,... <event>: ..."
//
// one word for each event heard, with the fields the handler needs (none after the colon for a
// handler without the record). For an event inside such an element (or the element itself) the
// script reports the event type, the ids of the hearing elements from the innermost out, as an
// element listener on each would hear it, and the fields they need, through the page's relay
// (page_relay, framework.cpp). The server (page_report) dispatches to each component, as often
// as it bound the event. Nothing is sent while nobody hears; a component that hears nothing holds
// nothing for it but its bindings (_event_bindings, shared), and an element that hears something
// only the mark and the way back to its component (kHeardBy).

const char *const kHearsMark = "data-lumvane-hears";
// The element's attribute naming the component that hears its events, while one does.
const char *const kHeardBy = "_lumvane_component";

// _event_bindings: how many times each event is bound (a tuple of counts, in table order), or
// None when the component never bound its events. Components bound alike share one tuple.
py::object event_bindings(py::handle self) { return get_attr(self, "_event_bindings", py::none()); }

long bound_times(py::handle bindings, size_t i) {
    if (!PyTuple_CheckExact(bindings.ptr()) || PyTuple_GET_SIZE(bindings.ptr()) != kEventCount) {
        return 0;
    }
    PyObject *n = PyTuple_GET_ITEM(bindings.ptr(), static_cast<Py_ssize_t>(i));
    if (!PyLong_CheckExact(n)) return 0;
    long v = PyLong_AsLong(n);
    if (v == -1 && PyErr_Occurred()) throw py::error_already_set();
    return v;
}

// Binds each event `more[i]` times more.
void add_bindings(py::handle self, const long (&more)[kEventCount]) {
    py::object before = event_bindings(self);
    py::tuple counts(kEventCount);
    for (size_t i = 0; i < kEventCount; ++i) counts[i] = py::int_(bound_times(before, i) + more[i]);
    py::object shared = objects()._event_binding_counts.get();
    py::object known = dict_item(shared, counts);
    if (known) {
        counts = py::reinterpret_borrow<py::tuple>(known);
    } else {
        shared[counts] = counts;
    }
    store(self, "_event_bindings", counts);
}

// What the element's mark holds for the component's handlers (the empty text: nothing heard).
std::string hears_text(py::handle self, py::handle bindings, py::handle el) {
    std::string words;
    for (size_t i = 0; i < kEventCount; ++i) {
        if (bound_times(bindings, i) == 0) continue;
        const MouseKeyEvent &ev = kMouseKeyEvents[i];
        py::object fields = fields_heard(ev, self, self.attr(ev.handler));
        if (fields.is_none()) continue;
        words += ' ';
        words += ev.type;
        words += ':';
        bool first = true;
        for (py::handle f : fields) {
            if (!first) words += ',';
            words += text(f);
            first = false;
        }
    }
    if (words.empty()) return words;
    return text(el.attr(LV_NAME("id"))) + words;
}

// Brings what the browser reports of the component's element in line with its handlers (the
// mark, the relay of the page, the way back). Whatever fails leaves the element as the handlers
// before had it, so that calling this again after putting the handler back mends it.
void hear_as_handled(py::handle self) {
    py::object bindings = event_bindings(self);
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (bindings.is_none() || !truthy(el)) return;
    std::string hears = hears_text(self, bindings, el);
    if (hears.empty() || truthy(el.attr(LV_NAME("is_deleted")))) {
        mark_in_page(el, kHearsMark, std::string());
        if (PyObject_DelAttrString(el.ptr(), kHeardBy) < 0) {
            if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
            PyErr_Clear();
        }
        return;
    }
    page_relay(el, objects()._page_report.get());
    el.attr(kHeardBy) = self;
    mark_in_page(el, kHearsMark, hears);
}

// After a new handler of `ev` (and again after the one before is put back).
void listen_as_heard(py::handle self, const MouseKeyEvent &ev) {
    if (bound_times(event_bindings(self), event_index(ev)) == 0) return;  // not bound: never heard
    hear_as_handled(self);
}

// The listener function of the event `i` called with the component and the framework's event.
py::object dispatch_to(size_t i, py::object component, py::object e) {
    switch (i) {
        case 0: return on_mousemove(std::move(component), std::move(e));
        case 1: return on_mousedown(std::move(component), std::move(e));
        case 2: return on_mouseup(std::move(component), std::move(e));
        case 3: return on_keydown(std::move(component), std::move(e));
        default: return on_keyup(std::move(component), std::move(e));
    }
}

// An error of one handler of a report goes to the framework's error handling, as the error of an
// event of the element's own listener would (the framework's `app.handle_exception`, called as
// the framework calls it: while the error is being handled), and the report goes on.
void hand_to_framework(py::error_already_set &err) {
    PyObject *type = nullptr, *value = nullptr, *tb = nullptr;
    PyErr_GetExcInfo(&type, &value, &tb);  // what was being handled before, to put back
    Py_XINCREF(err.type().ptr());
    Py_XINCREF(err.value().ptr());
    Py_XINCREF(err.trace().ptr());
    PyErr_SetExcInfo(err.type().ptr(), err.value().ptr(), err.trace().ptr());
    try {
        py::module_::import("nicegui").attr("app").attr("handle_exception")(err.value());
    } catch (...) {
        PyErr_SetExcInfo(type, value, tb);
        throw;
    }
    PyErr_SetExcInfo(type, value, tb);
}

// The page's report of a mouse or key event (the listener of the relay): the browser sends
// [event type, ids of the elements hearing it, fields of the event]. Each of those elements whose
// component hears that event gets it, as from a listener of its own: once for each time the
// component bound the event, each time with a framework event of its own (sender the element,
// the fields as its `args`), in the element's context, an error of one handler going to the
// framework's error handling without keeping the others from their turn. A report no page of
// this library makes (another shape, an element twice, an element that hears nothing) changes
// nothing; the fields are checked as those of any browser event (browser_event_fits).
void page_report(py::object e) {
    py::object args = browser_args(e);
    if (!PyList_CheckExact(args.ptr()) || PyList_GET_SIZE(args.ptr()) != 3) return;
    py::list report = snapshot(args);  // held while handlers run
    py::object type = report[0], ids = report[1], fields = report[2];
    if (!PyUnicode_CheckExact(type.ptr()) || !PyList_CheckExact(ids.ptr())) return;
    size_t index = kEventCount;
    std::string type_text = text(type);
    for (size_t i = 0; i < kEventCount; ++i) {
        if (type_text == kMouseKeyEvents[i].type) index = i;
    }
    if (index == kEventCount) return;
    py::list targets = snapshot(ids);
    py::set seen;
    for (py::handle id : targets) {
        if (!PyLong_CheckExact(id.ptr()) || seen.contains(id)) return;
        seen.add(id);
    }
    py::object client = e.attr(LV_NAME("client"));
    py::object elements = client.attr(LV_NAME("elements"));
    py::object make_event = objects().GenericEventArguments.get();
    for (py::handle id : targets) {
        py::object el = dict_item(elements, id);
        if (!el) continue;
        py::object component = get_attr(el, kHeardBy, py::handle());
        if (!component.ptr() || !get_attr(component, LV_NAME("ui"), py::none()).is(el)) continue;
        if (truthy(get_attr(el, "is_ignoring_events", py::bool_(false)))) continue;
        long times = bound_times(event_bindings(component), index);
        if (times <= 0) continue;
        // the handler runs where a handler of the element's own listener runs: in its parent slot
        py::object slot = el.attr(LV_NAME("parent_slot"));
        if (slot.is_none()) slot = client.attr(LV_NAME("layout")).attr(LV_NAME("default_slot"));
        py::object owner = slot.attr(LV_NAME("parent"));
        for (long k = 0; k < times; ++k) {
            py::object event = make_event(py::arg("sender") = el, py::arg("client") = client,
                                          py::arg("args") = fields);
            auto run = [&] { dispatch_to(index, component, event); };
            try {
                SlotEntry entry;
                if (!py::object(owner.attr(LV_NAME("default_slot"))).is(slot) || !enter_slot(owner, entry)) {
                    with_context(slot, run);
                    continue;
                }
                try {
                    run();
                } catch (...) {
                    leave_slot(entry);
                    throw;
                }
                leave_slot(entry);
            } catch (py::error_already_set &err) {
                if (!err.matches(PyExc_Exception)) throw;
                hand_to_framework(err);
            }
        }
    }
}

// The reaction of the five handler properties: what the page reports follows the handler assigned.
template <int I>
void listen_as_assigned(py::handle self) {
    listen_as_heard(self, kMouseKeyEvents[I]);
}

}  // namespace

void bind_component_events(py::handle self, py::handle release) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    long more[kEventCount] = {1, 1, 1, 1, 1};
    if (release) {
        // the component's own release listener, registered once: it dispatches onMouseKeyUp
        el.attr(LV_NAME("on"))(LV_NAME("mouseup"), py::reinterpret_borrow<py::object>(release));
        more[event_index(mouse_key_event("onMouseKeyUp"))] = 0;
    }
    add_bindings(self, more);
    hear_as_handled(self);
}

std::string page_events_script() {
    std::string types;
    for (const MouseKeyEvent &ev : kMouseKeyEvents) {
        if (!types.empty()) types += ", ";
        types += std::string("'") + ev.type + "'";
    }
    // Listened to while the event goes down to its target (capture), so that an event a control
    // keeps to itself on the way up (a button's Enter, a list row's Enter) is reported too.
    return std::string(
               "<script>\n"
               "(() => {\n"
               "  const report = (e) => {\n"
               "    if (!(e.target instanceof Element)) return;\n"
               "    const ids = [], names = new Set();\n"
               "    const hearing = (el) => el ? el.closest('[") + kHearsMark + "]') : null;\n"
               "    for (let el = hearing(e.target); el; el = hearing(el.parentElement)) {\n"
               "      const words = el.getAttribute('" + kHearsMark + "').split(' ');\n"
               "      for (const word of words.slice(1)) {\n"
               "        const colon = word.indexOf(':');\n"
               "        if (colon < 0 || word.slice(0, colon) !== e.type) continue;\n"
               "        ids.push(Number(words[0]));\n"
               "        for (const name of word.slice(colon + 1).split(',')) if (name) names.add(name);\n"
               "      }\n"
               "    }\n"
               "    if (!ids.length) return;\n"
               "    const fields = {};\n"
               "    for (const name of names) fields[name] = e[name];\n"
               "    " + js_relay_report("[e.type, ids, fields]") + ";\n"
               "  };\n"
               "  for (const type of [" + types + "]) document.addEventListener(type, report, true);\n"
               "})();\n"
               "</script>";
}

namespace {

void tc_bind_events(py::object self) { bind_component_events(self); }

// The mouse and key events: handler(Sender, Args), handler(Sender) or handler(). A handler that
// one of the events holds is called in the form decided when it was assigned.
py::object tc_trigger_event(py::object self, py::object handler, py::object args) {
    if (!event_heard(self, WhenDisabled::Dropped)) return py::none();
    const Event *event = kMouseKeyEvents[0].event;
    py::object dict = instance_dict(self);
    for (const MouseKeyEvent &ev : kMouseKeyEvents) {
        if (dict_item(dict, ev.event->attr.handle()).is(handler)) {
            event = ev.event;
            break;
        }
    }
    call_handler(self, *event, handler, {self, args});
    return py::none();
}

bool tc_is_effectively_enabled(py::object self) {
    if (!truthy(self.attr("_enabled"))) return false;
    return !ancestor_disabled(self);
}

py::object tc_parse_size(py::object, py::object value) { return base_parse_size(value); }

void tc_trigger_layout(py::object self) {
    py::object parent = self.attr("parent");
    if (truthy(parent) && has_attr(parent, "add_child_style")) {
        parent.attr("add_child_style")(self);
    }
}

// Properties -------------------------------------------------------------------------------

py::object tc_get_classname(py::object self) {
    return py::type::handle_of(self).attr("__name__");
}

// After a new Enabled: the component and its direct children restyle.
void enabled_changed(py::handle self) {
    apply_style(self);
    py::object comp = objects().TComponent.get();
    for (py::handle child : snapshot(self.attr(LV_NAME("children")))) {
        if (py::isinstance(child, comp)) apply_style(child);
    }
}

// After a new alignment: restyle, then lay the parent out again.
void align_changed(py::handle self) {
    apply_style(self);
    call_method(self, LV_NAME("_trigger_layout"));
}

bool ends_with_percent(py::handle v) {
    std::string s = text(v);
    return !s.empty() && s.back() == '%';
}

// A new Width or Height (`prop`), stored in `attr`: a size that is no percentage ends the
// relative one (`rel_attr`).
void set_size(py::handle self, py::handle value, const char *prop, py::handle attr,
              py::handle rel_attr) {
    py::object v = check_extent(self, prop, value);
    store(self, attr, v);
    if (!ends_with_percent(v)) store(self, rel_attr, py::none());
    apply_style(self);
}
py::object tc_get_Width(py::object self) { return self.attr(LV_NAME("_width")); }
void tc_set_Width(py::object self, py::object v) {
    set_size(self, v, "Width", LV_NAME("_width"), LV_NAME("_width_r"));
}
py::object tc_get_Height(py::object self) { return self.attr(LV_NAME("_height")); }
void tc_set_Height(py::object self, py::object v) {
    set_size(self, v, "Height", LV_NAME("_height"), LV_NAME("_height_r"));
}

// max(1, min(100, value)) with the interpreter's comparisons.
py::object clamp_percent(py::handle v) {
    py::module_ b = py::module_::import("builtins");
    return b.attr("max")(1, b.attr("min")(100, v));
}

void set_relative(py::object self, py::object v, const char *prop, const char *rel_attr,
                  const char *size_attr) {
    if (v.is_none()) return;
    require_number(v, member_name(self, prop), "a number (percent of the parent's size) or None");
    // a number, unless the value only compares like one
    py::object c = check_css_value(self, prop, clamp_percent(v));
    store(self, rel_attr, c);
    store(self, size_attr, py::str(ftext(c) + "%"));
    apply_style(self);
}
py::object tc_get_WidthR(py::object self) { return self.attr("_width_r"); }
void tc_set_WidthR(py::object self, py::object v) { set_relative(self, v, "WidthR", "_width_r", "_width"); }
py::object tc_get_HeightR(py::object self) { return self.attr("_height_r"); }
void tc_set_HeightR(py::object self, py::object v) {
    set_relative(self, v, "HeightR", "_height_r", "_height");
}

}  // namespace

std::string font_css(py::handle self, bool color, std::string (*write)(py::handle)) {
    // one statement per value: the fields are read and the size parsed in this order
    std::string css = "font-family: " + write(self.attr(LV_NAME("_font_name")));
    css += "; font-size: " + write(parse_size(self, self.attr(LV_NAME("_font_size"))));
    if (color) css += "; color: " + write(self.attr(LV_NAME("_font_color")));
    return css;
}

std::string field_color_css(py::handle self) {
    return "--mirk-font-color: " + ftext(self.attr(LV_NAME("_font_color")));
}

void field_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    style_with_base(self, el, field_color_css(self));
}

void show_caption(py::handle self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (truthy(el)) el.attr(LV_NAME("text")) = self.attr(LV_NAME("_caption"));
}

// ---------------------------------------------------------------------------------------------
// Shared component helpers

void bind_event(py::handle self, const char *type, const char *handler) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    const MouseKeyEvent &ev = mouse_key_event(handler);
    if (std::string(ev.type) != type) throw std::logic_error(std::string("no event ") + type);
    long more[kEventCount] = {0, 0, 0, 0, 0};
    more[event_index(ev)] = 1;
    add_bindings(self, more);
    hear_as_handled(self);
}

bool is_cell_parent(py::handle parent) {
    return py::isinstance<py::dict>(parent) &&
           py::reinterpret_borrow<py::dict>(parent).contains(LV_NAME("owner"));
}

// A text, a number or a plain sequence given as the parent is a mistake (most often the caption
// given without the parent before it); everything else is taken as the parent it is, and a false
// value means no parent.
void check_parent(py::handle self, py::handle parent) {
    if (!truthy(parent)) return;
    if (py::isinstance<py::str>(parent) || py::isinstance<py::bytes>(parent) || is_number(parent) ||
        py::isinstance<py::list>(parent) || py::isinstance<py::tuple>(parent) ||
        py::isinstance<py::anyset>(parent)) {
        wrong_type(member_name(self, "__init__() argument 'parent'"),
                   "a component, a form, a grid cell (TGridLayout.Grid(row, col)) or None", parent);
    }
}

void component_init(py::handle self, py::handle parent) {
    check_parent(self, parent);
    // the common attributes, in their order
    static const Name none_attrs[] = {
        Name("onClick"), Name("onMouseMove"), Name("onMouseKeyDown"), Name("onMouseKeyUp"),
        Name("onKeyDown"), Name("onKeyUp"), Name("_left"), Name("_top"), Name("_width"),
        Name("_height"), Name("_width_r"), Name("_height_r")};
    store(self, LV_NAME("parent"), parent);
    store(self, LV_NAME("children"), py::list());
    store(self, LV_NAME("Tag"), py::int_(0));
    // straight into the instance dict: the handler properties have nothing to listen to yet
    py::object dict = instance_dict(self);
    for (const Name &name : none_attrs) dict[name.handle()] = py::none();
    store(self, LV_NAME("_font_name"), LV_NAME("Arial"));
    store(self, LV_NAME("_font_size"), py::int_(14));
    store(self, LV_NAME("_font_color"), LV_NAME("black"));
    store(self, LV_NAME("_color"), py::none());
    store(self, LV_NAME("_visible"), py::bool_(true));
    store(self, LV_NAME("_enabled"), py::bool_(true));
    store(self, LV_NAME("_align"), py::none());
    if (!truthy(parent)) return;
    py::object owner = py::reinterpret_borrow<py::object>(parent);
    if (is_cell_parent(parent)) owner = owner[LV_NAME("owner")];
    py::object children = get_attr(owner, LV_NAME("children"), py::handle());
    if (!children.ptr()) {
        // a cell parent's owner must have its list: its missing attribute is an error there
        if (owner.ptr() != parent.ptr()) owner.attr(LV_NAME("children"));
        return;
    }
    if (PyList_CheckExact(children.ptr())) {
        py::reinterpret_borrow<py::list>(children).append(self);
    } else {
        children.attr(LV_NAME("append"))(self);
    }
}

py::object base_get_container(py::object self) {
    py::object parent = self.attr(LV_NAME("parent"));
    if (is_cell_parent(parent)) return parent[LV_NAME("ui")];
    if (truthy(parent)) {
        py::object pui = get_attr(parent, LV_NAME("ui"), py::none());
        if (truthy(pui)) return pui;
    }
    // No parent element: the slot the framework is currently building into (a named slot such
    // as an input's "append" included), so that the component's elements go exactly where
    // framework elements created at this point would go.
    return ui().attr("context").attr("slot");
}

bool ancestor_disabled(py::handle self) {
    py::object cur = self.attr(LV_NAME("parent"));
    while (truthy(cur)) {
        if (is_cell_parent(cur)) cur = cur[LV_NAME("owner")];
        py::object en = get_attr(cur, LV_NAME("_enabled"), py::handle());
        if (en.ptr() && !truthy(en)) return true;
        cur = get_attr(cur, LV_NAME("parent"), py::none());
    }
    return false;
}

bool effectively_enabled(py::handle self) {
    return truthy(call_method(self, LV_NAME("_is_effectively_enabled")));
}

// The size rules read the value's text once and work on a plain str of it (a str subclass's own
// methods never run), so that the text they give is the text they read.
namespace {
py::str plain_text(py::handle s) {
    if (PyUnicode_CheckExact(s.ptr())) return py::reinterpret_borrow<py::str>(s);
    PyObject *copy = PyUnicode_FromObject(s.ptr());
    if (!copy) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(copy);
}
}  // namespace

py::object base_parse_size(py::handle value) {
    if (value.is_none()) return py::none();
    if (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)) {
        return py::str(ftext(value) + "px");
    }
    py::str s = plain_text(to_str(value));
    if (truthy(s.attr("isdigit")())) return py::str(text(s) + "px");
    return std::move(s);
}

py::object strict_parse_size(py::handle value) {
    if (py::isinstance<py::str>(value)) {
        py::str s = plain_text(value).attr("strip")();
        if (truthy(s.attr("endswith")(py::make_tuple("%", "px")))) return std::move(s);
        if (truthy(s.attr("isdigit")())) return py::str(text(s) + "px");
        return std::move(s);
    }
    if (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)) {
        return py::str(text(value) + "px");
    }
    return plain_text(to_str(value));
}

std::string join_css(const std::vector<std::string> &decls) {
    std::string out;
    for (size_t i = 0; i < decls.size(); ++i) {
        if (i) out += "; ";
        out += decls[i];
    }
    return out;
}

py::object parse_size(py::handle self, py::handle v) {
    py::object rule = self.attr(LV_NAME("_parse_size"));
    // the base rule itself, bound to this component: run without a call through the interpreter
    // (as call_method runs the library's own routines, which take no argument but self; this
    // one takes the value, so it is recognised here)
    if (PyMethod_Check(rule.ptr()) && PyMethod_GET_SELF(rule.ptr()) == self.ptr() &&
        PyMethod_GET_FUNCTION(rule.ptr()) == objects()._base_parse_size.ptr()) {
        return base_parse_size(v);
    }
    return rule(v);
}

// The disabled look only keeps the pointer away; an inert element (and everything inside it) also
// takes no focus and no keyboard input, and looks the same. The attribute is present only while
// the component is disabled.
void set_inert(py::handle el, bool disabled) {
    py::object props = get_attr(el, LV_NAME("props"), py::none());
    if (props.is_none()) return;
    py::handle key = LV_NAME("inert");
    if (disabled) {
        props[key] = true;
        return;
    }
    if (contains(props, key)) props.attr(LV_NAME("pop"))(key);
}

std::string keep_height_css(py::handle self) {
    py::object parent = get_attr(self, LV_NAME("parent"), py::none());
    if (is_cell_parent(parent) || py::isinstance(parent, objects().THLayout.get())) return {};
    return "flex-shrink: 0";
}

std::vector<std::string> base_style_declarations(py::handle self, bool *disabled_out) {
    std::vector<std::string> s;
    s.reserve(14);
    bool disabled = !truthy(self.attr(LV_NAME("_enabled"))) || ancestor_disabled(self);
    if (disabled_out) *disabled_out = disabled;
    // The filter carries no "!important": on the root element of a framework component (a button,
    // an input field, a slider ...) the browser side writes an inline declaration marked
    // important under the prefixed name "-webkit-filter" with its dash lost, which the browser
    // drops, so the grey look never showed there; unmarked, it lands as "filter". No style sheet
    // of the framework sets a filter, so the inline declaration wins without the mark.
    if (disabled) {
        s.emplace_back("pointer-events: none !important");
        s.emplace_back("opacity: 0.6 !important");
        s.emplace_back("filter: grayscale(100%)");
    } else {
        py::object op = get_attr(self, LV_NAME("_opacity"), py::handle());
        s.emplace_back("pointer-events: auto");
        // 100 / 100.0 is 1.0: the usual case needs no division
        s.emplace_back(op.ptr() ? "opacity: " + ftext(op / py::float_(100.0)) + " !important"
                                : std::string("opacity: 1.0 !important"));
        s.emplace_back("filter: none");
    }
    s.emplace_back(truthy(self.attr(LV_NAME("_visible"))) ? "display: block"
                                                          : "display: none !important");
    py::object left = self.attr(LV_NAME("_left"));
    if (!left.is_none()) s.emplace_back("left: " + ftext(parse_size(self, left)));
    py::object top = self.attr(LV_NAME("_top"));
    if (!top.is_none()) {
        s.emplace_back(py::isinstance<py::str>(top) ? "top: " + ftext(top)
                                                   : "top: " + ftext(top) + "px");
    }
    py::object width = self.attr(LV_NAME("_width"));
    if (truthy(width)) s.emplace_back("width: " + ftext(parse_size(self, width)));
    py::object height = self.attr(LV_NAME("_height"));
    if (truthy(height)) {
        s.emplace_back("height: " + ftext(parse_size(self, height)));
        std::string keep = keep_height_css(self);
        if (!keep.empty()) s.emplace_back(std::move(keep));
    }
    s.emplace_back(font_css(self, true, ftext));  // values as format() writes them
    py::object color = self.attr(LV_NAME("_color"));
    if (truthy(color)) s.emplace_back("background-color: " + ftext(color) + " !important");
    return s;
}

namespace {
void send_style(py::handle el, const std::string &css, const char *remove) {
    if (remove) {
        el.attr(LV_NAME("style"))(css, py::arg("remove") = remove);
    } else {
        el.attr(LV_NAME("style"))(css);
    }
}
}  // namespace

void style_with_base(py::handle self, py::handle el, const std::string &own, const char *remove) {
    if (!truthy(el)) {  // the common routine styles no element that tests false
        send_style(el, own, remove);
        return;
    }
    bool disabled = false;
    std::string css = join_css(base_style_declarations(self, &disabled));
    if (!own.empty()) {
        css += "; ";
        css += own;
    }
    send_style(el, css, remove);
    set_inert(el, disabled);
}

void base_apply_visual_style(py::object self) {
    py::object el = get_attr(self, LV_NAME("ui"), py::none());
    if (!truthy(el)) return;
    style_with_base(self, el, std::string());
}

// ---------------------------------------------------------------------------------------------
// Values and events that browsers report

static py::object browser_text(py::object element, py::object e) {
    py::object v = browser_args(e);
    return browser_value(element, e, v.is_none() || py::isinstance<py::str>(v));
}

static py::object browser_flag(py::object element, py::object e) {
    py::object v = browser_args(e);
    return browser_value(element, e, v.is_none() || py::isinstance<py::bool_>(v));
}

void take_browser_text(py::handle element) {
    filter_browser_values(element, listener(objects()._browser_text.get(), element));
}

void take_browser_flag(py::handle element) {
    filter_browser_values(element, listener(objects()._browser_flag.get(), element));
}

bool browser_event_fits(py::handle e) {
    py::object args = browser_args(e);
    if (args.is_none()) return true;
    if (!py::isinstance<py::dict>(args)) return false;
    for (const char *key : {"x", "y", "key", "code"}) {
        py::object v = dict_item(args, key);
        if (!v) continue;
        bool number = key[1] == '\0';  // "x" and "y"
        if (number ? !finite_number(v) : !py::isinstance<py::str>(v)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Class statements

void define_TMouseEventArgs() {
    ClassBuilder("TMouseEventArgs", py::tuple()).init(&mouse_args_init, py::arg("e")).build(objects().TMouseEventArgs);
}

void define_TKeyEventArgs() {
    ClassBuilder("TKeyEventArgs", py::tuple()).init(&key_args_init, py::arg("e")).build(objects().TKeyEventArgs);
}

void define_TComponent() {
    objects()._on_mousemove.set(function("_on_mousemove", &on_mousemove, py::arg("component"), py::arg("e")));
    objects()._on_mousedown.set(function("_on_mousedown", &on_mousedown, py::arg("component"), py::arg("e")));
    objects()._on_mouseup.set(function("_on_mouseup", &on_mouseup, py::arg("component"), py::arg("e")));
    objects()._on_keydown.set(function("_on_keydown", &on_keydown, py::arg("component"), py::arg("e")));
    objects()._on_keyup.set(function("_on_keyup", &on_keyup, py::arg("component"), py::arg("e")));
    objects()._page_report.set(function("_page_report", &page_report, py::arg("e")));
    objects()._event_binding_counts.set(py::dict());
    py::module_ events = py::module_::import("nicegui.events");
    objects().GenericEventArguments.set(events.attr("GenericEventArguments"));
    objects()._browser_text.set(function("_browser_text", &browser_text, py::arg("element"), py::arg("e")));
    objects()._browser_flag.set(function("_browser_flag", &browser_flag, py::arg("element"), py::arg("e")));
    ClassBuilder("TComponent", py::tuple())
        .init(&tc_init, py::arg_v("parent", py::none()))
        .def("__enter__", &tc_enter)
        .def("__exit__", &tc_exit, py::arg("exc_type"), py::arg("exc_val"), py::arg("exc_tb"))
        .def("_bind_events", &tc_bind_events)
        .def("_trigger_event", &tc_trigger_event, py::arg("handler"), py::arg("args"))
        .def("_is_effectively_enabled", &tc_is_effectively_enabled)
        .def("_get_container", &base_get_container)
        .def("_parse_size", &tc_parse_size, py::arg("value"))
        .def("_apply_visual_style", &base_apply_visual_style)
        .def("_trigger_layout", &tc_trigger_layout)
        .prop_ro("ClassName", &tc_get_classname)
        .field("Enabled", "_enabled", Then::run(&enabled_changed).if_changed(), nullptr, "v")
        // a new handler brings the element's mark in the page in step with it
        .handler(kOnMouseMove, Then::run(&listen_as_assigned<0>))
        .handler(kOnMouseKeyDown, Then::run(&listen_as_assigned<1>))
        .handler(kOnMouseKeyUp, Then::run(&listen_as_assigned<2>))
        .handler(kOnKeyDown, Then::run(&listen_as_assigned<3>))
        .handler(kOnKeyUp, Then::run(&listen_as_assigned<4>))
        .field("Visible", "_visible", restyle(), nullptr, "v")
        .field("Align", "_align", Then::run(&align_changed))
        .field("Left", "_left", restyle(), &check_position)
        .field("Top", "_top", restyle(), &check_position)
        .field("FontName", "_font_name", restyle(), &check_css_value)
        .field("FontSize", "_font_size", restyle(), &check_css_value)
        .field("FontColor", "_font_color", restyle(), &check_css_value)
        .field("Color", "_color", restyle(), &check_css_value)
        // not fields: a size that is no percentage also ends the relative one
        .prop("Width", &tc_get_Width, &tc_set_Width)
        .prop("Height", &tc_get_Height, &tc_set_Height)
        // not fields: None is ignored, and the size in percent is stored with the relative one
        .prop("WidthR", &tc_get_WidthR, &tc_set_WidthR)
        .prop("HeightR", &tc_get_HeightR, &tc_set_HeightR)
        .handler(kComponentClick)
        .build(objects().TComponent);
    // the function behind the base size rule, as the instances' bound methods hold it
    py::object rule = objects().TComponent.get().attr("__dict__")[py::str("_parse_size")];
    if (PyInstanceMethod_Check(rule.ptr())) {
        objects()._base_parse_size.set(PyInstanceMethod_GET_FUNCTION(rule.ptr()));
    }
}

}  // namespace lv::core
