// Live charts: a redraw whose only change is points appended to the traces the browser already
// draws sends just those points, as one short call per chart and event-loop turn; any other
// change sends the whole figure, as every redraw did before.
//
// The server always holds the whole figure of the latest redraw (built by build_figure and
// assigned to the element), so a reload, a new visitor or any later update of the element shows
// the same chart. What the browser holds is kept on the chart as the `_live` state:
//
//   "chart"    a weak reference to the chart
//   "element"  the chart's plotly element
//   "figure"   the record: a copy of the figure the browser holds without its point lists (dicts
//              and lists copied, the values themselves kept), or None when it is not known (the
//              next redraw sends the whole figure)
//   "points"   per trace: None, or [x, y] where each tells how much of that point list of the
//              figure the browser holds: (the list, its length then, its last value then); or None
//              when that entry is no list. The figure builder makes each point list of a figure
//              and only ever appends to it afterwards (figure.cpp), so what the browser holds
//              is still the start of that list while it is the same object
//   "flush"    the event-loop callback that sends this turn's new points, or None
//   "sent"     the payloads of the point calls that may still wait in the client's outbox
//   "helper"   True once the page function below has been queued for the element's page
//
// A whole figure reaches the browser when the framework serializes the element: for the page
// itself, and in its outbox, which sends an element's update as the element is then (a later
// redraw may have appended to the figure's point lists meanwhile). The element's serialization
// is therefore where
// the record is taken; a redraw while an update of the element waits in the outbox sends the
// whole figure again (the update goes out once). Point calls waiting in the outbox are dropped
// then: the outbox sends element updates before messages, and the serialized figure holds their
// points anyway. Each call names, per trace, how many points the record had; the page function
// adds only the points beyond those the page holds, so a point appended after the serialization
// but sent with it (its encoding may wait a moment) is not added twice.
//
// Appending gives exactly what a whole figure would give only when nothing else changed: every
// value of the figure but the point lists equal (same type and value) to the record, every point
// list the one the browser holds the start of, and every value involved one that
// cannot change in place (None, numbers, texts, dates and times). Anything else, and every
// failure to tell, sends the whole figure.
#include "chart.hpp"

#include <algorithm>
#include <cstring>

