// TChartSeries (the settings record of one data series), TChart (the chart component on the
// framework's plotly element), the redraw with its retry, and the background picture.
#include "chart.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace lv::chart {
namespace {

// ---------------------------------------------------------------------------------------------
// TChartSeries

void series_init(py::object self, py::object name, py::object series_type, py::object owner) {
    // the owner is the chart that a new ExplodeBiggest or PieHole redraws
    if (!owner.is_none() && !has_attr(owner, "_refresh")) {
        // The owner check goes by attribute alone: any object with a _refresh attribute is
        // accepted, since that is all redraw_owner ever calls on it; wrong_type is reached for
        // anything else that is not None.
        wrong_type(member_name(self, "__init__() argument 'owner'"), "a TChart or None", owner);
    }
    store(self, "_owner", owner);
    store(self, "Name", name);
    store(self, "SeriesType", series_type);
    store(self, "X", py::list());
    store(self, "Y", py::list());
    // Every series carries the line, bar and pie settings alike, whatever its SeriesType; these
    // are the defaults a new series starts from.
    store(self, "LineColor", "blue");
    store(self, "LineWidth", 2);
    store(self, "LineStyle", objects().TChartLineStyle.get().attr("Solid"));
    store(self, "BarColor", "blue");
    store(self, "BarWidth", 0.8);
    store(self, "BarShapeColor", "black");
    store(self, "BarShapeWidth", 1);
    store(self, "BarFillStyle", objects().TBarFillStyle.get().attr("Solid"));
    store(self, "BarShapeStyle", objects().TBarShapeStyle.get().attr("Rectangle"));
    // _pie_hole and _explode_biggest back the PieHole and ExplodeBiggest fields of
    // define_TChartSeries, whose setters redraw the owner; the other settings are plain
    // attributes.
    store(self, "_pie_hole", 0.0);
    store(self, "PieShowLabel", true);
    store(self, "PieShowPercent", true);
    store(self, "PieTextColor", "black");
    store(self, "PieBorderColor", "white");
    store(self, "PieBorderWidth", 1);
    // A new list for each series, so that changing one series's PieColors in place leaves the
    // other series' colours alone.
    py::list colors;
    for (const char *c : {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
                          "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"})
        colors.append(c);
    store(self, "PieColors", colors);
    store(self, "ExplodeIndex", -1);
    store(self, "ExplodeIndexes", py::list());
    store(self, "_explode_biggest", false);
    store(self, "ExplodeRadius", 0.12);
}

// Then-hook of PieHole and ExplodeBiggest: redraws the owning chart, and does nothing while the
// series has no owner (None or any other falsy value).
void redraw_owner(py::handle self) {
    py::object owner = self.attr("_owner");
    if (truthy(owner)) call_method(owner, LV_NAME("_refresh"));
}

// ---------------------------------------------------------------------------------------------
// TChart

void chart_init(py::object self, py::object parent, py::object title) {
    // The TComponent initializer runs before any chart field is set and before the element is
    // built inside the container that _get_container returns.
    py::object base = objects().TComponent.get();
    base.attr("__init__")(self, parent);
    store(self, "_title", title);
    store(self, "_series", py::list());
    store(self, "_title_font_size", 20);
    store(self, "_title_font_name", "Arial");
    store(self, "_title_font_color", "black");
    store(self, "_grid_line_color", "#DDDDDD");
    store(self, "_axisx_title", "");
    store(self, "_axisy_title", "");
    store(self, "_axisx_font_color", "black");
    store(self, "_axisy_font_color", "black");
    store(self, "_axisx_font_size", 14);
    store(self, "_axisy_font_size", 14);
    store(self, "_axisx_log", false);
    store(self, "_axisy_log", false);
    // The plotly element starts from an empty figure with no data and an empty layout; the real
    // figure is built by the first _refresh.
    with_context(call_method(self, LV_NAME("_get_container")), [&] {
        py::dict figure;
        figure["data"] = py::list();
        figure["layout"] = py::dict();
        store(self, "ui", ui().attr("plotly")(figure));
    });
    store(self, "_background_image", py::none());
    store(self, "_background_opacity", 0.3);
    store(self, "_background_stretch", true);
    store(self, "_axisx_position", 0);
    store(self, "_axisy_position", 0);
    store(self, "_legend_visible", true);
    store(self, "_legend_font_size", 12);
    store(self, "_legend_font_name", "Arial");
    store(self, "_legend_font_color", "black");
    store(self, "_legend_color", "white");
    // the timer of a retried update while it waits: a chart keeps at most one pending retry
    store(self, "_retry_timer", py::none());
    // what the browser holds, for redraws that only append points (live.cpp): recorded each
    // time the framework serializes the element
    py::dict live = live_state_new(self, self.attr("ui"));
    store(self, "_live", live);
    py::object element = self.attr("ui");
    // never wider than its parent (the plotting library draws a plot without a width 700 px wide)
    element.attr("style")("max-width: 100%");
    live_page_script(element);
    // The serialization callback gets the element only through a weak reference. PyWeakref_NewRef
    // returns a new reference, which reinterpret_steal takes over, or NULL with a Python error
    // set, which becomes a C++ exception.
    PyObject *element_ref = PyWeakref_NewRef(element.ptr(), nullptr);
    if (!element_ref) throw py::error_already_set();
    serialize_through(element, partial(objects()._chart_serialized.get(),
                                       py::reinterpret_steal<py::object>(element_ref), live));
    // Applied last, once ui and every field it may read exist.
    call_method(self, LV_NAME("_apply_visual_style"));
}

// Shared body of the four Add...Series methods: makes a TChartSeries of the named TChartSeriesType
// member with this chart as owner, appends it, redraws, and returns it so that points can be added
// through AddXY.
py::object add_series(py::object self, py::object name, const char *kind) {
    py::object series = objects().TChartSeries.get()(name, objects().TChartSeriesType.get().attr(kind), self);
    self.attr("_series").attr("append")(series);
    call_method(self, LV_NAME("_refresh"));
    return series;
}

py::object chart_add_line(py::object self, py::object name) { return add_series(self, name, "Line"); }
py::object chart_add_bar(py::object self, py::object name) { return add_series(self, name, "Bar"); }
py::object chart_add_pie(py::object self, py::object name) { return add_series(self, name, "Pie"); }
py::object chart_add_stacked(py::object self, py::object name) {
    return add_series(self, name, "StackedBar");
}

py::object chart_series(py::object self, py::object index) {
    require_index(index, member_name(self, "Series() argument 'index'"));
    py::object series = self.attr("_series");
    // An index out of range gives None, not an error; anything that is no index was already
    // refused by require_index.
    if (!index_in_range(index, py::len(series))) return py::none();
    return series[index];
}

void chart_add_xy(py::object self, py::object series, py::object x, py::object y) {
    // A None series is ignored without an error, so the None that Series() gives for a missing
    // index can be passed straight in.
    if (series.is_none()) return;
    if (!py::isinstance(series, objects().TChartSeries)) {
        // When an index was passed in place of a series, the message adds a pointer to
        // Series(index).
        const bool index = is_index(series);
        throw py::type_error(member_name(self, "AddXY() argument 'series'") +
                             " must be a TChartSeries (as the Add...Series methods return) or None, not " +
                             describe(series) + (index ? "; chart.Series(index) gives the series at an index" : ""));
    }
    // the point goes into both lists or neither
    py::object xs = series.attr(LV_NAME("X")), ys = series.attr(LV_NAME("Y"));
    // Both lists are checked before either is appended to, so a wrong X or Y raises before
    // anything changes and X and Y keep the same length.
    const std::pair<const char *, const py::object *> fields[] = {{"X", &xs}, {"Y", &ys}};
    for (const auto &[field, values] : fields) {
        if (!py::isinstance<py::list>(*values)) {
            wrong_type(member_name(series, field) + " of the series " + describe(series.attr("Name")),
                       "a list", *values);
        }
    }
    // a list's own append directly (a subclass's through the interpreter)
    for (const py::object *values : {&xs, &ys}) {
        // x goes to the X list, y to the Y list.
        py::handle value = values == &xs ? x : y;
        if (PyList_CheckExact(values->ptr())) {
            // PyList_Append returns -1 with the Python error already set.
            if (PyList_Append(values->ptr(), value.ptr()) < 0) throw py::error_already_set();
        } else {
            values->attr(LV_NAME("append"))(value);
        }
    }
    // One redraw for the point, after both lists were extended.
    call_method(self, LV_NAME("_refresh"));
}

// Empties the lists in place: the series keeps its own X and Y list objects, so references to them
// held elsewhere see the emptying.
void empty_points(py::handle series) {
    series.attr("X").attr("clear")();
    series.attr("Y").attr("clear")();
}

void chart_clear(py::object self, py::object index) {
    py::object series = self.attr("_series");
    if (index.is_none()) {
        // With no index every series of the chart is emptied, walked through a copy of the series
        // list.
        for (py::handle s : snapshot(series)) empty_points(s);
    } else {
        require_index(index, member_name(self, "Clear() argument 'index'"));
        // Plain list indexing: an index out of range raises IndexError here, unlike Series(),
        // which gives None.
        empty_points(series[index]);
    }
    // A single redraw after all the emptying.
    call_method(self, LV_NAME("_refresh"));
}

// The retry's timer callback: sends whatever figure the element holds now.
py::object retry_update(py::object chart) {
    // The pending mark is cleared before the update, so the next failed redraw_built is free to
    // schedule a new retry.
    chart.attr("_retry_timer") = py::none();
    return chart.attr("ui").attr("update")();
}

void chart_refresh(py::object self) {
    py::object element = get_attr(self, LV_NAME("ui"), py::none());
    // Before chart_init has stored ui there is nothing to redraw.
    if (element.is_none()) return;
    // only points appended since the figure was built, and the browser takes them alone: they
    // go into the figure the element holds (figure.cpp) and out at the end of the turn
    if (append_redraw(self, element)) return;
    // Otherwise the whole figure is rebuilt and sent.
    redraw_built(self, element);
}

}  // namespace

