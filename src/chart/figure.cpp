// The figure builder: turns a chart's settings and series into a Plotly figure made of plain
// dicts and lists. The point lists go in as new lists of the series' values (texts escaped), other
// values as stored; comparisons and arithmetic go through the interpreter.
#include "chart.hpp"

#include <algorithm>
#include <cstring>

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
// ends (its first and last kEnds values drawn are the same objects); otherwise it makes the
// figure's list anew. A figure's list is never changed in any other way than appended to, and only
// here: a live chart tells from its identity and length what the browser holds of it. A value
// changed in place between the ends is drawn from the next whole figure the chart sends
// (lists_current, at each serialization of the element) or when the list is replaced.

constexpr Py_ssize_t kEnds = 16;

struct ListCache {
    py::object kept;   // the entries of the previous redraw (an exact dict), or None
    py::dict drawn;    // those of this redraw
};
ListCache *current_cache = nullptr;

// `now` holds what `seen` held, possibly with values appended: the same objects at both ends.
bool appended_only(PyObject *now, PyObject *seen) {
    const Py_ssize_t n = PyList_GET_SIZE(seen);
    if (PyList_GET_SIZE(now) < n) return false;
    PyObject **a = PySequence_Fast_ITEMS(now);
    PyObject **b = PySequence_Fast_ITEMS(seen);
    const Py_ssize_t head = std::min(kEnds, n);
    for (Py_ssize_t i = 0; i < head; ++i) {
        if (a[i] != b[i]) return false;
    }
    for (Py_ssize_t i = std::max(head, n - kEnds); i < n; ++i) {
        if (a[i] != b[i]) return false;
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

// The figure's list of a point list of a series (X, Y): see above. Anything but an exact list
// goes through plot_texts (a new list each time, or the value itself when it is no sequence).
py::object plot_points(py::handle values) {
    PyObject *v = values.ptr();
    if (!current_cache || !PyList_CheckExact(v)) return plot_texts(values);
    py::object key = py::reinterpret_steal<py::object>(PyLong_FromVoidPtr(v));
    if (!key.ptr()) throw py::error_already_set();
    // the same list drawn twice in this redraw (X and Y, or two series): one figure list
    py::object entry = dict_item(current_cache->drawn, key);
    if (entry) return py::reinterpret_borrow<py::object>(PyList_GET_ITEM(entry.ptr(), 2));
    if (PyDict_CheckExact(current_cache->kept.ptr())) entry = dict_item(current_cache->kept, key);
    if (entry && PyList_CheckExact(entry.ptr()) && PyList_GET_SIZE(entry.ptr()) == 3 &&
        PyList_GET_ITEM(entry.ptr(), 0) == v && PyList_CheckExact(PyList_GET_ITEM(entry.ptr(), 1)) &&
        PyList_CheckExact(PyList_GET_ITEM(entry.ptr(), 2))) {
        // held: the entry is reachable from the chart, and what runs below may change it
        py::object seen_ref = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(entry.ptr(), 1));
        PyObject *seen = seen_ref.ptr();
        if (appended_only(v, seen)) {
            py::object out = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(entry.ptr(), 2));
            const Py_ssize_t n = PyList_GET_SIZE(seen), now = PyList_GET_SIZE(v);
            if (now > n) {
                py::object added = py::reinterpret_steal<py::object>(PyList_GetSlice(v, n, now));
                if (!added.ptr()) throw py::error_already_set();
                if (PyList_SetSlice(seen, n, n, added.ptr()) < 0) throw py::error_already_set();
                append_escaped(out.ptr(), added.ptr());
            }
            if (PyDict_SetItem(current_cache->drawn.ptr(), key.ptr(), entry.ptr()) < 0) throw py::error_already_set();
            return out;
        }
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
    if (PyDict_SetItem(current_cache->drawn.ptr(), key.ptr(), fresh.ptr()) < 0) throw py::error_already_set();
    return std::move(out);
}

py::dict outline(py::handle s) {
    py::dict line;
    line[LV_NAME("color")] = s.attr(LV_NAME("BarShapeColor"));
    line[LV_NAME("width")] = s.attr(LV_NAME("BarShapeWidth"));
    return line;
}

py::dict pattern_of(py::handle fill) {
    py::dict pattern;
    pattern[LV_NAME("shape")] = fill.attr(LV_NAME("value"));
    return pattern;
}

py::dict line_trace(py::handle s) {
    py::dict t;
    t[LV_NAME("x")] = plot_points(s.attr(LV_NAME("X")));
    t[LV_NAME("y")] = plot_points(s.attr(LV_NAME("Y")));
    t[LV_NAME("name")] = plot_text(s.attr(LV_NAME("Name")));
    t[LV_NAME("type")] = "scatter";
    t[LV_NAME("mode")] = "lines";
    py::dict line;
    line[LV_NAME("color")] = s.attr(LV_NAME("LineColor"));
    line[LV_NAME("width")] = s.attr(LV_NAME("LineWidth"));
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

py::dict bar_trace(py::handle s, py::dict marker) {
    py::dict t;
    t[LV_NAME("x")] = plot_points(s.attr(LV_NAME("X")));
    t[LV_NAME("y")] = plot_points(s.attr(LV_NAME("Y")));
    t[LV_NAME("name")] = plot_text(s.attr(LV_NAME("Name")));
    t[LV_NAME("type")] = "bar";
    py::object width = bar_width(s);
    if (width.ptr()) t[LV_NAME("width")] = width;
    t[LV_NAME("marker")] = marker;
    return t;
}

// Marker of a bar series drawn as rectangles: outline, then fill (transparent for Hollow),
// then the hatch pattern for the other non-solid styles.
py::dict bar_marker(py::handle s) {
    py::dict marker;
    marker[LV_NAME("line")] = outline(s);
    py::object fill = fill_style(s);
    if (fill.equal(member(objects().TBarFillStyle, LV_NAME("Hollow")))) {
        marker[LV_NAME("color")] = "rgba(0,0,0,0)";
    } else {
        marker[LV_NAME("color")] = s.attr(LV_NAME("BarColor"));
        if (!fill.equal(member(objects().TBarFillStyle, LV_NAME("Solid")))) {
            marker[LV_NAME("pattern")] = pattern_of(fill);
        }
    }
    return marker;
}

// Marker of a stacked bar series: fill first, then outline, then the hatch pattern. A hollow
// stacked series is drawn like a hollow bar series: transparent fill and no pattern.
py::dict stacked_marker(py::handle s) {
    py::dict marker;
    py::object fill = fill_style(s);
    bool hollow = fill.equal(member(objects().TBarFillStyle, LV_NAME("Hollow")));
    marker[LV_NAME("color")] = hollow ? py::object(py::str("rgba(0,0,0,0)")) : s.attr(LV_NAME("BarColor"));
    marker[LV_NAME("line")] = outline(s);
    if (!hollow && !fill.equal(member(objects().TBarFillStyle, LV_NAME("Solid")))) {
        marker[LV_NAME("pattern")] = pattern_of(fill);
    }
    return marker;
}

// One marker trace per point of a bar series drawn as ellipses or triangles.
void append_point_traces(py::list &data, py::handle s, const char *symbol) {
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
        marker[LV_NAME("line")] = outline(s);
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

py::dict image_dict(py::handle chart) {
    py::dict img;
    img[LV_NAME("source")] = chart.attr(LV_NAME("_background_image"));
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
    img[LV_NAME("opacity")] = chart.attr(LV_NAME("_background_opacity"));
    return img;
}

py::dict font_dict(py::handle size, py::handle family, py::handle color) {
    py::dict f;
    f[LV_NAME("size")] = size;
    if (family.ptr()) f[LV_NAME("family")] = family;
    f[LV_NAME("color")] = color;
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

void append_traces(py::list &data, py::handle s) {
    py::object kind = s.attr(LV_NAME("SeriesType"));
    if (kind.equal(member(objects().TChartSeriesType, LV_NAME("Line")))) {
        data.append(line_trace(s));
    } else if (kind.equal(member(objects().TChartSeriesType, LV_NAME("Bar")))) {
        py::object shape = s.attr(LV_NAME("BarShapeStyle"));
        if (shape.equal(member(objects().TBarShapeStyle, LV_NAME("Rectangle")))) {
            data.append(bar_trace(s, bar_marker(s)));
        } else if (shape.equal(member(objects().TBarShapeStyle, LV_NAME("Ellipse")))) {
            append_point_traces(data, s, "circle");
        } else if (shape.equal(member(objects().TBarShapeStyle, LV_NAME("Triangle")))) {
            append_point_traces(data, s, "triangle-up");
        } else {
            bad_setting(s, "BarShapeStyle", "a TBarShapeStyle member (such as TBarShapeStyle.Ellipse)",
                        shape);
        }
    } else if (kind.equal(member(objects().TChartSeriesType, LV_NAME("StackedBar")))) {
        data.append(bar_trace(s, stacked_marker(s)));
    } else if (kind.equal(member(objects().TChartSeriesType, LV_NAME("Pie")))) {
        data.append(pie_trace(s));
    }
}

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

py::dict axis_dict(py::handle chart, const char *axis, bool values_are_text) {
    const bool x = axis[0] == 'x';
    py::dict a;
    py::dict title;
    title[LV_NAME("text")] = plot_text(chart.attr(x ? LV_NAME("_axisx_title") : LV_NAME("_axisy_title")));
    title[LV_NAME("font")] = font_dict(chart.attr(x ? LV_NAME("_axisx_font_size") : LV_NAME("_axisy_font_size")),
                                       py::handle(),
                                       chart.attr(x ? LV_NAME("_axisx_font_color") : LV_NAME("_axisy_font_color")));
    a[LV_NAME("title")] = title;
    // A "linear" axis drops every value that is no number: for text labels or dates the type is
    // left to Plotly ("-"), which reads them as categories or dates.
    a[LV_NAME("type")] = truthy(chart.attr(x ? LV_NAME("_axisx_log") : LV_NAME("_axisy_log"))) ? "log"
                : values_are_text                         ? "-"
                                                          : "linear";
    py::list domain;
    domain.append(0);
    domain.append(1);
    a[LV_NAME("domain")] = domain;
    py::object position = chart.attr(x ? LV_NAME("_axisx_position") : LV_NAME("_axisy_position"));
    a[LV_NAME("position")] = position;
    // Plotly places an axis at "position" only when it is free of the other axis.
    if (!position.equal(py::int_(0))) a[LV_NAME("anchor")] = "free";
    a[LV_NAME("gridcolor")] = chart.attr(LV_NAME("_grid_line_color"));
    return a;
}

py::dict layout_dict(py::handle chart, py::handle data) {
    py::dict layout;
    layout[LV_NAME("barmode")] = "stack";
    py::dict title;
    title[LV_NAME("text")] = plot_text(chart.attr(LV_NAME("_title")));
    title[LV_NAME("font")] = font_dict(chart.attr(LV_NAME("_title_font_size")), chart.attr(LV_NAME("_title_font_name")),
                              chart.attr(LV_NAME("_title_font_color")));
    layout[LV_NAME("title")] = title;
    layout[LV_NAME("xaxis")] = axis_dict(chart, "x", x_values_are_text(data));
    layout[LV_NAME("yaxis")] = axis_dict(chart, "y", false);
    py::dict legend;
    legend[LV_NAME("visible")] = chart.attr(LV_NAME("_legend_visible"));
    legend[LV_NAME("font")] = font_dict(chart.attr(LV_NAME("_legend_font_size")), chart.attr(LV_NAME("_legend_font_name")),
                               chart.attr(LV_NAME("_legend_font_color")));
    legend[LV_NAME("bgcolor")] = chart.attr(LV_NAME("_legend_color"));
    layout[LV_NAME("legend")] = legend;
    py::list images;
    if (truthy(chart.attr(LV_NAME("_background_image")))) images.append(image_dict(chart));
    layout[LV_NAME("images")] = images;
    return layout;
}

py::dict build_figure(py::handle chart, bool anew) {
    py::list data;
    {
        ListCache cache;
        cache.kept = anew ? py::none() : get_attr(chart, LV_NAME("_lists"), py::none());
        ListCache *outer = current_cache;
        current_cache = &cache;
        try {
            for (py::handle s : snapshot(chart.attr(LV_NAME("_series")))) append_traces(data, s);
        } catch (...) {
            current_cache = outer;
            throw;
        }
        current_cache = outer;
        chart.attr(LV_NAME("_lists")) = cache.drawn;
    }
    py::dict layout = layout_dict(chart, data);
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
    return py::reinterpret_borrow<py::dict>(figure);
}

bool lists_current(py::handle chart) {
    py::object lists = get_attr(chart, LV_NAME("_lists"), py::none());
    if (!PyDict_CheckExact(lists.ptr())) return true;
    py::list entries = py::reinterpret_steal<py::list>(PyDict_Values(lists.ptr()));
    if (!entries.ptr()) throw py::error_already_set();
    const Py_ssize_t count = PyList_GET_SIZE(entries.ptr());
    for (Py_ssize_t e = 0; e < count; ++e) {
        PyObject *entry = PyList_GET_ITEM(entries.ptr(), e);
        if (!PyList_CheckExact(entry) || PyList_GET_SIZE(entry) != 3) return false;
        PyObject *now = PyList_GET_ITEM(entry, 0), *seen = PyList_GET_ITEM(entry, 1);
        if (!PyList_CheckExact(now) || !PyList_CheckExact(seen)) return false;
        const Py_ssize_t n = PyList_GET_SIZE(seen);
        if (PyList_GET_SIZE(now) < n) return false;
        // the object pointers only (no code runs): every value drawn is still the one in place
        if (n && std::memcmp(PySequence_Fast_ITEMS(now), PySequence_Fast_ITEMS(seen),
                             static_cast<size_t>(n) * sizeof(PyObject *)) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace lv::chart