namespace lv::chart {
namespace {

// The page function (window.lumvaneChartExtend), queued by each chart before its first call. It
// appends through Plotly.extendTraces once the chart is drawn; before that (the plotting library
// still loading), or while the element is not shown (a page of a page control not opened yet),
// to the figure the element keeps, which it draws when it is shown.
std::string helper_script() {
    return "window.lumvaneChartExtend = (id, traces) => {"
           " const vm = getElement(id), gd = vm && vm.$el;"
           " const drawn = !!(vm && vm.Plotly && gd && Array.isArray(gd.data));"
           " const kept = " + js_element_data("id") + ", figure = kept && kept.props && kept.props.options;"
           " const data = drawn ? gd.data : figure && figure.data;"
           " if (!Array.isArray(data)) return;"
           " const update = {x: [], y: []}, indices = [];"
           " for (const [i, lx, xs, ly, ys] of traces) {"
           "  const t = data[i];"
           "  if (!t || !Array.isArray(t.x) || !Array.isArray(t.y)) continue;"
           "  const dx = t.x.length - lx, dy = t.y.length - ly;"
           "  if (dx < 0 || dy < 0) continue;"
           "  const nx = xs.slice(dx), ny = ys.slice(dy);"
           "  if (!nx.length && !ny.length) continue;"
           "  if (drawn) { indices.push(i); update.x.push(nx); update.y.push(ny); }"
           "  else { t.x = t.x.concat(nx); t.y = t.y.concat(ny); }"
           " }"
           " if (indices.length) vm.Plotly.extendTraces(gd, update, indices);"
           "};";
}
constexpr char kCall[] = "lumvaneChartExtend(";

const char *const kPointKeys[2] = {"x", "y"};

// The comparison below walks every value of the figure at each redraw. It works with the C API on
// the items themselves, read in place (borrowed), compares blocks of item pointers at once, and
// checks exact types and the characters of the keys: pybind11 has none of these, and each of its
// item accessors takes a reference and makes a call of its own.
//
// Reading items in place is sound only while no Python code runs, as such code could replace or
// free what is being read (the record is reachable as the chart's `_live`). So the record holds
// dicts whose keys are all exact texts (a dict with any other key is no plain value, and its
// figure goes out whole), and a key of the new figure is looked up in the record only when it
// is an exact text too: hashing and comparing those runs no Python code.

bool text_key(PyObject *key) { return PyUnicode_CheckExact(key); }

// A value that cannot change without being replaced: None, a bool, number or text (subclasses
// included), a date, time or duration.
bool plain_value(PyObject *v) {
    if (v == Py_None || py::isinstance<py::int_>(v) || py::isinstance<py::float_>(v) ||
        py::isinstance<py::str>(v)) {
        return true;
    }
    PyTypeObject *t = Py_TYPE(v);
    for (const Ref *r : {&objects().date_type, &objects().time_type, &objects().timedelta_type}) {
        if (r->ptr() && PyType_IsSubtype(t, reinterpret_cast<PyTypeObject *>(r->ptr()))) return true;
    }
    return false;
}

// Two plain values that go into the figure as the same JSON: the same object, or equal values
// of the same exact built-in number or text type (comparing those runs no Python code).
bool same_plain(PyObject *a, PyObject *b) {
    if (a == b) return true;
    if (Py_TYPE(a) != Py_TYPE(b)) return false;
    if (!PyLong_CheckExact(a) && !PyFloat_CheckExact(a) && !PyUnicode_CheckExact(a)) return false;
    return py::handle(a).equal(py::handle(b));
}

constexpr char kDepth[] = " while comparing a chart figure";

// A copy of `v` whose dicts and lists are new (plain dicts, lists and tuples) and whose other
// values are the same objects; a null object when a value is no plain value.
py::object copy_value(PyObject *v) {
    RecursionGuard depth(kDepth);
    if (py::isinstance<py::dict>(v)) {
        py::dict out;
        py::list items = py::reinterpret_steal<py::list>(PyDict_Items(v));
        if (!items.ptr()) throw py::error_already_set();
        for (py::handle item : items) {  // our own snapshot of the items
            if (!text_key(PyTuple_GET_ITEM(item.ptr(), 0))) return py::object();
            py::object value = copy_value(PyTuple_GET_ITEM(item.ptr(), 1));
            if (!value.ptr()) return py::object();
            if (PyDict_SetItem(out.ptr(), PyTuple_GET_ITEM(item.ptr(), 0), value.ptr()) < 0)
                throw py::error_already_set();
        }
        return std::move(out);
    }
    if (py::isinstance<py::list>(v) || py::isinstance<py::tuple>(v)) {
        py::list items = snapshot(v);
        const Py_ssize_t n = PyList_GET_SIZE(items.ptr());
        for (Py_ssize_t i = 0; i < n; ++i) {
            py::object value = copy_value(PyList_GET_ITEM(items.ptr(), i));
            if (!value.ptr()) return py::object();
            PyList_SetItem(items.ptr(), i, value.release().ptr());  // steals; replaces our own item
        }
        if (!py::isinstance<py::tuple>(v)) return std::move(items);
        PyObject *tuple = PyList_AsTuple(items.ptr());
        if (!tuple) throw py::error_already_set();
        return py::reinterpret_steal<py::object>(tuple);
    }
    if (!plain_value(v)) return py::object();
    return py::reinterpret_borrow<py::object>(v);
}

// `now` (of the new figure) against `copy` (made by copy_value): the same JSON. Reads both in
// place, as nothing here runs Python code or makes an object (which could start the garbage
// collector, and with it a finalizer): dicts by their storage, lists and tuples only when they are
// the built-in ones (a subclass's own iteration would run its code: such a value is taken as
// changed), keys only when they are exact texts (whose hashing and comparison run no code).
bool same_value(PyObject *now, PyObject *copy) {
    RecursionGuard depth(kDepth);
    if (PyDict_Check(now)) {
        if (!PyDict_CheckExact(copy) || PyDict_GET_SIZE(now) != PyDict_GET_SIZE(copy)) return false;
        Py_ssize_t pos = 0;
        PyObject *key = nullptr, *value = nullptr;
        while (PyDict_Next(now, &pos, &key, &value)) {
            if (!text_key(key)) return false;
            PyObject *held = PyDict_GetItemWithError(copy, key);
            if (!held) {
                if (PyErr_Occurred()) throw py::error_already_set();
                return false;
            }
            if (!same_value(value, held)) return false;
        }
        return true;
    }
    if (PyList_Check(now) || PyTuple_Check(now)) {
        const bool exact = PyList_CheckExact(now) ? PyList_CheckExact(copy)
                                                  : PyTuple_CheckExact(now) && PyTuple_CheckExact(copy);
        if (!exact) return false;
        const Py_ssize_t n = PySequence_Fast_GET_SIZE(now);
        if (n != PySequence_Fast_GET_SIZE(copy)) return false;
        for (Py_ssize_t i = 0; i < n; ++i) {
            if (!same_value(PySequence_Fast_GET_ITEM(now, i), PySequence_Fast_GET_ITEM(copy, i))) return false;
        }
        return true;
    }
    return plain_value(now) && same_plain(now, copy);
}

bool all_plain(PyObject *list) {
    const Py_ssize_t n = PyList_GET_SIZE(list);
    for (Py_ssize_t i = 0; i < n; ++i) {
        if (!plain_value(PyList_GET_ITEM(list, i))) return false;
    }
    return true;
}

bool is_point_key(PyObject *key) {
    if (!py::isinstance<py::str>(key)) return false;
    for (const char *k : kPointKeys) {
        if (PyUnicode_CompareWithASCIIString(key, k) == 0) return true;
    }
    return false;
}
int point_slot(PyObject *key) { return PyUnicode_CompareWithASCIIString(key, "x") == 0 ? 0 : 1; }

// What the record keeps of a point list of the figure (one the figure builder made, which it
// only ever appends to): (the list itself, its length, its last value or None). The browser holds
// the first `length` values of that very list while it is the same object, as long and has the
// same value at that place.
py::tuple held_points(PyObject *list) {
    const Py_ssize_t n = PyList_GET_SIZE(list);
    py::handle last = n ? py::handle(PyList_GET_ITEM(list, n - 1)) : py::handle(Py_None);
    return py::make_tuple(py::handle(list), n, last);
}

// The first `*n` values of `now` are those the record `held` (made by held_points) tells.
bool holds_start(PyObject *now, PyObject *held, Py_ssize_t *n) {
    if (!PyTuple_CheckExact(held) || PyTuple_GET_SIZE(held) != 3) return false;
    if (PyTuple_GET_ITEM(held, 0) != now || !PyList_CheckExact(now)) return false;
    const Py_ssize_t length = PyLong_AsSsize_t(PyTuple_GET_ITEM(held, 1));
    if (length == -1 && PyErr_Occurred()) throw py::error_already_set();
    if (length < 0 || PyList_GET_SIZE(now) < length) return false;
    if (length && PyList_GET_ITEM(now, length - 1) != PyTuple_GET_ITEM(held, 2)) return false;
    *n = length;
    return true;
}

// The record of a figure: its copy without point lists, and what it keeps of those. False when
// some value of it is no plain value (then nothing can be sent but the whole figure).
bool record_of(py::handle figure, py::object &copy_out, py::object &points_out) {
    if (!py::isinstance<py::dict>(figure)) return false;
    py::object data = dict_item(figure, LV_NAME("data"));
    if (!data.ptr() || !py::isinstance<py::list>(data)) return false;
    py::dict copy;
    py::list traces_copy, points;
    for (py::handle trace : snapshot(data)) {
        if (!py::isinstance<py::dict>(trace)) {
            py::object c = copy_value(trace.ptr());
            if (!c.ptr()) return false;
            traces_copy.append(c);
            points.append(py::none());
            continue;
        }
        py::dict t;
        py::list pair;
        pair.append(py::none());
        pair.append(py::none());
        py::list items = py::reinterpret_steal<py::list>(PyDict_Items(trace.ptr()));
        if (!items.ptr()) throw py::error_already_set();
        for (py::handle item : items) {
            PyObject *key = PyTuple_GET_ITEM(item.ptr(), 0), *value = PyTuple_GET_ITEM(item.ptr(), 1);
            if (!text_key(key)) return false;
            if (is_point_key(key) && PyList_CheckExact(value)) {
                if (!all_plain(value)) return false;
                pair[point_slot(key)] = held_points(value);
                t[key] = py::none();
            } else {
                py::object c = copy_value(value);
                if (!c.ptr()) return false;
                t[key] = c;
            }
        }
        traces_copy.append(t);
        points.append(pair);
    }
    py::list items = py::reinterpret_steal<py::list>(PyDict_Items(figure.ptr()));
    if (!items.ptr()) throw py::error_already_set();
    for (py::handle item : items) {
        PyObject *key = PyTuple_GET_ITEM(item.ptr(), 0);
        if (!text_key(key)) return false;
        if (PyUnicode_CompareWithASCIIString(key, "data") == 0) {
            copy[key] = traces_copy;
            continue;
        }
        py::object c = copy_value(PyTuple_GET_ITEM(item.ptr(), 1));
        if (!c.ptr()) return false;
        copy[key] = c;
    }
    copy_out = std::move(copy);
    points_out = std::move(points);
    return true;
}

// What comparing a figure with the record found.
struct Comparison {
    bool appended = false;  // nothing changed but points appended (possibly none)
    Py_ssize_t sent = 0;    // number of points of the record
    Py_ssize_t added = 0;   // number of new points
    // with `full`, per trace that has new points: (index, length of x in the record, the new x
    // values, length of y, the new y values), as the page function takes them
    py::list traces;
};

// Compares `figure` with the record. `full`: the values already sent are checked one by one and
// the new points gathered; otherwise only the lengths (the cheap check at each redraw; the
// thorough one runs once per turn, before anything is sent).
Comparison compare(py::handle figure, py::handle copy, py::handle points, bool full) {
    Comparison c;
    if (!py::isinstance<py::dict>(figure) || !PyDict_CheckExact(copy.ptr())) return c;
    if (!py::isinstance<py::list>(points)) return c;
    if (PyDict_Size(figure.ptr()) != PyDict_Size(copy.ptr())) return c;
    py::list items = py::reinterpret_steal<py::list>(PyDict_Items(figure.ptr()));
    if (!items.ptr()) throw py::error_already_set();
    for (py::handle item : items) {
        PyObject *key = PyTuple_GET_ITEM(item.ptr(), 0), *value = PyTuple_GET_ITEM(item.ptr(), 1);
        if (!text_key(key)) return c;
        py::object held = dict_item(copy, key);
        if (!held) return c;
        if (PyUnicode_CompareWithASCIIString(key, "data") != 0) {
            if (!same_value(value, held.ptr())) return c;
            continue;
        }
        // the traces
        if (!py::isinstance<py::list>(value) || !PyList_CheckExact(held.ptr())) return c;
        // our own snapshots: the traces of the record and their point lists stay held
        py::list traces = snapshot(value), traces_held = snapshot(held), pairs = snapshot(points);
        const Py_ssize_t count = PyList_GET_SIZE(traces.ptr());
        if (count != PyList_GET_SIZE(traces_held.ptr()) || count != PyList_GET_SIZE(pairs.ptr())) return c;
        for (Py_ssize_t i = 0; i < count; ++i) {
            PyObject *trace = PyList_GET_ITEM(traces.ptr(), i);
            PyObject *trace_copy = PyList_GET_ITEM(traces_held.ptr(), i);
            PyObject *pair = PyList_GET_ITEM(pairs.ptr(), i);
            if (pair == Py_None) {
                if (!same_value(trace, trace_copy)) return c;
                continue;
            }
            if (!py::isinstance<py::dict>(trace) || !PyDict_CheckExact(trace_copy) ||
                !PyList_CheckExact(pair) || PyList_GET_SIZE(pair) != 2 ||
                PyDict_Size(trace) != PyDict_Size(trace_copy)) {
                return c;
            }
            // the point lists of the record as they are now
            py::object pair_held[2] = {py::reinterpret_borrow<py::object>(PyList_GET_ITEM(pair, 0)),
                                       py::reinterpret_borrow<py::object>(PyList_GET_ITEM(pair, 1))};
            py::list fields = py::reinterpret_steal<py::list>(PyDict_Items(trace));
            if (!fields.ptr()) throw py::error_already_set();
            py::object news[2];
            Py_ssize_t lengths[2] = {0, 0};
            for (py::handle field : fields) {
                PyObject *k = PyTuple_GET_ITEM(field.ptr(), 0), *v = PyTuple_GET_ITEM(field.ptr(), 1);
                if (!text_key(k)) return c;
                py::object kept_held = dict_item(trace_copy, k);
                if (!kept_held) return c;
                PyObject *sent = is_point_key(k) ? pair_held[point_slot(k)].ptr() : Py_None;
                if (sent == Py_None) {
                    if (!same_value(v, kept_held.ptr())) return c;
                    continue;
                }
                // a point list: the values sent, then possibly new ones
                Py_ssize_t n = 0;
                if (!holds_start(v, sent, &n)) return c;
                const Py_ssize_t now = PyList_GET_SIZE(v);
                c.sent += n;
                c.added += now - n;
                lengths[point_slot(k)] = n;
                if (!full) continue;
                py::object added = py::reinterpret_steal<py::object>(PyList_GetSlice(v, n, now));
                if (!added.ptr()) throw py::error_already_set();
                if (!all_plain(added.ptr())) return c;
                news[point_slot(k)] = std::move(added);
            }
            if (!full || (!news[0].ptr() && !news[1].ptr())) continue;
            const bool grown = (news[0].ptr() && PyList_GET_SIZE(news[0].ptr()) > 0) ||
                               (news[1].ptr() && PyList_GET_SIZE(news[1].ptr()) > 0);
            // the page function takes both lists of a trace: one that is no list gets nothing
            if (!grown) continue;
            if (!news[0].ptr() || !news[1].ptr()) return c;
            c.traces.append(py::make_tuple(i, lengths[0], news[0], lengths[1], news[1]));
        }
    }
    c.appended = true;
    return c;
}

// The chart's live state, or a null object for a chart without one.
py::object state_of(py::handle chart) {
    py::object state = get_attr(chart, LV_NAME("_live"), py::none());
    if (!PyDict_CheckExact(state.ptr())) return py::object();
    return state;
}

py::object item(py::handle state, py::handle key) {
    py::object v = dict_item(state, key);
    return v ? v : py::none();
}

void set_item(py::handle state, py::handle key, py::handle value) {
    if (PyDict_SetItem(state.ptr(), key.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

void forget_record(py::handle state) {
    set_item(state, LV_NAME("figure"), py::none());
    set_item(state, LV_NAME("points"), py::none());
}

// `payload` is one of the list `payloads` (the very object queued). Compares identities only,
// which runs no Python code.
bool among(py::handle payload, py::handle payloads) {
    if (!payload) return false;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(payloads.ptr()); ++i) {
        if (PyList_GET_ITEM(payloads.ptr(), i) == payload.ptr()) return true;
    }
    return false;
}

// Removes from the outbox the point calls of this chart that wait there still.
void drop_waiting_calls(py::handle state, py::handle element) {
    py::object sent = item(state, LV_NAME("sent"));
    if (!py::isinstance<py::list>(sent) || py::len(sent) == 0) return;
    set_item(state, LV_NAME("sent"), py::list());
    Outbox l = outbox_of(element);
    if (!l.ok) return;
    py::list kept;
    bool dropped = false;
    for (py::handle message : outbox_messages(l)) {
        if (among(outbox_payload(message), sent)) {
            dropped = true;
        } else {
            kept.append(message);
        }
    }
    if (!dropped) return;
    outbox_replace_messages(l, kept);
}

// The payloads of `sent` that still wait in the outbox.
py::list still_waiting(py::handle sent, const Outbox &l) {
    py::list waiting;
    if (!py::isinstance<py::list>(sent) || py::len(sent) == 0) return waiting;
    py::list messages = outbox_messages(l);
    // identities only: no Python code runs while `sent` is read in place
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(sent.ptr()); ++i) {
        py::handle p = PyList_GET_ITEM(sent.ptr(), i);
        const Py_ssize_t n = PyList_GET_SIZE(messages.ptr());
        for (Py_ssize_t j = 0; j < n; ++j) {
            if (outbox_payload(PyList_GET_ITEM(messages.ptr(), j)).is(p)) {
                waiting.append(p);
                break;
            }
        }
    }
    return waiting;
}

void cancel_flush(py::handle state) {
    py::object handle = item(state, LV_NAME("flush"));
    set_item(state, LV_NAME("flush"), py::none());
    if (!handle.is_none()) handle.attr(LV_NAME("cancel"))();
}

// Nothing of the points not yet sent goes out alone: the whole figure will be sent.
void whole_figure_follows(py::handle state, py::handle element) {
    cancel_flush(state);
    drop_waiting_calls(state, element);
    forget_record(state);
}

void enqueue(const Outbox &l, const std::string &code, py::object *payload_out = nullptr) {
    py::dict payload = outbox_run_javascript(l, code);
    if (payload_out) *payload_out = std::move(payload);
}

// Sends the whole figure the element holds, from the turn's flush: the points could not go
// alone after all.
void send_whole_from_flush(py::handle state, py::handle element) {
    whole_figure_follows(state, element);
    try {
        element.attr(LV_NAME("update"))();
    } catch (py::error_already_set &e) {
        // the framework refuses updates of an element whose page has gone: nothing to show
        if (!e.matches(PyExc_AssertionError) && !e.matches(PyExc_RuntimeError)) throw;
    }
}

}  // namespace

py::dict live_state_new(py::handle chart, py::handle element) {
    py::dict state;
    PyObject *ref = PyWeakref_NewRef(chart.ptr(), nullptr);
    if (!ref) throw py::error_already_set();
    state[LV_NAME("chart")] = py::reinterpret_steal<py::object>(ref);  // the chart's class takes weak references
    state[LV_NAME("element")] = element;
    state[LV_NAME("figure")] = py::none();
    state[LV_NAME("points")] = py::none();
    state[LV_NAME("flush")] = py::none();
    state[LV_NAME("sent")] = py::list();
    state[LV_NAME("helper")] = false;
    return state;
}

py::object live_serialized(py::object state) {
    py::object element = item(state, LV_NAME("element"));
    // A whole figure goes out (the page, a reload, an update): drawn from the series' values as
    // they are now, where a redraw missed a value changed in place (redraws look at the ends of
    // the point lists only).
    try {
        py::object ref = item(state, LV_NAME("chart"));
        py::object chart = PyWeakref_CheckRef(ref.ptr()) ? ref() : py::none();
        if (!chart.is_none() && get_attr(chart, LV_NAME("ui"), py::none()).is(element) && !lists_current(chart)) {
            py::dict figure = build_figure(chart, true);
            element.attr(LV_NAME("figure")) = figure;
            // into the props the serialization reads, without announcing a change
            store_prop_quietly(element, "options", figure);
        }
    } catch (...) {
        // a setting the figure cannot use (refused by the library's own checks as a C++
        // exception, or by the interpreter): the serialization goes on with the figure it has.
        // Raising here would fail the page's every update, not only the chart's.
        py::error_already_set e = current_error();
        if (!e.matches(PyExc_Exception)) throw e;
    }
    // the framework's own serialization of the element, then the record of what it holds
    py::object result = framework_serialized(element);
    try {
        whole_figure_follows(state, element);
        py::object figure = element_prop(element, "options");
        py::object copy, points;
        if (figure.ptr() && record_of(figure, copy, points)) {
            set_item(state, LV_NAME("figure"), copy);
            set_item(state, LV_NAME("points"), points);
        }
    } catch (py::error_already_set &e) {
        // the serialization goes on; the chart sends whole figures until the next one
        if (!e.matches(PyExc_Exception)) throw;
        forget_record(state);
    }
    return result;
}

bool live_redraw(py::handle chart, py::handle element, py::handle figure) {
    py::object state = state_of(chart);
    if (!state.ptr()) return false;
    py::object copy = item(state, LV_NAME("figure"));
    if (!py::isinstance<py::dict>(copy) || !item(state, LV_NAME("element")).is(element)) return false;
    const bool flushing = !item(state, LV_NAME("flush")).is_none();
    // An update of the element on its way sends the figure its props hold then, which only the
    // element's update() makes this one: send it whole (the update goes out once). Checked also
    // when this turn's points are planned already: that update cancels them.
    Outbox l = outbox_of(element);
    if (!l.ok || l.pending) return false;
    if (!flushing && !l.connected) return false;
    // A redraw compares everything but the values already sent, of which it checks only the
    // number; the turn's flush checks them one by one, once, before it sends anything (and sends
    // the whole figure when one of them changed).
    Comparison c;
    try {
        c = compare(figure, copy, item(state, LV_NAME("points")), false);
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
        return false;
    }
    if (!c.appended) return false;
    // as many new points as the browser holds cost no less than the whole figure
    if (c.added > 0 && c.added >= c.sent) return false;
    if (flushing) return true;
    py::object loop;
    try {
        loop = objects().get_running_loop.get()();
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_RuntimeError)) throw;
        return false;
    }
    py::object handle = loop.attr(LV_NAME("call_soon"))(partial(objects()._chart_flush.get(), chart));
    set_item(state, LV_NAME("flush"), handle);
    return true;
}

