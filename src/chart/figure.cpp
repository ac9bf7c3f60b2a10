// The figure builder: turns a chart's settings and series into a Plotly figure made of plain
// dicts and lists. Values go into the figure as stored (the series' own X, Y and PieColors lists
// included); comparisons and arithmetic go through the interpreter.
#include "chart.hpp"

namespace lv::chart {
namespace {

py::object member(py::handle enumeration, const char *name) {
    return enumeration.attr(name);
}

// Series settings are plain attributes, assignable to anything: a setting the figure cannot use
// is refused here, at the redraw, naming the series and the setting.
[[noreturn]] void bad_setting(py::handle s, const char *field, const char *takes, py::handle value) {
    wrong_type(std::string("TChartSeries.") + field + " of the series " + describe(s.attr("Name")),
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

// A list or tuple of values as the figure shows them literally: the object itself when no text in
// it needs an entity (the series' own lists go into the figure as they are), else a new list.
// Anything else goes in unchanged.
py::object plot_texts(py::handle values) {
    PyObject *v = values.ptr();
    if (!py::isinstance<py::list>(v) && !py::isinstance<py::tuple>(v)) {
        return py::reinterpret_borrow<py::object>(values);
    }
    // the scan runs no code of the values (type tests, searches in text): it reads them in place
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(v);
    Py_ssize_t first = 0;
    while (first < n && !has_markup(PySequence_Fast_GET_ITEM(v, first))) ++first;
    if (first == n) return py::reinterpret_borrow<py::object>(values);
    py::list out = snapshot(values);
    for (Py_ssize_t i = first; i < n; ++i) {
        py::object item = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(out.ptr(), i));
        if (has_markup(item.ptr())) out[i] = plot_text(item);
    }
    return std::move(out);
}

py::dict outline(py::handle s) {
    py::dict line;
    line["color"] = s.attr("BarShapeColor");
    line["width"] = s.attr("BarShapeWidth");
    return line;
}

py::dict pattern_of(py::handle fill) {
    py::dict pattern;
    pattern["shape"] = fill.attr("value");
    return pattern;
}

py::dict line_trace(py::handle s) {
    py::dict t;
    t["x"] = plot_texts(s.attr("X"));
    t["y"] = plot_texts(s.attr("Y"));
    t["name"] = plot_text(s.attr("Name"));
    t["type"] = "scatter";
    t["mode"] = "lines";
    py::dict line;
    line["color"] = s.attr("LineColor");
    line["width"] = s.attr("LineWidth");
    line["dash"] = line_style(s).attr("value");
    t["line"] = line;
    return t;
}

// An x value as a point in time: a datetime as it is, a date at midnight, a text in ISO form
// (that is no number) through datetime.fromisoformat; a null object for anything else.
py::object as_datetime(py::handle x, py::handle dt) {
    py::object datetime = dt.attr("datetime");
    if (py::isinstance(x, datetime)) return py::reinterpret_borrow<py::object>(x);
    if (py::isinstance(x, dt.attr("date"))) return datetime.attr("combine")(x, dt.attr("time")());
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
        return datetime.attr("fromisoformat")(x);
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
    py::object width = s.attr("BarWidth");
    py::object xs = s.attr("X");
    if (!py::isinstance<py::list>(xs) && !py::isinstance<py::tuple>(xs)) return width;
    py::sequence seq = py::reinterpret_borrow<py::sequence>(xs);
    if (seq.size() == 0) return width;
    py::object dt = py::module_::import("datetime");
    if (!as_datetime(seq[0], dt).ptr()) return width;
    py::list times;
    // the class tests may run code of the values that changes X: the values as they are now
    for (py::handle x : snapshot(xs)) {
        py::object t = as_datetime(x, dt);
        if (t.ptr()) times.append(t);
    }
    try {
        times.attr("sort")();
        double gap = 0.0;
        for (size_t i = 1; i < times.size(); ++i) {
            double ms = py::float_(
                (times[i] - times[i - 1]).attr("total_seconds")()).cast<double>() * 1000.0;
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
    t["x"] = plot_texts(s.attr("X"));
    t["y"] = plot_texts(s.attr("Y"));
    t["name"] = plot_text(s.attr("Name"));
    t["type"] = "bar";
    py::object width = bar_width(s);
    if (width.ptr()) t["width"] = width;
    t["marker"] = marker;
    return t;
}

// Marker of a bar series drawn as rectangles: outline, then fill (transparent for Hollow),
// then the hatch pattern for the other non-solid styles.
py::dict bar_marker(py::handle s) {
    py::dict marker;
    marker["line"] = outline(s);
    py::object fill = fill_style(s);
    if (fill.equal(member(objects().TBarFillStyle, "Hollow"))) {
        marker["color"] = "rgba(0,0,0,0)";
    } else {
        marker["color"] = s.attr("BarColor");
        if (!fill.equal(member(objects().TBarFillStyle, "Solid"))) {
            marker["pattern"] = pattern_of(fill);
        }
    }
    return marker;
}

// Marker of a stacked bar series: fill first, then outline, then the hatch pattern. A hollow
// stacked series is drawn like a hollow bar series: transparent fill and no pattern.
py::dict stacked_marker(py::handle s) {
    py::dict marker;
    py::object fill = fill_style(s);
    bool hollow = fill.equal(member(objects().TBarFillStyle, "Hollow"));
    marker["color"] = hollow ? py::object(py::str("rgba(0,0,0,0)")) : s.attr("BarColor");
    marker["line"] = outline(s);
    if (!hollow && !fill.equal(member(objects().TBarFillStyle, "Solid"))) {
        marker["pattern"] = pattern_of(fill);
    }
    return marker;
}

// One marker trace per point of a bar series drawn as ellipses or triangles.
void append_point_traces(py::list &data, py::handle s, const char *symbol) {
    py::object xs = py::iter(s.attr("X"));
    py::object ys = py::iter(s.attr("Y"));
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
        t["x"] = px;
        t["y"] = pyy;
        t["mode"] = "markers";
        t["type"] = "scatter";
        t["name"] = plot_text(s.attr("Name"));
        py::dict marker;
        marker["symbol"] = symbol;
        marker["size"] = size;
        marker["color"] = s.attr("BarColor");
        marker["line"] = outline(s);
        t["marker"] = marker;
        t["showlegend"] = false;
        data.append(t);
    }
}

py::dict pie_trace(py::handle s) {
    py::dict t;
    t["labels"] = plot_texts(s.attr("X"));
    t["values"] = s.attr("Y");
    t["name"] = plot_text(s.attr("Name"));
    t["type"] = "pie";
    t["pull"] = pull_values(s);
    t["hole"] = s.attr("PieHole");
    t["textinfo"] = text_info(s);
    py::dict font;
    font["color"] = s.attr("PieTextColor");
    t["textfont"] = font;
    py::dict marker;
    marker["colors"] = s.attr("PieColors");
    py::dict line;
    line["color"] = s.attr("PieBorderColor");
    line["width"] = s.attr("PieBorderWidth");
    marker["line"] = line;
    t["marker"] = marker;
    return t;
}

py::dict image_dict(py::handle chart) {
    py::dict img;
    img["source"] = chart.attr("_background_image");
    img["xref"] = "paper";
    img["yref"] = "paper";
    img["x"] = 0;
    img["y"] = 1;
    img["sizex"] = 1;
    img["sizey"] = 1;
    img["xanchor"] = "left";
    img["yanchor"] = "top";
    img["layer"] = "below";
    img["sizing"] = truthy(chart.attr("_background_stretch")) ? "stretch" : "contain";
    img["opacity"] = chart.attr("_background_opacity");
    return img;
}

py::dict font_dict(py::handle size, py::handle family, py::handle color) {
    py::dict f;
    f["size"] = size;
    if (family.ptr()) f["family"] = family;
    f["color"] = color;
    return f;
}

}  // namespace

py::list pull_values(py::handle s) {
    py::object ys = s.attr("Y");
    const auto n = static_cast<Py_ssize_t>(py::len(ys));
    // [0] * n: made in one step, as this runs at every redraw of a growing series
    py::list zero;
    zero.append(py::int_(0));
    py::list pull = zero * py::int_(n);
    py::int_ count(n);
    py::object radius = s.attr("ExplodeRadius");
    auto select = [&](py::handle index, const char *field, const char *takes) {
        if (!is_index(index)) bad_setting(s, field, takes, index);
        if (index_in_range(index, count)) pull[index] = radius;
    };
    select(s.attr("ExplodeIndex"), "ExplodeIndex", "an integer (-1 for none)");
    py::object indexes = s.attr("ExplodeIndexes");
    const char *indexes_take = "a list of integers";
    if (!py::isinstance<py::list>(indexes) && !py::isinstance<py::tuple>(indexes)) {
        bad_setting(s, "ExplodeIndexes", indexes_take, indexes);
    }
    py::list held = snapshot(indexes);
    for (py::handle index : held) {
        if (!is_index(index)) {
            throw py::type_error("TChartSeries.ExplodeIndexes of the series " + describe(s.attr("Name")) +
                                 " must be " + indexes_take + ", not a list holding " + describe(index));
        }
        select(index, "ExplodeIndexes", indexes_take);
    }
    if (truthy(s.attr("ExplodeBiggest")) && n > 0) {
        py::object biggest = py::module_::import("builtins").attr("max")(ys);
        select(ys.attr("index")(biggest), "Y", "a list of numbers");
    }
    return pull;
}

py::str text_info(py::handle s) {
    std::string info;
    if (truthy(s.attr("PieShowLabel"))) info += "label";
    if (truthy(s.attr("PieShowPercent"))) {
        if (!info.empty()) info += "+";
        info += "percent";
    }
    // Plotly reads an empty textinfo as its default (percentages): ask for no text explicitly.
    if (info.empty()) info = "none";
    return py::str(info);
}

void append_traces(py::list &data, py::handle s) {
    py::object kind = s.attr("SeriesType");
    if (kind.equal(member(objects().TChartSeriesType, "Line"))) {
        data.append(line_trace(s));
    } else if (kind.equal(member(objects().TChartSeriesType, "Bar"))) {
        py::object shape = s.attr("BarShapeStyle");
        if (shape.equal(member(objects().TBarShapeStyle, "Rectangle"))) {
            data.append(bar_trace(s, bar_marker(s)));
        } else if (shape.equal(member(objects().TBarShapeStyle, "Ellipse"))) {
            append_point_traces(data, s, "circle");
        } else if (shape.equal(member(objects().TBarShapeStyle, "Triangle"))) {
            append_point_traces(data, s, "triangle-up");
        } else {
            bad_setting(s, "BarShapeStyle", "a TBarShapeStyle member (such as TBarShapeStyle.Ellipse)",
                        shape);
        }
    } else if (kind.equal(member(objects().TChartSeriesType, "StackedBar"))) {
        data.append(bar_trace(s, stacked_marker(s)));
    } else if (kind.equal(member(objects().TChartSeriesType, "Pie"))) {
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
    std::string p = std::string("_axis") + axis;
    py::dict a;
    py::dict title;
    title["text"] = plot_text(chart.attr((p + "_title").c_str()));
    title["font"] = font_dict(chart.attr((p + "_font_size").c_str()), py::handle(),
                              chart.attr((p + "_font_color").c_str()));
    a["title"] = title;
    // A "linear" axis drops every value that is no number: for text labels or dates the type is
    // left to Plotly ("-"), which reads them as categories or dates.
    a["type"] = truthy(chart.attr((p + "_log").c_str())) ? "log"
                : values_are_text                         ? "-"
                                                          : "linear";
    py::list domain;
    domain.append(0);
    domain.append(1);
    a["domain"] = domain;
    py::object position = chart.attr((p + "_position").c_str());
    a["position"] = position;
    // Plotly places an axis at "position" only when it is free of the other axis.
    if (!position.equal(py::int_(0))) a["anchor"] = "free";
    a["gridcolor"] = chart.attr("_grid_line_color");
    return a;
}

py::dict layout_dict(py::handle chart, py::handle data) {
    py::dict layout;
    layout["barmode"] = "stack";
    py::dict title;
    title["text"] = plot_text(chart.attr("_title"));
    title["font"] = font_dict(chart.attr("_title_font_size"), chart.attr("_title_font_name"),
                              chart.attr("_title_font_color"));
    layout["title"] = title;
    layout["xaxis"] = axis_dict(chart, "x", x_values_are_text(data));
    layout["yaxis"] = axis_dict(chart, "y", false);
    py::dict legend;
    legend["visible"] = chart.attr("_legend_visible");
    legend["font"] = font_dict(chart.attr("_legend_font_size"), chart.attr("_legend_font_name"),
                               chart.attr("_legend_font_color"));
    legend["bgcolor"] = chart.attr("_legend_color");
    layout["legend"] = legend;
    py::list images;
    if (truthy(chart.attr("_background_image"))) images.append(image_dict(chart));
    layout["images"] = images;
    return layout;
}

py::dict build_figure(py::handle chart) {
    py::list data;
    for (py::handle s : snapshot(chart.attr("_series"))) append_traces(data, s);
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
    if (PyDict_SetItemString(figure.ptr(), "data", data.ptr()) < 0 ||
        PyDict_SetItemString(figure.ptr(), "layout", layout.ptr()) < 0) {
        throw py::error_already_set();
    }
    return py::reinterpret_borrow<py::dict>(figure);
}

}  // namespace lv::chart
