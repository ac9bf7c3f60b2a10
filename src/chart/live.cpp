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
//   "compared" the figure last found to hold what the record holds, its point lists aside (or
//              None): while the element still holds it and nothing of it but its point lists can
//              have changed (figure_settled, figure.cpp), the flush compares its point lists only
//   "held"     the number of points the browser holds of the record's point lists (x and y
//              values of each trace counted apart), and
//   "added"    the number appended to them since: a redraw that appends points without
//              comparing the figure (append_redraw, figure.cpp) counts them here
//   "flush"    the event-loop callback that sends this turn's new points, or None
//   "sent"     the payloads of the point calls that may still wait in the client's outbox
//   "helper"   True once the page function below has been queued for the element's page
//
// A whole figure reaches the browser when the framework serializes the element: for the page
// itself, and in its outbox, which sends an element's update as the element is then (a later
// redraw may have appended to the figure's point lists meanwhile). The element's serialization
// is therefore where the record is taken; a redraw while an update of the element waits in the outbox sends the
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
//
// A redraw that builds the figure compares it with the record (cheaply: the point lists by their
// start and length) and plans the turn's flush. A redraw that only appended to the figure the
// element holds (the append path, figure.cpp) compares nothing: it counts its new points and plans
// the flush (live_take_points). The flush makes the thorough check once per turn: every point
// list as a build checks it (a value changed in place at its ends builds the figure again, and the
// whole figure goes out), the figure against the record (its point lists alone while nothing else
// of it can have changed), and every new point a plain value; then it sends the new points of
// every trace in one call.
#include "chart.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lv::chart {
namespace {

// The page function (window.lumvaneChartExtend), queued by each chart before its first call. It
// appends through the plotting library's extendTraces once the chart is drawn; before that (the
// plotting library still loading), or while the element is not shown (a page of a page control not
// opened yet), to the figure the element keeps, which it draws when it is shown. What it knows of
// the plotting component lives in the page script of framework.cpp (js_plot_seam), which the
// chart also queues when it is made; it comes along here again, for a page that missed it.
std::string helper_script() {
    return "window.lumvaneChartExtend = (id, traces) => {"
           " const drawn = " + js_drawn_plot("id") + ", figure = " + js_kept_figure("id") + ";"
           " const data = drawn ? drawn.gd.data : figure && figure.data;"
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
           " if (indices.length) drawn.Plotly.extendTraces(drawn.gd, update, indices);"
           "};" + js_plot_seam();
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
bool record_of(py::handle figure, py::object &copy_out, py::object &points_out, Py_ssize_t &held_out) {
    if (!py::isinstance<py::dict>(figure)) return false;
    py::object data = dict_item(figure, LV_NAME("data"));
    if (!data.ptr() || !py::isinstance<py::list>(data)) return false;
    py::dict copy;
    py::list traces_copy, points;
    Py_ssize_t held = 0;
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
                held += PyList_GET_SIZE(value);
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
    held_out = held;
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

// Compares `figure` with the record: every value but the point lists (not with `points_only`),
// and of each point list whether it still starts with what the browser holds (the same list, as
// long, the last value sent in place). `full` also gathers the new points and checks that each is
// a plain value (the check before anything is sent, once per turn); without it only the new points
// are counted (the check at each redraw).
Comparison compare(py::handle figure, py::handle copy, py::handle points, bool full, bool points_only = false) {
    Comparison c;
    PyObject *fig = figure.ptr(), *kept = copy.ptr(), *pairs = points.ptr();
    if (!PyDict_Check(fig) || !PyDict_CheckExact(kept) || !PyList_CheckExact(pairs)) return c;
    if (PyDict_GET_SIZE(fig) != PyDict_GET_SIZE(kept)) return c;
    // The walk reads everything in place (borrowed), so nothing in it runs code or makes an
    // object (which could start the garbage collector, and a finalizer with it). What it finds of
    // the traces with new points is gathered afterwards, the lists held first.
    struct Grown {
        Py_ssize_t index;
        PyObject *list[2];
        Py_ssize_t sent[2];
        Py_ssize_t now[2];
    };
    std::vector<Grown> grown;
    Py_ssize_t pos = 0;
    PyObject *key = nullptr, *value = nullptr;
    while (PyDict_Next(fig, &pos, &key, &value)) {
        if (!text_key(key)) return c;
        PyObject *held = PyDict_GetItemWithError(kept, key);
        if (!held) {
            if (PyErr_Occurred()) throw py::error_already_set();
            return c;
        }
        if (PyUnicode_CompareWithASCIIString(key, "data") != 0) {
            if (!points_only && !same_value(value, held)) return c;
            continue;
        }
        // the traces
        if (!PyList_CheckExact(value) || !PyList_CheckExact(held)) return c;
        const Py_ssize_t count = PyList_GET_SIZE(value);
        if (count != PyList_GET_SIZE(held) || count != PyList_GET_SIZE(pairs)) return c;
        for (Py_ssize_t i = 0; i < count; ++i) {
            PyObject *trace = PyList_GET_ITEM(value, i);
            PyObject *trace_copy = PyList_GET_ITEM(held, i);
            PyObject *pair = PyList_GET_ITEM(pairs, i);
            if (pair == Py_None) {
                if (!points_only && !same_value(trace, trace_copy)) return c;
                continue;
            }
            if (!PyDict_Check(trace) || !PyDict_CheckExact(trace_copy) || !PyList_CheckExact(pair) ||
                PyList_GET_SIZE(pair) != 2 || PyDict_GET_SIZE(trace) != PyDict_GET_SIZE(trace_copy)) {
                return c;
            }
            Grown g{i, {nullptr, nullptr}, {0, 0}, {0, 0}};
            if (points_only) {
                // the point lists alone: looked up by their keys (exact texts: no code runs)
                for (int slot = 0; slot < 2; ++slot) {
                    PyObject *sent = PyList_GET_ITEM(pair, slot);
                    if (sent == Py_None) continue;
                    PyObject *v = PyDict_GetItemWithError(trace, slot ? LV_NAME("y").ptr() : LV_NAME("x").ptr());
                    if (!v) {
                        if (PyErr_Occurred()) throw py::error_already_set();
                        return c;
                    }
                    Py_ssize_t n = 0;
                    if (!holds_start(v, sent, &n)) return c;
                    g.list[slot] = v;
                    g.sent[slot] = n;
                    g.now[slot] = PyList_GET_SIZE(v);
                    c.sent += n;
                    c.added += g.now[slot] - n;
                }
            }
            Py_ssize_t field_pos = 0;
            PyObject *k = nullptr, *v = nullptr;
            while (!points_only && PyDict_Next(trace, &field_pos, &k, &v)) {
                if (!text_key(k)) return c;
                PyObject *was = PyDict_GetItemWithError(trace_copy, k);
                if (!was) {
                    if (PyErr_Occurred()) throw py::error_already_set();
                    return c;
                }
                PyObject *sent = is_point_key(k) ? PyList_GET_ITEM(pair, point_slot(k)) : Py_None;
                if (sent == Py_None) {
                    if (!points_only && !same_value(v, was)) return c;
                    continue;
                }
                // a point list: the values sent, then possibly new ones
                Py_ssize_t n = 0;
                if (!holds_start(v, sent, &n)) return c;
                const int slot = point_slot(k);
                g.list[slot] = v;
                g.sent[slot] = n;
                g.now[slot] = PyList_GET_SIZE(v);
                c.sent += n;
                c.added += g.now[slot] - n;
            }
            if (!full) continue;
            const bool more = (g.list[0] && g.now[0] > g.sent[0]) || (g.list[1] && g.now[1] > g.sent[1]);
            if (!more) continue;
            // the page function takes both lists of a trace: one that is no list gets nothing
            if (!g.list[0] || !g.list[1]) return c;
            grown.push_back(g);
        }
    }
    if (full) {
        std::vector<py::object> lists;
        lists.reserve(grown.size() * 2);
        for (const Grown &g : grown) {
            lists.push_back(py::reinterpret_borrow<py::object>(g.list[0]));
            lists.push_back(py::reinterpret_borrow<py::object>(g.list[1]));
        }
        for (const Grown &g : grown) {
            py::object news[2];
            for (int k = 0; k < 2; ++k) {
                news[k] = py::reinterpret_steal<py::object>(PyList_GetSlice(g.list[k], g.sent[k], g.now[k]));
                if (!news[k].ptr()) throw py::error_already_set();
                if (!all_plain(news[k].ptr())) return c;
            }
            c.traces.append(py::make_tuple(g.index, g.sent[0], news[0], g.sent[1], news[1]));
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
    set_item(state, LV_NAME("compared"), py::none());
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

// Plans the turn's flush (false outside a running event loop).
bool plan_flush(py::handle chart, py::handle state) {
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

void set_counts(py::handle state, Py_ssize_t held, Py_ssize_t added) {
    set_item(state, LV_NAME("held"), py::int_(held));
    set_item(state, LV_NAME("added"), py::int_(added));
}

// The count kept under `key` (false when it is no exact int that fits).
bool count_of(py::handle state, py::handle key, Py_ssize_t &out) {
    py::object v = item(state, key);
    if (!PyLong_CheckExact(v.ptr())) return false;
    out = PyLong_AsSsize_t(v.ptr());
    if (out == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return out >= 0;
}

}  // namespace

void live_page_script(py::handle element) {
    Outbox l = outbox_of(element);
    if (l.ok) enqueue(l, js_plot_seam());
}

py::dict live_state_new(py::handle chart, py::handle element) {
    py::dict state;
    PyObject *ref = PyWeakref_NewRef(chart.ptr(), nullptr);
    if (!ref) throw py::error_already_set();
    state[LV_NAME("chart")] = py::reinterpret_steal<py::object>(ref);  // the chart's class takes weak references
    state[LV_NAME("element")] = element;
    state[LV_NAME("figure")] = py::none();
    state[LV_NAME("points")] = py::none();
    state[LV_NAME("compared")] = py::none();
    state[LV_NAME("held")] = py::int_(0);
    state[LV_NAME("added")] = py::int_(0);
    state[LV_NAME("flush")] = py::none();
    state[LV_NAME("sent")] = py::list();
    state[LV_NAME("helper")] = false;
    return state;
}

py::object live_serialized(py::object element_ref, py::object state) {
    // the element serialized (held weakly by its own serialization) is the one whatever the state
    // says (application code reaches the state as the chart's `_live`)
    py::object element = PyWeakref_CheckRef(element_ref.ptr()) ? element_ref() : py::none();
    if (element.is_none()) throw py::type_error("the chart's element is gone");
    if (!PyDict_CheckExact(state.ptr()) || !item(state, LV_NAME("element")).is(element)) {
        return framework_serialized(element);
    }
    // A whole figure goes out (the page, a reload, an update): its traces hold the chart's own
    // point lists (application code may have put others in their place), drawn from the series'
    // values as they are now where a redraw missed a value changed in place (redraws look at the
    // ends of the point lists only), or application code changed a point list of the figure.
    try {
        py::object ref = item(state, LV_NAME("chart"));
        py::object chart = PyWeakref_CheckRef(ref.ptr()) ? ref() : py::none();
        if (!chart.is_none() && get_attr(chart, LV_NAME("ui"), py::none()).is(element)) {
            restore_point_lists(chart, element_prop(element, "options"));
        }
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
        Py_ssize_t held = 0;
        if (figure.ptr() && record_of(figure, copy, points, held)) {
            set_item(state, LV_NAME("figure"), copy);
            set_item(state, LV_NAME("points"), points);
            set_item(state, LV_NAME("compared"), figure);
            set_counts(state, held, 0);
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
    // A redraw compares everything but the point lists, of which it checks that each still
    // starts with what the browser holds and counts the new points; the turn's flush makes the
    // same check once more before it sends anything, and then gathers the new points (sending the
    // whole figure when a list no longer starts with what the browser holds, or a new point is no
    // plain value).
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
    if (!flushing && !plan_flush(chart, state)) return false;
    set_counts(state, c.sent, c.added);
    set_item(state, LV_NAME("compared"), figure);
    return true;
}

bool live_knows_page(py::handle chart, py::handle element) {
    py::object state = state_of(chart);
    return state.ptr() && py::isinstance<py::dict>(item(state, LV_NAME("figure"))) &&
           item(state, LV_NAME("element")).is(element);
}

bool live_take_points(py::handle chart, py::handle element, Py_ssize_t added) {
    py::object state = state_of(chart);
    if (!state.ptr()) return false;
    if (!py::isinstance<py::dict>(item(state, LV_NAME("figure"))) || !item(state, LV_NAME("element")).is(element)) {
        return false;
    }
    // While this turn's points are planned, an update of the element queued since (a restyle
    // through the element) carries them: the flush then sends nothing (see live_flush). Assigning
    // a property of the chart builds the figure and takes the path of live_redraw.
    const bool flushing = !item(state, LV_NAME("flush")).is_none();
    if (!flushing) {
        Outbox l = outbox_of(element);
        if (!l.ok || l.pending || !l.connected) return false;
    }
    Py_ssize_t held = 0, before = 0;
    if (!count_of(state, LV_NAME("held"), held) || !count_of(state, LV_NAME("added"), before)) return false;
    const Py_ssize_t total = before + added;
    if (total > 0 && total >= held) return false;
    if (!flushing && !plan_flush(chart, state)) return false;
    set_counts(state, held, total);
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
    // A redraw that only appended points looked at the ends of the lists that grew, and at the
    // first and last values of the others: a value changed in place among the other ends of any
    // list is found here, before anything is sent, and the figure is built again (the whole
    // figure goes out).
    try {
        if (!appended_lists_sound(chart)) {
            redraw_built(chart, element);
            return;
        }
    } catch (py::error_already_set &e) {
        // a setting the figure cannot use: the next redraw raises it to the application
        if (!e.matches(PyExc_Exception)) throw;
        send_whole_from_flush(state, element);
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
        restore_point_lists(chart, figure);
        // the figure last compared, of which only the point lists can have changed since
        const bool points_only = item(state, LV_NAME("compared")).is(figure) && figure_settled(chart, figure);
        c = compare(figure, copy, item(state, LV_NAME("points")), true, points_only);
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
    }
    if (!c.appended) {
        send_whole_from_flush(state, element);
        return;
    }
    set_counts(state, c.sent, c.added);
    set_item(state, LV_NAME("compared"), figure);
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
    // the record now holds the points sent: each list as long as it was when they were taken.
    // The enqueueing ran the framework's code: what does not look as this code left it (a list
    // changed in a way the builder never changes it) leaves what the browser holds unknown.
    py::object points = item(state, LV_NAME("points"));
    for (py::handle t : c.traces) {
        PyObject *entry = t.ptr();
        const Py_ssize_t i = PyLong_AsSsize_t(PyTuple_GET_ITEM(entry, 0));
        if (!PyList_CheckExact(points.ptr()) || i < 0 || i >= PyList_GET_SIZE(points.ptr())) {
            PyErr_Clear();
            forget_record(state);
            return;
        }
        py::object pair = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(points.ptr(), i));
        for (Py_ssize_t k = 0; k < 2; ++k) {
            PyObject *held = PyList_CheckExact(pair.ptr()) && PyList_GET_SIZE(pair.ptr()) == 2
                                 ? PyList_GET_ITEM(pair.ptr(), k) : nullptr;
            if (!held || !PyTuple_CheckExact(held) || PyTuple_GET_SIZE(held) != 3 ||
                !PyList_CheckExact(PyTuple_GET_ITEM(held, 0))) {
                forget_record(state);
                return;
            }
            py::object list = py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(held, 0));
            const Py_ssize_t n = PyLong_AsSsize_t(PyTuple_GET_ITEM(entry, 1 + 2 * k)) +
                                 PyList_GET_SIZE(PyTuple_GET_ITEM(entry, 2 + 2 * k));
            if (PyErr_Occurred() || n < 0 || n > PyList_GET_SIZE(list.ptr())) {
                PyErr_Clear();
                forget_record(state);
                return;
            }
            py::object last = n ? py::reinterpret_borrow<py::object>(PyList_GET_ITEM(list.ptr(), n - 1)) : py::none();
            py::tuple record = py::make_tuple(list, n, last);
            // the pair is held, and the new tuple's making may have run code: its size again
            if (!PyList_CheckExact(pair.ptr()) || PyList_GET_SIZE(pair.ptr()) != 2) {
                forget_record(state);
                return;
            }
            PyList_SetItem(pair.ptr(), k, record.release().ptr());  // steals; replaces the old record
        }
    }
    set_counts(state, c.sent + c.added, 0);
}

}  // namespace lv::chart