void live_before_full(py::handle chart, py::handle element) {
    py::object state = state_of(chart);
    if (!state.ptr()) return;
    whole_figure_follows(state, element);
}

void live_flush(py::object chart) {
    py::object state = state_of(chart);
    if (!state.ptr()) return;
    set_item(state, LV_NAME("flush"), py::none());
    py::object element = get_attr(chart, LV_NAME("ui"), py::none());
    py::object copy = item(state, LV_NAME("figure"));
    if (element.is_none() || !py::isinstance<py::dict>(copy) ||
        !item(state, LV_NAME("element")).is(element)) {
        return;
    }
    Outbox l = outbox_of(element);
    if (!l.ok) return;
    // An update of the element on its way carries the points, once its props hold the figure
    // (every redraw since the last update() only appended points)
    if (l.pending) {
        if (!element_prop(element, "options").is(element.attr(LV_NAME("figure")))) send_whole_from_flush(state, element);
        return;
    }
    if (!l.connected) {
        send_whole_from_flush(state, element);
        return;
    }
    py::object figure = element.attr(LV_NAME("figure"));
    Comparison c;
    try {
        c = compare(figure, copy, item(state, LV_NAME("points")), true);
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    if (!c.appended) {
        send_whole_from_flush(state, element);
        return;
    }
    if (c.traces.empty()) return;
    std::string code;
    try {
        py::object json = objects().json_dumps.get()(c.traces);
        code = kCall + std::string(py::str(element.attr(LV_NAME("id")))) + "," + text(json) + ")";
    } catch (py::error_already_set &e) {
        // a value the framework cannot send: the whole figure fails the same way in its outbox
        if (!e.matches(PyExc_Exception)) throw;
        send_whole_from_flush(state, element);
        return;
    }
    if (!truthy(item(state, LV_NAME("helper")))) {
        enqueue(l, helper_script());
        set_item(state, LV_NAME("helper"), py::bool_(true));
    }
    py::list sent = still_waiting(item(state, LV_NAME("sent")), l);
    py::object payload;
    enqueue(l, code, &payload);
    sent.append(payload);
    set_item(state, LV_NAME("sent"), sent);
    // the record now holds the points sent: each list as long as it was when they were taken
    py::object points = item(state, LV_NAME("points"));
    for (py::handle t : c.traces) {
        py::tuple entry = py::reinterpret_borrow<py::tuple>(t);
        py::object pair = points[entry[0]];
        for (int k = 0; k < 2; ++k) {
            py::tuple held = pair[py::int_(k)];
            py::object list = held[0];
            const Py_ssize_t n = held[1].cast<Py_ssize_t>() + static_cast<Py_ssize_t>(py::len(entry[2 + 2 * k]));
            // the enqueueing ran the framework's code: the list may have changed in a way the
            // builder never changes it (then what the browser holds is not known)
            if (!PyList_CheckExact(list.ptr()) || n < 0 || n > PyList_GET_SIZE(list.ptr())) {
                forget_record(state);
                return;
            }
            py::object last = n ? py::reinterpret_borrow<py::object>(PyList_GET_ITEM(list.ptr(), n - 1)) : py::none();
            pair[py::int_(k)] = py::make_tuple(list, n, last);
        }
    }
}

}  // namespace lv::chart
