// The figure builder: turns a chart's settings and series into a Plotly figure made of plain
// dicts and lists. The point lists go in as new lists of the series' values (texts escaped), other
// values as stored; comparisons and arithmetic go through the interpreter.
#include "chart.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lv::chart {
namespace {

py::object member(py::handle enumeration, py::handle name) {
    return enumeration.attr(name);
}

// Series settings are plain attributes, assignable to anything: a setting the figure cannot use
// is refused here, at the redraw, naming the series and the setting.
[[noreturn]] void bad_setting(py::handle s, const char *field, const char *takes, py::handle value) {
    wrong_type(member_name(s, field) + " of the series " + describe(s.attr(LV_NAME("Name"))),
               takes, value);
}

// The setting `field` of the series, which must be a member of `enumeration`.
py::object enum_setting(py::handle s, const char *field, const Ref &enumeration, const char *takes) {
    py::object value = s.attr(field);
    if (!py::isinstance(value, enumeration)) bad_setting(s, field, takes, value);
    return value;
}

py::object line_style(py::handle s) {
    return enum_setting(s, "LineStyle", objects().TChartLineStyle,
                        "a TChartLineStyle member (such as TChartLineStyle.Dash)");
}
py::object fill_style(py::handle s) {
    return enum_setting(s, "BarFillStyle", objects().TBarFillStyle,
                        "a TBarFillStyle member (such as TBarFillStyle.Slash)");
}

// Plotly reads the texts of a figure (titles, names, labels, category values) as markup: "<b>"
// makes bold, "<a href=...>" a link, "&...;" an entity. A text of the application is shown as the
// characters it holds: "&", "<" and ">" go into the figure as the entities that Plotly draws as
// those characters. Values that are no text go in unchanged.
bool has_markup(PyObject *v) {
    if (!py::isinstance<py::str>(v)) return false;
    const Py_ssize_t n = PyUnicode_GET_LENGTH(v);
    for (Py_UCS4 c : {Py_UCS4('<'), Py_UCS4('>'), Py_UCS4('&')}) {
        Py_ssize_t at = PyUnicode_FindChar(v, c, 0, n, 1);
        if (at == -2) throw py::error_already_set();
        if (at >= 0) return true;
    }
    return false;
}

// The str's own replace (not a subclass's).
py::object replaced(py::handle text, const char *what, const char *with) {
    PyObject *r = PyUnicode_Replace(text.ptr(), py::str(what).ptr(), py::str(with).ptr(), -1);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// One value as the figure shows it literally.
py::object plot_text(py::handle v) {
    if (!has_markup(v.ptr())) return py::reinterpret_borrow<py::object>(v);
    return replaced(replaced(replaced(v, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
}

// A list or tuple of values as the figure shows them literally, as a new list: the figure never
// holds the application's own lists (a list appended to before the next redraw would otherwise
// reach the page unescaped with the next serialization of the element). The values are those the
// sequence gives when iterated (a subclass's own iteration included), and the walk is over that
// copy alone, whatever its storage or its __len__ say. Anything else goes in unchanged.
py::object plot_texts(py::handle values) {
    PyObject *v = values.ptr();
    if (!py::isinstance<py::list>(v) && !py::isinstance<py::tuple>(v)) {
        return py::reinterpret_borrow<py::object>(values);
    }
    py::list out = snapshot(values);
    // nothing below runs code of the values, and the list is ours
    const Py_ssize_t n = PyList_GET_SIZE(out.ptr());
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *item = PyList_GET_ITEM(out.ptr(), i);
        if (!has_markup(item)) continue;
        py::object text = plot_text(item);
        PyList_SetItem(out.ptr(), i, text.release().ptr());  // steals; replaces our own item
    }
    return std::move(out);
}

// ---- the point lists of the figure, kept from one redraw to the next -------------------------
//
// A live chart redraws at every point, and its series grow long: a redraw builds only what is new
// in each point list. The chart keeps, under `_lists`, an entry per list of the application that
// a redraw drew, keyed by the list's identity (its address as an int, looked up in an exact dict:
// no code of the application runs): [the list itself, the values it held then (a copy), the
// figure's list made from them]. The next redraw takes the figure's list of that entry and adds
// the values appended since when the list is the same object, not shorter, and unchanged at both
// ends (its first and last kEnds values drawn are the same objects), and the figure's list still
// shows the values drawn (as long, and the same at both ends: application code can reach it
// through the element's figure); otherwise it makes the figure's list anew. A figure's list is
// never changed in any other way than appended to, and only here: a live chart tells from its
// identity and length what the browser holds of it. A value changed in place between the ends,
// of either list, is drawn from the next whole figure the chart sends (lists_current, at each
// serialization of the element) or when the list is replaced.
//
// What one build has found is handed down the trace builders in a ListCache: nothing of it is
// kept anywhere else, so that builds on several threads (or one inside another, from code of the
// application that a build runs) each have their own.
//
// The append path. A chart fed several series in one turn redraws once per point: building the
// figure at each of them would cost as much as the chart has series, per point. A build whose
// figure can take appended points as they are (line and bar traces whose point lists all have
// entries, and settings that cannot change in place: see ListCache.appendable) leaves a record of
// itself, `_append_state`. A later redraw needs no build while nothing was assigned to a series or
// the chart since (their __setattr__ counts every assignment), the element still holds that figure,
// the chart draws the same series, and the point lists were only appended to: it then appends the
// new values to the figure's lists (append_redraw), which gives what a build would give.

constexpr Py_ssize_t kEnds = 16;

struct ListCache {
    py::object kept;   // the entries of the previous redraw (an exact dict), or None
    py::dict drawn;    // those of this redraw
    // The figure takes appended points without being built again (append_redraw): every trace is
    // a line or bar trace whose two point lists have entries, nothing but those lists depends on
    // the values of the points, and every setting the figure shows (or derives a value from) is
    // one that cannot change in place. Per trace, the entries of its x and y lists.
    bool appendable = true;
    // per line and bar trace whose two point lists have entries: (the trace, x entry, y entry)
    py::list traces;
};

// The `n` item pointers at `a` and at `b` are the same (the storage of an empty list or tuple
// may be no pointer at all).
bool same_items(PyObject *const *a, PyObject *const *b, Py_ssize_t n) {
    return n <= 0 || std::memcmp(a, b, static_cast<size_t>(n) * sizeof(PyObject *)) == 0;
}

// The first kEnds and the last kEnds values of `a` up to `n`, against those of `b`: the same objects.
bool same_ends(PyObject *const *a, PyObject *const *b, Py_ssize_t n) {
    const Py_ssize_t head = std::min(kEnds, n), tail = std::max(head, n - kEnds);
    return same_items(a, b, head) && (tail >= n || same_items(a + tail, b + tail, n - tail));
}

// `now` holds what `seen` held, possibly with values appended: the same objects at both ends.
bool appended_only(PyObject *now, PyObject *seen) {
    const Py_ssize_t n = PyList_GET_SIZE(seen);
    if (PyList_GET_SIZE(now) < n) return false;
    return same_ends(PySequence_Fast_ITEMS(now), PySequence_Fast_ITEMS(seen), n);
}

// The figure's value `shown` stands for the value `value` drawn: the value itself, or, for a text
// holding markup, an exact text equal to its escaped form. (Nothing here runs code of the values:
// texts are read by their characters.)
bool shows_value(PyObject *shown, PyObject *value) {
    if (shown == value) return true;
    if (!has_markup(value) || !PyUnicode_CheckExact(shown)) return false;
    py::object escaped = plot_text(value);
    return PyUnicode_Compare(shown, escaped.ptr()) == 0;
}

// The figure's list `fig` still shows the values of `seen` (those it was made from): as long, and
// each of the values at both ends (`all`: every value) in place.
bool shows_list(PyObject *fig, PyObject *seen, bool all = false) {
    const Py_ssize_t n = PyList_GET_SIZE(seen);
    if (PyList_GET_SIZE(fig) != n) return false;
    PyObject *const *a = PySequence_Fast_ITEMS(fig);
    PyObject *const *b = PySequence_Fast_ITEMS(seen);
    if (all ? same_items(a, b, n) : same_ends(a, b, n)) {
        return true;
    }
    // escaped texts (and values replaced from outside) differ: value by value. The lists are held
    // by their entry; nothing below runs code or makes an object the garbage collector tracks.
    const Py_ssize_t head = all ? n : std::min(kEnds, n), tail = all ? n : std::max(head, n - kEnds);
    for (Py_ssize_t i = 0; i < n; i = (i + 1 == head ? tail : i + 1)) {
        if (!shows_value(PyList_GET_ITEM(fig, i), PyList_GET_ITEM(seen, i))) return false;
    }
    return true;
}

// Appends the values of `values` (our own list) to `out`, escaped.
void append_escaped(PyObject *out, PyObject *values) {
    const Py_ssize_t n = PyList_GET_SIZE(values);
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject *item = PyList_GET_ITEM(values, i);
        py::object shown = has_markup(item) ? plot_text(item) : py::reinterpret_borrow<py::object>(item);
        if (PyList_Append(out, shown.ptr()) < 0) throw py::error_already_set();
    }
}

// An entry of `_lists` as this code makes it: an exact list of [an exact list, an exact list, an
// exact list]. (Application code can reach `_lists`.)
bool entry_sound(PyObject *entry) {
    if (!PyList_CheckExact(entry) || PyList_GET_SIZE(entry) != 3) return false;
    for (Py_ssize_t i = 0; i < 3; ++i) {
        if (!PyList_CheckExact(PyList_GET_ITEM(entry, i))) return false;
    }
    return true;
}

// Appends to the entry's figure list (and its copy of the values drawn) the values appended to its
// list since. The entry is sound and its list appended to only (appended_only). Nothing here runs
// code (the texts made are no objects the garbage collector tracks), so the values are read in
// place.
void take_appended(py::handle entry) {
    PyObject *list = PyList_GET_ITEM(entry.ptr(), 0), *seen = PyList_GET_ITEM(entry.ptr(), 1),
             *out = PyList_GET_ITEM(entry.ptr(), 2);
    const Py_ssize_t n = PyList_GET_SIZE(seen), now = PyList_GET_SIZE(list);
    for (Py_ssize_t i = n; i < now && i < PyList_GET_SIZE(list); ++i) {
        PyObject *item = PyList_GET_ITEM(list, i);
        if (PyList_Append(seen, item) < 0) throw py::error_already_set();
        if (!has_markup(item)) {
            if (PyList_Append(out, item) < 0) throw py::error_already_set();
            continue;
        }
        py::object shown = plot_text(item);
        if (PyList_Append(out, shown.ptr()) < 0) throw py::error_already_set();
    }
}

// The figure's list of a point list of a series (X, Y): see above; `entry_out` gets its entry.
// Anything but an exact list goes through plot_texts (a new list each time, or the value itself
// when it is no sequence), and has no entry.
py::object plot_points(py::handle values, ListCache &cache, py::object &entry_out) {
    PyObject *v = values.ptr();
    if (!PyList_CheckExact(v)) {
        cache.appendable = false;
        return plot_texts(values);
    }
    py::object key = py::reinterpret_steal<py::object>(PyLong_FromVoidPtr(v));
    if (!key.ptr()) throw py::error_already_set();
    // the same list drawn twice in this redraw (X and Y, or two series): one figure list
    py::object entry = dict_item(cache.drawn, key);
    if (entry) {
        entry_out = entry;
        return py::reinterpret_borrow<py::object>(PyList_GET_ITEM(entry.ptr(), 2));
    }
    if (PyDict_CheckExact(cache.kept.ptr())) entry = dict_item(cache.kept, key);
    if (entry && entry_sound(entry.ptr()) && PyList_GET_ITEM(entry.ptr(), 0) == v &&
        appended_only(v, PyList_GET_ITEM(entry.ptr(), 1)) &&
        shows_list(PyList_GET_ITEM(entry.ptr(), 2), PyList_GET_ITEM(entry.ptr(), 1))) {
        take_appended(entry);
        if (PyDict_SetItem(cache.drawn.ptr(), key.ptr(), entry.ptr()) < 0) throw py::error_already_set();
        entry_out = entry;
        return py::reinterpret_borrow<py::object>(PyList_GET_ITEM(entry.ptr(), 2));
    }
    // anew: the values as they are now (an exact list: its storage is what iterating it gives)
    py::object seen = py::reinterpret_steal<py::object>(PyList_GetSlice(v, 0, PyList_GET_SIZE(v)));
    if (!seen.ptr()) throw py::error_already_set();
    py::list out;
    append_escaped(out.ptr(), seen.ptr());
    py::list fresh;
    fresh.append(values);
    fresh.append(seen);
    fresh.append(out);
    if (PyDict_SetItem(cache.drawn.ptr(), key.ptr(), fresh.ptr()) < 0) throw py::error_already_set();
    entry_out = fresh;
    return std::move(out);
}

// A value the figure derives something from (a truth value, an equality) that cannot change
// without being replaced: None, or an exact bool, int, float or text.
bool fixed_value(PyObject *v) {
    return v == Py_None || PyBool_Check(v) || PyLong_CheckExact(v) || PyFloat_CheckExact(v) ||
           PyUnicode_CheckExact(v);
}

// Notes the trace `t` whose point lists are `x` and `y`, with their entries `ex` and `ey` (null
// for a list that has none). The figure can append to it when both lists have entries and the
// first x value (which decides the axis type, and the width of bars over dates) is there and fixed.
void note_trace(ListCache &cache, py::handle t, py::handle x, const py::object &ex, const py::object &ey) {
    if (!ex || !ey) {
        cache.appendable = false;
        return;
    }
    cache.traces.append(py::make_tuple(t, ex, ey));
    if (PyList_GET_SIZE(x.ptr()) == 0 || !fixed_value(PyList_GET_ITEM(x.ptr(), 0))) cache.appendable = false;
}

// A setting (or its text as shown) that goes into the figure as it is. One that could change in
// place (a list, an object of the application) keeps the figure from taking appended points
// without a build: a build would show what it holds then.
py::object placed(ListCache &cache, py::object value) {
    if (cache.appendable && !fixed_value(value.ptr())) cache.appendable = false;
    return value;
}

py::dict outline(py::handle s, ListCache &cache) {
    py::dict line;
    line[LV_NAME("color")] = placed(cache, s.attr(LV_NAME("BarShapeColor")));
    line[LV_NAME("width")] = placed(cache, s.attr(LV_NAME("BarShapeWidth")));
    return line;
}

py::dict pattern_of(py::handle fill) {
    py::dict pattern;
    pattern[LV_NAME("shape")] = fill.attr(LV_NAME("value"));
    return pattern;
}

py::dict line_trace(py::handle s, ListCache &cache) {
    py::dict t;
    py::object ex, ey;
    py::object x = plot_points(s.attr(LV_NAME("X")), cache, ex);
    t[LV_NAME("x")] = x;
    t[LV_NAME("y")] = plot_points(s.attr(LV_NAME("Y")), cache, ey);
    note_trace(cache, t, x, ex, ey);
    t[LV_NAME("name")] = placed(cache, plot_text(s.attr(LV_NAME("Name"))));
    t[LV_NAME("type")] = "scatter";
    t[LV_NAME("mode")] = "lines";
    py::dict line;
    line[LV_NAME("color")] = placed(cache, s.attr(LV_NAME("LineColor")));
    line[LV_NAME("width")] = placed(cache, s.attr(LV_NAME("LineWidth")));
    line[LV_NAME("dash")] = line_style(s).attr(LV_NAME("value"));
    t[LV_NAME("line")] = line;
    return t;
}

// An x value as a point in time: a datetime as it is, a date at midnight, a text in ISO form
// (that is no number) through datetime.fromisoformat; a null object for anything else.
py::object as_datetime(py::handle x, py::handle dt) {
    py::object datetime = dt.attr(LV_NAME("datetime"));
    if (py::isinstance(x, datetime)) return py::reinterpret_borrow<py::object>(x);
    if (py::isinstance(x, dt.attr(LV_NAME("date")))) return datetime.attr(LV_NAME("combine"))(x, dt.attr(LV_NAME("time"))());
    if (!py::isinstance<py::str>(x)) return py::object();
    // a text that reads as a number ("20240101") is a number to the plotting library (its own
    // characters read as float() reads a str, whatever a subclass's __float__ says)
    PyObject *number = PyFloat_FromString(x.ptr());
    if (number) {
        Py_DECREF(number);
        return py::object();
    }
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
    PyErr_Clear();
    try {
        return datetime.attr(LV_NAME("fromisoformat"))(x);
    } catch (py::error_already_set &err) {
        if (!err.matches(PyExc_ValueError)) throw;
        return py::object();
    }
}

// The width of a bar series. Over dates or times the x axis counts in milliseconds, where the
// series' BarWidth would draw hairlines: there it is taken as a share of the smallest spacing of
// the series' points (the plotting library's own default is 0.8 of it). Without two distinct
// points in time, or with a BarWidth that is no number, the width is left to the plotting
// library (an empty object). Numbers and other texts keep the BarWidth as it is.
py::object bar_width(py::handle s) {
    py::object width = s.attr(LV_NAME("BarWidth"));
    py::object xs = s.attr(LV_NAME("X"));
    if (!py::isinstance<py::list>(xs) && !py::isinstance<py::tuple>(xs)) return width;
    // the values as they are now, as iterating X gives them (the figure's x values too): the class
    // tests may run code of the values that changes X
    py::list held = snapshot(xs);
    if (held.empty()) return width;
    py::object dt = py::module_::import("datetime");
    if (!as_datetime(held[0], dt).ptr()) return width;
    py::list times;
    for (py::handle x : held) {
        py::object t = as_datetime(x, dt);
        if (t.ptr()) times.append(t);
    }
    try {
        times.attr(LV_NAME("sort"))();
        double gap = 0.0;
        for (size_t i = 1; i < times.size(); ++i) {
            double ms = py::float_(
                (times[i] - times[i - 1]).attr(LV_NAME("total_seconds"))()).cast<double>() * 1000.0;
            if (ms > 0.0 && (gap == 0.0 || ms < gap)) gap = ms;
        }
        if (gap == 0.0 || py::isinstance<py::bool_>(width) || !is_number(width)) {
            return py::object();
        }
        return width * py::float_(gap);
    } catch (py::error_already_set &err) {
        // naive and aware times mixed, or a width that cannot be multiplied
        if (!err.matches(PyExc_TypeError) && !err.matches(PyExc_ValueError)) throw;
        return py::object();
    }
}

py::dict bar_trace(py::handle s, py::dict marker, ListCache &cache) {
    py::dict t;
    py::object ex, ey;
    py::object x = plot_points(s.attr(LV_NAME("X")), cache, ex);
    t[LV_NAME("x")] = x;
    t[LV_NAME("y")] = plot_points(s.attr(LV_NAME("Y")), cache, ey);
    note_trace(cache, t, x, ex, ey);
    t[LV_NAME("name")] = placed(cache, plot_text(s.attr(LV_NAME("Name"))));
    t[LV_NAME("type")] = "bar";
    py::object width = bar_width(s);
    if (width.ptr()) t[LV_NAME("width")] = placed(cache, width);
    // a width measured from the spacing of dates changes with the points
    if (!width.ptr() || !width.is(s.attr(LV_NAME("BarWidth")))) cache.appendable = false;
    t[LV_NAME("marker")] = marker;
    return t;
}

// Marker of a bar series drawn as rectangles: outline, then fill (transparent for Hollow),
// then the hatch pattern for the other non-solid styles.
py::dict bar_marker(py::handle s, ListCache &cache) {
    py::dict marker;
    marker[LV_NAME("line")] = outline(s, cache);
    py::object fill = fill_style(s);
    if (fill.equal(member(objects().TBarFillStyle, LV_NAME("Hollow")))) {
        marker[LV_NAME("color")] = "rgba(0,0,0,0)";
    } else {
        marker[LV_NAME("color")] = placed(cache, s.attr(LV_NAME("BarColor")));
        if (!fill.equal(member(objects().TBarFillStyle, LV_NAME("Solid")))) {
            marker[LV_NAME("pattern")] = pattern_of(fill);
        }
    }
    return marker;
}

// Marker of a stacked bar series: fill first, then outline, then the hatch pattern. A hollow
// stacked series is drawn like a hollow bar series: transparent fill and no pattern.
py::dict stacked_marker(py::handle s, ListCache &cache) {
    py::dict marker;
    py::object fill = fill_style(s);
    bool hollow = fill.equal(member(objects().TBarFillStyle, LV_NAME("Hollow")));
    marker[LV_NAME("color")] = hollow ? py::object(py::str("rgba(0,0,0,0)")) : placed(cache, s.attr(LV_NAME("BarColor")));
    marker[LV_NAME("line")] = outline(s, cache);
    if (!hollow && !fill.equal(member(objects().TBarFillStyle, LV_NAME("Solid")))) {
        marker[LV_NAME("pattern")] = pattern_of(fill);
    }
    return marker;
}

// One marker trace per point of a bar series drawn as ellipses or triangles.
void append_point_traces(py::list &data, py::handle s, const char *symbol, ListCache &cache) {
    py::object xs = py::iter(s.attr(LV_NAME("X")));
    py::object ys = py::iter(s.attr(LV_NAME("Y")));
    py::int_ three(3);
    // the two in step, as zip() walks them: Y is asked for no value once X has ended (pybind11's
    // iterators each fetch their next value ahead)
    while (true) {
        PyObject *x = PyIter_Next(xs.ptr());
        if (!x) {
            if (PyErr_Occurred()) throw py::error_already_set();
            break;
        }
        py::object xo = py::reinterpret_steal<py::object>(x);
        PyObject *y = PyIter_Next(ys.ptr());
        if (!y) {
            if (PyErr_Occurred()) throw py::error_already_set();
            break;
        }
        py::object yo = py::reinterpret_steal<py::object>(y);
        py::object size = yo * three;
        py::dict t;
        py::list px, pyy;
        px.append(plot_text(xo));
        pyy.append(plot_text(yo));
        t[LV_NAME("x")] = px;
        t[LV_NAME("y")] = pyy;
        t[LV_NAME("mode")] = "markers";
        t[LV_NAME("type")] = "scatter";
        t[LV_NAME("name")] = plot_text(s.attr(LV_NAME("Name")));
        py::dict marker;
        marker[LV_NAME("symbol")] = symbol;
        marker[LV_NAME("size")] = size;
        marker[LV_NAME("color")] = s.attr(LV_NAME("BarColor"));
        marker[LV_NAME("line")] = outline(s, cache);
        t[LV_NAME("marker")] = marker;
        t[LV_NAME("showlegend")] = false;
        data.append(t);
    }
}

py::dict pie_trace(py::handle s) {
    py::dict t;
    t[LV_NAME("labels")] = plot_texts(s.attr(LV_NAME("X")));
    t[LV_NAME("values")] = plot_texts(s.attr(LV_NAME("Y")));
    t[LV_NAME("name")] = plot_text(s.attr(LV_NAME("Name")));
    t[LV_NAME("type")] = "pie";
    t[LV_NAME("pull")] = pull_values(s);
    t[LV_NAME("hole")] = s.attr(LV_NAME("PieHole"));
    t[LV_NAME("textinfo")] = text_info(s);
    py::dict font;
    font[LV_NAME("color")] = s.attr(LV_NAME("PieTextColor"));
    t[LV_NAME("textfont")] = font;
    py::dict marker;
    marker[LV_NAME("colors")] = s.attr(LV_NAME("PieColors"));
    py::dict line;
    line[LV_NAME("color")] = s.attr(LV_NAME("PieBorderColor"));
    line[LV_NAME("width")] = s.attr(LV_NAME("PieBorderWidth"));
    marker[LV_NAME("line")] = line;
    t[LV_NAME("marker")] = marker;
    return t;
}

py::dict image_dict(py::handle chart, ListCache &cache) {
    py::dict img;
    img[LV_NAME("source")] = placed(cache, chart.attr(LV_NAME("_background_image")));
    img[LV_NAME("xref")] = "paper";
    img[LV_NAME("yref")] = "paper";
    img[LV_NAME("x")] = 0;
    img[LV_NAME("y")] = 1;
    img[LV_NAME("sizex")] = 1;
    img[LV_NAME("sizey")] = 1;
    img[LV_NAME("xanchor")] = "left";
    img[LV_NAME("yanchor")] = "top";
    img[LV_NAME("layer")] = "below";
    img[LV_NAME("sizing")] = truthy(chart.attr(LV_NAME("_background_stretch"))) ? "stretch" : "contain";
    img[LV_NAME("opacity")] = placed(cache, chart.attr(LV_NAME("_background_opacity")));
    return img;
}

py::dict font_dict(ListCache &cache, py::object size, py::object family, py::object color) {
    py::dict f;
    f[LV_NAME("size")] = placed(cache, size);
    if (family.ptr()) f[LV_NAME("family")] = placed(cache, family);
    f[LV_NAME("color")] = placed(cache, color);
    return f;
}

}  // namespace

py::list pull_values(py::handle s) {
    // one slice per value the figure shows: the values as iterating Y gives them, counted and
    // searched in that copy
    py::object ys = s.attr(LV_NAME("Y"));
    if (py::isinstance<py::list>(ys) || py::isinstance<py::tuple>(ys)) ys = snapshot(ys);
    const auto n = static_cast<Py_ssize_t>(py::len(ys));
    // [0] * n: made in one step, as this runs at every redraw of a growing series
    py::list zero;
    zero.append(py::int_(0));
    py::list pull = zero * py::int_(n);
    py::int_ count(n);
    py::object radius = s.attr(LV_NAME("ExplodeRadius"));
    auto select = [&](py::handle index, const char *field, const char *takes) {
        if (!is_index(index)) bad_setting(s, field, takes, index);
        if (index_in_range(index, count)) pull[index] = radius;
    };
    select(s.attr(LV_NAME("ExplodeIndex")), "ExplodeIndex", "an integer (-1 for none)");
    py::object indexes = s.attr(LV_NAME("ExplodeIndexes"));
    const char *indexes_take = "a list of integers";
    if (!py::isinstance<py::list>(indexes) && !py::isinstance<py::tuple>(indexes)) {
        bad_setting(s, "ExplodeIndexes", indexes_take, indexes);
    }
    py::list held = snapshot(indexes);
    for (py::handle index : held) {
        if (!is_index(index)) {
            throw py::type_error(member_name(s, "ExplodeIndexes") + " of the series " + describe(s.attr(LV_NAME("Name"))) +
                                 " must be " + indexes_take + ", not a list holding " + describe(index));
        }
        select(index, "ExplodeIndexes", indexes_take);
    }
    if (truthy(s.attr(LV_NAME("ExplodeBiggest"))) && n > 0) {
        py::object biggest = py::module_::import("builtins").attr(LV_NAME("max"))(ys);
        select(ys.attr(LV_NAME("index"))(biggest), "Y", "a list of numbers");
    }
    return pull;
}

py::str text_info(py::handle s) {
    std::string info;
    if (truthy(s.attr(LV_NAME("PieShowLabel")))) info += "label";
    if (truthy(s.attr(LV_NAME("PieShowPercent")))) {
        if (!info.empty()) info += "+";
        info += "percent";
    }
    // Plotly reads an empty textinfo as its default (percentages): ask for no text explicitly.
    if (info.empty()) info = "none";
    return py::str(info);
}

namespace {

// The trace(s) of one series appended to `data` (none for a kind that matches no member).
void append_traces(py::list &data, py::handle s, ListCache &cache) {
    py::object kind = s.attr(LV_NAME("SeriesType"));
    // a kind that is no member could compare equal to another one later
    if (!py::isinstance(kind, objects().TChartSeriesType)) cache.appendable = false;
    if (kind.equal(member(objects().TChartSeriesType, LV_NAME("Line")))) {
        data.append(line_trace(s, cache));
    } else if (kind.equal(member(objects().TChartSeriesType, LV_NAME("Bar")))) {
        py::object shape = s.attr(LV_NAME("BarShapeStyle"));
        if (shape.equal(member(objects().TBarShapeStyle, LV_NAME("Rectangle")))) {
            if (!py::isinstance(shape, objects().TBarShapeStyle)) cache.appendable = false;
            data.append(bar_trace(s, bar_marker(s, cache), cache));
            return;
        }
        // a trace per point
        cache.appendable = false;
        if (shape.equal(member(objects().TBarShapeStyle, LV_NAME("Ellipse")))) {
            append_point_traces(data, s, "circle", cache);
        } else if (shape.equal(member(objects().TBarShapeStyle, LV_NAME("Triangle")))) {
            append_point_traces(data, s, "triangle-up", cache);
        } else {
            bad_setting(s, "BarShapeStyle", "a TBarShapeStyle member (such as TBarShapeStyle.Ellipse)",
                        shape);
        }
    } else if (kind.equal(member(objects().TChartSeriesType, LV_NAME("StackedBar")))) {
        data.append(bar_trace(s, stacked_marker(s, cache), cache));
    } else if (kind.equal(member(objects().TChartSeriesType, LV_NAME("Pie")))) {
        // the pull of the slices follows the values
        cache.appendable = false;
        data.append(pie_trace(s));
    }
}

}  // namespace

bool x_values_are_text(py::handle data) {
    for (py::handle trace : snapshot(data)) {
        if (py::object(trace[py::str("type")]).equal(py::str("pie"))) continue;
        // X is whatever the application assigned: only a list or tuple is looked into
        py::object xs = trace[py::str("x")];
        py::object first;
        if (py::isinstance<py::list>(xs)) {
            py::list values = py::reinterpret_borrow<py::list>(xs);
            if (!values.empty()) first = values[0];
        } else if (py::isinstance<py::tuple>(xs)) {
            py::tuple values = py::reinterpret_borrow<py::tuple>(xs);
            if (!values.empty()) first = values[0];
        }
        if (first && !is_number(first)) return true;
    }
    return false;
}

namespace {

// The axis dictionary of "x" or "y"; `values_are_text` leaves the type of a linear axis to Plotly.
py::dict axis_dict(py::handle chart, const char *axis, bool values_are_text, ListCache &cache) {
    const bool x = axis[0] == 'x';
    py::dict a;
    py::dict title;
    title[LV_NAME("text")] = placed(cache, plot_text(chart.attr(x ? LV_NAME("_axisx_title") : LV_NAME("_axisy_title"))));
    title[LV_NAME("font")] = font_dict(cache, chart.attr(x ? LV_NAME("_axisx_font_size") : LV_NAME("_axisy_font_size")),
                                       py::object(),
                                       chart.attr(x ? LV_NAME("_axisx_font_color") : LV_NAME("_axisy_font_color")));
    a[LV_NAME("title")] = title;
    // A "linear" axis drops every value that is no number: for text labels or dates the type is
    // left to Plotly ("-"), which reads them as categories or dates.
    py::object log = chart.attr(x ? LV_NAME("_axisx_log") : LV_NAME("_axisy_log"));
    if (!fixed_value(log.ptr())) cache.appendable = false;
    a[LV_NAME("type")] = truthy(log)        ? "log"
                : values_are_text           ? "-"
                                            : "linear";
    py::list domain;
    domain.append(0);
    domain.append(1);
    a[LV_NAME("domain")] = domain;
    py::object position = placed(cache, chart.attr(x ? LV_NAME("_axisx_position") : LV_NAME("_axisy_position")));
    a[LV_NAME("position")] = position;
    // Plotly places an axis at "position" only when it is free of the other axis.
    if (!position.equal(py::int_(0))) a[LV_NAME("anchor")] = "free";
    a[LV_NAME("gridcolor")] = placed(cache, chart.attr(LV_NAME("_grid_line_color")));
    return a;
}

// The layout dictionary of a chart whose traces are `data`.
py::dict layout_dict(py::handle chart, py::handle data, ListCache &cache) {
    py::dict layout;
    layout[LV_NAME("barmode")] = "stack";
    py::dict title;
    title[LV_NAME("text")] = placed(cache, plot_text(chart.attr(LV_NAME("_title"))));
    title[LV_NAME("font")] = font_dict(cache, chart.attr(LV_NAME("_title_font_size")), chart.attr(LV_NAME("_title_font_name")),
                                       chart.attr(LV_NAME("_title_font_color")));
    layout[LV_NAME("title")] = title;
    layout[LV_NAME("xaxis")] = axis_dict(chart, "x", x_values_are_text(data), cache);
    layout[LV_NAME("yaxis")] = axis_dict(chart, "y", false, cache);
    py::dict legend;
    legend[LV_NAME("visible")] = placed(cache, chart.attr(LV_NAME("_legend_visible")));
    legend[LV_NAME("font")] = font_dict(cache, chart.attr(LV_NAME("_legend_font_size")), chart.attr(LV_NAME("_legend_font_name")),
                                        chart.attr(LV_NAME("_legend_font_color")));
    legend[LV_NAME("bgcolor")] = placed(cache, chart.attr(LV_NAME("_legend_color")));
    layout[LV_NAME("legend")] = legend;
    py::list images;
    py::object picture = chart.attr(LV_NAME("_background_image"));
    if (!fixed_value(picture.ptr()) || !fixed_value(chart.attr(LV_NAME("_background_stretch")).ptr())) {
        cache.appendable = false;
    }
    if (truthy(picture)) images.append(image_dict(chart, cache));
    layout[LV_NAME("images")] = images;
    return layout;
}

// Assignments to (and deletions of) the attributes of series and charts since the module started,
// as the watched __setattr__ and __delattr__ count them. The append path holds only while none was
// made since the figure was built: the settings of every series and of the chart are then those
// the figure was built from. (Counted under the interpreter's lock, on whatever thread; a change
// on one thread stops the append path of every chart, which then builds its figure once more.)
unsigned long long attribute_changes = 0;

// The chart's own records, which the figure never reads: storing them changes nothing drawn.
bool bookkeeping(PyObject *name) {
    if (!PyUnicode_Check(name)) return false;
    for (const char *own : {"_lists", "_append_state", "_live", "_retry_timer"}) {
        if (PyUnicode_CompareWithASCIIString(name, own) == 0) return true;
    }
    return false;
}

// The class `type` keeps the watched __setattr__ and __delattr__ (a subclass may replace them).
bool watched(PyTypeObject *type) {
    py::object set = type_attribute(type, LV_NAME("__setattr__").ptr());
    if (!set && PyErr_Occurred()) throw py::error_already_set();
    py::object del = type_attribute(type, LV_NAME("__delattr__").ptr());
    if (!del && PyErr_Occurred()) throw py::error_already_set();
    // (the two classes' own, in a tuple each)
    auto among = [](PyObject *fn, const Ref &own) {
        PyObject *t = own.ptr();
        for (Py_ssize_t i = 0; fn && t && PyTuple_Check(t) && i < PyTuple_GET_SIZE(t); ++i) {
            if (PyTuple_GET_ITEM(t, i) == fn) return true;
        }
        return false;
    };
    return among(set.ptr(), objects()._watched_setattr) && among(del.ptr(), objects()._watched_delattr);
}

// The record a build leaves of its figure (`_append_state`): [the count of attribute changes when
// it was built, the figure, the chart's series list, its series then (a tuple), the entries of its
// point lists (those of `_lists`), per line and bar trace the places of its x and y entries in that
// list (C ints, in a bytes object), those traces (a tuple), and whether the figure can take
// appended points (ListCache.appendable, the series list still holding the series drawn, and the
// chart and its series keeping the watched __setattr__)].
py::object append_state(py::handle chart, py::handle figure, py::handle series, py::handle drawn,
                        const ListCache &cache) {
    bool appendable = cache.appendable && PyList_CheckExact(series.ptr()) && watched(Py_TYPE(chart.ptr()));
    // the series drawn are those of the list still (code a build runs may change it)
    py::tuple items = py::reinterpret_steal<py::tuple>(PyList_AsTuple(drawn.ptr()));
    if (!items.ptr()) throw py::error_already_set();
    if (appendable && (PyList_GET_SIZE(series.ptr()) != PyTuple_GET_SIZE(items.ptr()) ||
                       !same_items(PySequence_Fast_ITEMS(series.ptr()), PySequence_Fast_ITEMS(items.ptr()),
                                   PyTuple_GET_SIZE(items.ptr())))) {
        appendable = false;
    }
    for (py::handle s : items) {
        if (!appendable) break;
        if (!watched(Py_TYPE(s.ptr()))) appendable = false;
    }
    py::list entries = py::reinterpret_steal<py::list>(PyDict_Values(cache.drawn.ptr()));
    if (!entries.ptr()) throw py::error_already_set();
    py::dict place;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(entries.ptr()); ++i) {
        py::object key = py::reinterpret_steal<py::object>(PyLong_FromVoidPtr(PyList_GET_ITEM(entries.ptr(), i)));
        if (!key.ptr()) throw py::error_already_set();
        place[key] = py::int_(i);
    }
    std::vector<int> at;
    py::list trace_dicts;
    for (py::handle noted : cache.traces) {
        for (Py_ssize_t k = 1; k < 3; ++k) {
            py::object key = py::reinterpret_steal<py::object>(PyLong_FromVoidPtr(PyTuple_GET_ITEM(noted.ptr(), k)));
            if (!key.ptr()) throw py::error_already_set();
            py::object index = dict_item(place, key);
            if (!index) return py::none();
            at.push_back(index.cast<int>());
        }
        trace_dicts.append(PyTuple_GET_ITEM(noted.ptr(), 0));
    }
    py::bytes traces(reinterpret_cast<const char *>(at.data()), at.size() * sizeof(int));
    py::list state;
    state.append(py::int_(attribute_changes));
    state.append(figure);
    state.append(series);
    state.append(items);
    state.append(entries);
    state.append(traces);
    state.append(py::tuple(trace_dicts));
    state.append(py::bool_(appendable));
    return std::move(state);
}

// The record of the chart's last build, when it is one this code made and it built `figure` (any
// figure, for a null handle): its items checked for their types.
struct Record {
    PyObject *st = nullptr;
    unsigned long long changes = 0;
    PyObject *entries = nullptr, *traces = nullptr, *trace_dicts = nullptr;
    bool appendable = false;
    Py_ssize_t places = 0;  // ints in `traces`: two a trace
};
bool record_of_build(PyObject *st, py::handle figure, Record &r) {
    if (!PyList_CheckExact(st) || PyList_GET_SIZE(st) != 8) return false;
    if (figure.ptr() && PyList_GET_ITEM(st, 1) != figure.ptr()) return false;
    PyObject *changes = PyList_GET_ITEM(st, 0);
    if (!PyLong_CheckExact(changes)) return false;
    r.changes = PyLong_AsUnsignedLongLong(changes);
    if (r.changes == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    r.entries = PyList_GET_ITEM(st, 4);
    r.traces = PyList_GET_ITEM(st, 5);
    r.trace_dicts = PyList_GET_ITEM(st, 6);
    if (!PyList_CheckExact(r.entries) || !PyBytes_CheckExact(r.traces) || !PyTuple_CheckExact(r.trace_dicts)) return false;
    const Py_ssize_t size = PyBytes_GET_SIZE(r.traces);
    if (size % static_cast<Py_ssize_t>(2 * sizeof(int)) != 0) return false;
    r.places = size / static_cast<Py_ssize_t>(sizeof(int));
    if (PyTuple_GET_SIZE(r.trace_dicts) * 2 != r.places) return false;
    r.appendable = PyList_GET_ITEM(st, 7) == Py_True;
    r.st = st;
    return true;
}
// The place `i` of `traces` (in range of the entries: checked), or -1.
Py_ssize_t entry_place(const Record &r, Py_ssize_t i) {
    int at = 0;
    std::memcpy(&at, PyBytes_AS_STRING(r.traces) + i * static_cast<Py_ssize_t>(sizeof(int)), sizeof(int));
    return at >= 0 && at < PyList_GET_SIZE(r.entries) ? at : -1;
}

// Stores one of the chart's records of its figure (none of them a change of what it draws): the
// object's own store, past the watched __setattr__ (which would only find that out again).
void own_record(py::handle chart, py::handle name, py::handle value) {
    if (PyObject_GenericSetAttr(chart.ptr(), name.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

}  // namespace

void watched_setattr(py::object self, py::object name, py::object value) {
    if (!bookkeeping(name.ptr())) ++attribute_changes;
    if (PyObject_GenericSetAttr(self.ptr(), name.ptr(), value.ptr()) < 0) throw py::error_already_set();
}

void watched_delattr(py::object self, py::object name) {
    if (!bookkeeping(name.ptr())) ++attribute_changes;
    if (PyObject_GenericSetAttr(self.ptr(), name.ptr(), nullptr) < 0) throw py::error_already_set();
}

py::dict build_figure(py::handle chart, bool anew) {
    // until this build has ended well, nothing is appended to the last one
    own_record(chart, LV_NAME("_append_state"), py::none());
    py::list data;
    ListCache cache;
    cache.kept = anew ? py::none() : get_attr(chart, LV_NAME("_lists"), py::none());
    py::object series = chart.attr(LV_NAME("_series"));
    py::list drawn = snapshot(series);
    for (py::handle s : drawn) append_traces(data, s, cache);
    own_record(chart, LV_NAME("_lists"), cache.drawn);
    py::dict layout = layout_dict(chart, data, cache);
    // The framework's plotly element hands its figure to its observable props at every update,
    // and those wrap every dict and list they are given, item by item (for a growing series that
    // makes filling it point by point quadratic). A figure that already is one of the framework's
    // observable dicts is taken as it is. It is filled with the plain dict stores, which announce
    // nothing: it has no observers yet, and the update that follows sends it.
    py::object figure = objects()._figure_dict.get()();
    if (!py::isinstance<py::dict>(figure)) {
        throw py::type_error("the chart's figure type makes no dict");
    }
    // the dict's own stores (item assignment would run the observable dict's)
    store_quietly(figure, "data", data);
    store_quietly(figure, "layout", layout);
    own_record(chart, LV_NAME("_append_state"), append_state(chart, figure, series, drawn, cache));
    return py::reinterpret_borrow<py::dict>(figure);
}

bool append_redraw(py::handle chart, py::handle element) {
    // the browser takes points alone
    if (!live_knows_page(chart, element)) return false;
    py::object state = get_attr(chart, LV_NAME("_append_state"), py::none());
    PyObject *st = state.ptr();
    Record r;
    // nothing assigned to a series or the chart since the figure was built, and the element holds
    // that figure
    if (!record_of_build(st, py::handle(), r) || !r.appendable || r.changes != attribute_changes) return false;
    py::object figure = get_attr(element, LV_NAME("figure"), py::none());
    if (figure.ptr() != PyList_GET_ITEM(st, 1)) return false;
    // the chart draws the same series
    py::object series = get_attr(chart, LV_NAME("_series"), py::none());
    PyObject *items = PyList_GET_ITEM(st, 3);
    if (series.ptr() != PyList_GET_ITEM(st, 2) || !PyList_CheckExact(series.ptr()) || !PyTuple_CheckExact(items) ||
        PyList_GET_SIZE(series.ptr()) != PyTuple_GET_SIZE(items) ||
        !same_items(PySequence_Fast_ITEMS(series.ptr()), PySequence_Fast_ITEMS(items), PyTuple_GET_SIZE(items))) {
        return false;
    }
    // Each point list appended to only, and each figure list showing what was drawn of it: of
    // every list its length, of a list that grew its first and last kEnds values as a build checks
    // them. A value changed in place at the ends of a list that did not grow is found by the same
    // check of every list at the end of the turn (appended_lists_sound, before anything is sent),
    // which then builds the figure: looking at every list's values here would make each point cost
    // as much as the chart has series. Nothing here runs code or makes an object.
    py::object entries = py::reinterpret_borrow<py::object>(r.entries);
    const Py_ssize_t count = PyList_GET_SIZE(entries.ptr());
    std::vector<Py_ssize_t> growth(static_cast<size_t>(count));
    bool grown = false;
    for (Py_ssize_t e = 0; e < count; ++e) {
        PyObject *entry = PyList_GET_ITEM(entries.ptr(), e);
        if (!entry_sound(entry)) return false;
        PyObject *list = PyList_GET_ITEM(entry, 0), *seen = PyList_GET_ITEM(entry, 1), *fig = PyList_GET_ITEM(entry, 2);
        const Py_ssize_t n = PyList_GET_SIZE(seen), now = PyList_GET_SIZE(list);
        if (now < n || PyList_GET_SIZE(fig) != n) return false;
        if (now > n) {
            if (!appended_only(list, seen) || !shows_list(fig, seen)) return false;
            growth[static_cast<size_t>(e)] = now - n;
            grown = true;
        }
    }
    // the new points, counted per trace as the browser's point lists count them; a trace that
    // grows still holds its figure lists (application code may have put others in their place)
    Py_ssize_t added = 0;
    for (Py_ssize_t t = 0; t < r.places / 2; ++t) {
        const Py_ssize_t ix = entry_place(r, 2 * t), iy = entry_place(r, 2 * t + 1);
        if (ix < 0 || iy < 0) return false;
        const Py_ssize_t more = growth[static_cast<size_t>(ix)] + growth[static_cast<size_t>(iy)];
        if (more == 0) continue;
        PyObject *trace = PyTuple_GET_ITEM(r.trace_dicts, t);
        if (!PyDict_CheckExact(trace)) return false;
        PyObject *x = PyDict_GetItemWithError(trace, LV_NAME("x").ptr());
        PyObject *y = x ? PyDict_GetItemWithError(trace, LV_NAME("y").ptr()) : nullptr;
        if (!y) {
            if (PyErr_Occurred()) throw py::error_already_set();
            return false;
        }
        if (x != PyList_GET_ITEM(PyList_GET_ITEM(entries.ptr(), ix), 2) ||
            y != PyList_GET_ITEM(PyList_GET_ITEM(entries.ptr(), iy), 2)) {
            return false;
        }
        added += more;
    }
    if (!live_take_points(chart, element, added)) return false;
    if (!grown) return true;
    for (Py_ssize_t e = 0; e < count; ++e) {
        if (growth[static_cast<size_t>(e)] == 0) continue;
        // the planning of the turn's call may have run code (a finalizer) that changed the entries
        if (e >= PyList_GET_SIZE(entries.ptr())) break;
        py::object entry = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(entries.ptr(), e));
        if (!entry_sound(entry.ptr()) || !appended_only(PyList_GET_ITEM(entry.ptr(), 0), PyList_GET_ITEM(entry.ptr(), 1))) {
            continue;  // what the browser is sent is checked again at the end of the turn
        }
        take_appended(entry);
    }
    return true;
}

bool figure_settled(py::handle chart, py::handle figure) {
    py::object state = get_attr(chart, LV_NAME("_append_state"), py::none());
    Record r;
    return record_of_build(state.ptr(), figure, r) && r.appendable && r.changes == attribute_changes;
}

void restore_point_lists(py::handle chart, py::handle figure) {
    py::object state = get_attr(chart, LV_NAME("_append_state"), py::none());
    Record r;
    if (!record_of_build(state.ptr(), figure, r)) return;
    // held: putting a list back may free what was in its place, and so run code
    py::object entries = py::reinterpret_borrow<py::object>(r.entries);
    py::object traces = py::reinterpret_borrow<py::object>(r.traces);
    py::object trace_dicts = py::reinterpret_borrow<py::object>(r.trace_dicts);
    for (Py_ssize_t t = 0; t < r.places / 2; ++t) {
        for (Py_ssize_t k = 0; k < 2; ++k) {
            const Py_ssize_t at = entry_place(r, 2 * t + k);
            if (at < 0 || at >= PyList_GET_SIZE(entries.ptr())) return;
            py::object entry = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(entries.ptr(), at));
            PyObject *trace = PyTuple_GET_ITEM(trace_dicts.ptr(), t);
            if (!entry_sound(entry.ptr()) || !PyDict_CheckExact(trace)) return;
            PyObject *key = (k ? LV_NAME("y") : LV_NAME("x")).ptr();
            PyObject *own = PyList_GET_ITEM(entry.ptr(), 2);
            PyObject *now = PyDict_GetItemWithError(trace, key);
            if (!now && PyErr_Occurred()) throw py::error_already_set();
            if (now != own && PyDict_SetItem(trace, key, own) < 0) throw py::error_already_set();
        }
    }
}

bool appended_lists_sound(py::handle chart) {
    py::object lists = get_attr(chart, LV_NAME("_lists"), py::none());
    if (!PyDict_CheckExact(lists.ptr())) return true;
    // read in place: nothing below runs code or makes an object the garbage collector tracks
    Py_ssize_t pos = 0;
    PyObject *key = nullptr, *entry = nullptr;
    while (PyDict_Next(lists.ptr(), &pos, &key, &entry)) {
        if (!entry_sound(entry)) return false;
        PyObject *seen = PyList_GET_ITEM(entry, 1);
        if (!appended_only(PyList_GET_ITEM(entry, 0), seen) || !shows_list(PyList_GET_ITEM(entry, 2), seen)) {
            return false;
        }
    }
    return true;
}

bool lists_current(py::handle chart) {
    py::object lists = get_attr(chart, LV_NAME("_lists"), py::none());
    if (!PyDict_CheckExact(lists.ptr())) return true;
    py::list entries = py::reinterpret_steal<py::list>(PyDict_Values(lists.ptr()));
    if (!entries.ptr()) throw py::error_already_set();
    const Py_ssize_t count = PyList_GET_SIZE(entries.ptr());
    for (Py_ssize_t e = 0; e < count; ++e) {
        PyObject *entry = PyList_GET_ITEM(entries.ptr(), e);
        if (!entry_sound(entry)) return false;
        PyObject *now = PyList_GET_ITEM(entry, 0), *seen = PyList_GET_ITEM(entry, 1);
        const Py_ssize_t n = PyList_GET_SIZE(seen);
        if (PyList_GET_SIZE(now) < n) return false;
        // the object pointers only (no code runs): every value drawn is still the one in place,
        // and the figure's list shows each of them
        if (!same_items(PySequence_Fast_ITEMS(now), PySequence_Fast_ITEMS(seen), n)) return false;
        if (!shows_list(PyList_GET_ITEM(entry, 2), seen, true)) return false;
    }
    return true;
}

}  // namespace lv::chart