void redraw_built(py::handle self, py::handle element) {
    // The figure is stored on the element before anything is sent, so a retry that fires later
    // sends the newest figure, not the one that failed.
    py::object figure = build_figure(self);
    element.attr("figure") = figure;
    // only points appended: they go to the browser alone, at the end of this event-loop turn
    if (live_redraw(self, element, figure)) return;
    live_before_full(self, element);
    try {
        element.attr("update")();
    } catch (py::error_already_set &e) {
        // Only AssertionError and RuntimeError from update() lead to a retry; any other error
        // propagates to the caller.
        if (!e.matches(PyExc_AssertionError) && !e.matches(PyExc_RuntimeError)) throw;
        // a retry whose timer went with its container (deleted before it fired) no longer counts
        py::object pending = get_attr(self, "_retry_timer", py::none());
        // A retry still waiting is enough, as it will send the figure just stored: a chart keeps
        // at most one live timer.
        if (!pending.is_none() && !truthy(pending.attr("is_deleted"))) return;
        // A one-shot timer after 0.1 s that calls retry_update with this chart.
        self.attr("_retry_timer") =
            ui().attr("timer")(0.1, partial(objects()._chart_retry.get(), self), py::arg("once") = true);
    }
}

namespace {

// Background picture --------------------------------------------------------------------------

// The opener of the picture's open() call: regular files only. A device or a pipe would be read
// without end (/dev/zero) or block the event loop while waiting for data, so anything else is
// refused before a byte is read; O_NONBLOCK keeps the open itself from waiting for a pipe's
// writer. A directory goes on to open(), which refuses it with the interpreter's own error.
py::object picture_opener(py::object path, py::object flags) {
    py::object os = objects().os.get();
    // O_NONBLOCK is added where the os module defines it; elsewhere 0 is or-ed in and the flags
    // stay as given.
    py::object fd = os.attr("open")(path, flags | get_attr(os, "O_NONBLOCK", py::int_(0)));
    try {
        // fstat on the descriptor checks what was actually opened, not the path a second time.
        py::object mode = os.attr("fstat")(fd).attr("st_mode");
        py::module_ stat = py::module_::import("stat");
        if (!truthy(stat.attr("S_ISREG")(mode)) && !truthy(stat.attr("S_ISDIR")(mode))) {
            std::string msg = std::string(py::repr(path)) + " is not a regular file";
            // Raised as an OSError so that load_picture's handler reports it like any other failed
            // open.
            py::set_error(PyExc_OSError, msg.c_str());
            throw py::error_already_set();
        }
    } catch (...) {
        // The pending error is captured before os.close runs, then thrown again, so the descriptor
        // never outlives a failed check.
        py::error_already_set err = current_error();
        os.attr("close")(fd);
        throw err;
    }
    // open() wraps this descriptor into the file object that load_picture reads.
    return fd;
}

py::object load_picture(py::object self, py::object file_name) {
    try {
        py::object lower = file_name.attr("lower")();
        bool link = truthy(lower.attr("startswith")(py::make_tuple("http://", "https://")));
        if (link) {
            store(self, "_background_image", file_name);
        } else {
            py::object path = objects().os.get().attr("path");
            // A local file that does not exist gives False and leaves the current picture as it
            // was.
            if (!truthy(path.attr("exists")(file_name))) return py::bool_(false);
            // The extension with its dot, lower-cased: "Photo.JPG" gives ".jpg", hence
            // "image/jpeg".
            py::object ext = path.attr("splitext")(file_name)[py::int_(1)].attr("lower")();
            const char *mime = picture_mime(text(ext));
            py::object encoded;
            py::object f = py::module_::import("builtins").attr("open")(
                file_name, "rb", py::arg("opener") = objects()._picture_opener.get());
            // The file is read whole and closed when the with block ends, also when reading fails.
            with_context(f, [&] {
                py::object data = f.attr("read")();
                encoded = objects().base64.get().attr("b64encode")(data).attr("decode")("ascii");
            });
            // The picture becomes a data URL, "data:image/jpeg;base64," followed by the encoded
            // bytes, so it travels inside the figure.
            py::str head(std::string("data:") + mime + ";base64,");
            store(self, "_background_image", head + encoded);
        }
        call_method(self, LV_NAME("_refresh"));
        return py::bool_(true);
    } catch (py::error_already_set &e) {
        if (!e.matches(PyExc_Exception)) throw;
        py::print("LoadPicture Error:", e.value());
        return py::bool_(false);
    }
}

// Drops the picture, local or linked, and redraws without it.
void clear_picture(py::object self) {
    store(self, "_background_image", py::none());
    call_method(self, LV_NAME("_refresh"));
}

// The axis positions are given in percent and kept as fractions; each new one redraws.
py::object check_axis_position(py::handle self, const char *name, py::handle value) {
    // Raises unless value is a number; 25 is stored as 0.25.
    require_number(value, member_name(self, name), "a number (percent of the plotting area)");
    return value / py::float_(100.0);
}

}  // namespace

// Expects a lower-case extension with its dot, as splitext gives it; any other extension, an empty
// one included, falls back to image/png.
const char *picture_mime(const std::string &ext) {
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".gif") return "image/gif";
    if (ext == ".svg") return "image/svg+xml";
    if (ext == ".webp") return "image/webp";
    if (ext == ".bmp") return "image/bmp";
    if (ext == ".avif") return "image/avif";
    if (ext == ".ico") return "image/x-icon";
    return "image/png";
}

void define_enums() {
    // Each member pairs the name callers write with a text value; the enum classes are kept in
    // objects() for series_init and the figure code.
    make_enum("TChartLineStyle", {{"Solid", "solid"},
                                  {"Dash", "dash"},
                                  {"Dot", "dot"},
                                  {"DashDot", "dashdot"},
                                  {"DashDotDot", "longdashdot"}}, objects().TChartLineStyle);
    make_enum("TChartSeriesType", {{"Line", "line"},
                                   {"Bar", "bar"},
                                   {"Pie", "pie"},
                                   {"StackedBar", "stackedbar"}}, objects().TChartSeriesType);
    make_enum("TBarFillStyle", {{"Solid", "solid"},
                                {"Hollow", "none"},
                                {"Slash", "/"},
                                {"BackSlash", "\\"},
                                {"Cross", "+"},
                                {"XCross", "x"},
                                {"Horizontal", "-"},
                                {"Vertical", "|"},
                                {"Dot", "."}}, objects().TBarFillStyle);
    make_enum("TBarShapeStyle", {{"Rectangle", "rectangle"},
                                 {"Ellipse", "ellipse"},
                                 {"Triangle", "triangle"}}, objects().TBarShapeStyle);
}

void define_TChartSeries() {
    // The Line member, used as the default series_type of TChartSeries.
    py::object line = objects().TChartSeriesType.get().attr("Line");
    // Every assignment to a series counts as a possible change of the figure (figure.cpp): a
    // chart appends new points to the figure it holds only while none was made.
    py::object cls = ClassBuilder("TChartSeries", py::tuple())
        .init(&series_init, py::arg_v("name", "Series"), py::arg_v("series_type", line),
              py::arg_v("owner", py::none()))
        .def("__setattr__", &watched_setattr, py::arg("name"), py::arg("value"))
        .def("__delattr__", &watched_delattr, py::arg("name"))
        .field("ExplodeBiggest", "_explode_biggest", Then::run(&redraw_owner))
        .field("PieHole", "_pie_hole", Then::run(&redraw_owner))
        .build(objects().TChartSeries);
    // the class's own two (a subclass may replace them), the chart's are added to them
    py::object own = cls.attr("__dict__");
    // Kept as one-element tuples so that define_TChart can add its own methods by concatenation;
    // define_TChartSeries must therefore run before define_TChart.
    objects()._watched_setattr.set(py::make_tuple(own[py::str("__setattr__")]));
    objects()._watched_delattr.set(py::make_tuple(own[py::str("__delattr__")]));
}

void define_TChart() {
    // The callbacks used by the retry timer, open(), the append flush and the serialization hook
    // are created once as module functions and kept in objects() for the code that passes them on.
    objects()._chart_retry.set(function("_chart_retry", &retry_update, py::arg("chart")));
    objects()._picture_opener.set(
        function("_picture_opener", &picture_opener, py::arg("path"), py::arg("flags")));
    objects()._chart_flush.set(function("_chart_flush", &live_flush, py::arg("chart")));
    objects()._chart_serialized.set(function("_chart_serialized", &live_serialized, py::arg("element_ref"), py::arg("state")));
    // Each field's setter redraws through _refresh; a field with a check function has its value
    // checked first, and the two axis positions store the fraction check_axis_position returns.
    py::object cls = ClassBuilder("TChart", bases_of({objects().TComponent}))
        .init(&chart_init, py::arg_v("parent", py::none()), py::arg_v("title", "Chart"))
        .def("AddLineSeries", &chart_add_line, py::arg_v("name", "Series"))
        .def("AddBarSeries", &chart_add_bar, py::arg_v("name", "Series"))
        .def("AddPieSeries", &chart_add_pie, py::arg_v("name", "Series"))
        .def("AddStackedBarSeries", &chart_add_stacked, py::arg_v("name", "Series"))
        .def("Series", &chart_series, py::arg("index"))
        .def("AddXY", &chart_add_xy, py::arg("series"), py::arg("x"), py::arg("y"))
        .def("Clear", &chart_clear, py::arg_v("index", py::none()))
        .def("LoadPicture", &load_picture, py::arg("Pms_FileName"))
        .def("ClearPicture", &clear_picture)
        .def("_refresh", &chart_refresh)
        .def("__setattr__", &watched_setattr, py::arg("name"), py::arg("value"))
        .def("__delattr__", &watched_delattr, py::arg("name"))
        .field("Title", "_title", Then::call("_refresh"))
        .field("TitleFontSize", "_title_font_size", Then::call("_refresh"), &check_css_value)
        .field("TitleFontName", "_title_font_name", Then::call("_refresh"), &check_css_value)
        .field("TitleFontColor", "_title_font_color", Then::call("_refresh"), &check_css_value)
        .field("GridLineColor", "_grid_line_color", Then::call("_refresh"), &check_css_value)
        .field("AxisX_Title", "_axisx_title", Then::call("_refresh"))
        .field("AxisY_Title", "_axisy_title", Then::call("_refresh"))
        .field("BackgroundOpacity", "_background_opacity", Then::call("_refresh"))
        .field("AxisX_Logarithmic", "_axisx_log", Then::call("_refresh"))
        .field("AxisY_Logarithmic", "_axisy_log", Then::call("_refresh"))
        .field("LegendVisible", "_legend_visible", Then::call("_refresh"))
        .field("LegendFontSize", "_legend_font_size", Then::call("_refresh"), &check_css_value)
        .field("LegendFontName", "_legend_font_name", Then::call("_refresh"), &check_css_value)
        .field("LegendFontColor", "_legend_font_color", Then::call("_refresh"), &check_css_value)
        .field("LegendColor", "_legend_color", Then::call("_refresh"), &check_css_value)
        .field("AxisX_Position", "_axisx_position", Then::call("_refresh"), &check_axis_position)
        .field("AxisY_Position", "_axisy_position", Then::call("_refresh"), &check_axis_position)
        .build();
    py::object own = cls.attr("__dict__");
    // Extends the tuples define_TChartSeries stored with TChart's own two methods, so both
    // classes' watched methods are known.
    objects()._watched_setattr.set(objects()._watched_setattr.get() + py::make_tuple(own[py::str("__setattr__")]));
    objects()._watched_delattr.set(objects()._watched_delattr.get() + py::make_tuple(own[py::str("__delattr__")]));
}

}  // namespace lv::chart
