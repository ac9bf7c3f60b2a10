// Internal interface of the chart module Lumvaneplot: the class statements, the figure builder
// (plain functions over the chart's and the series' attributes) and the picture helpers.
#pragma once

#include "lumvane/py.hpp"

#include <string>

namespace lv::chart {

// The objects of the chart module that its C++ code needs again, kept in the module's state.
#define LV_CHART_OBJECTS(X)                                                                    \
    X(TComponent) X(TChartSeries)                                                              \
    X(TChartLineStyle) X(TChartSeriesType) X(TBarFillStyle) X(TBarShapeStyle)                  \
    X(base64) X(os)                                                                            \
    X(_figure_dict)       /* the dict type the figures are built as */                         \
    X(_chart_retry)       /* the redraw retried by a timer */                                  \
    X(_picture_opener)    /* opens a background picture's file: regular files only */          \
    X(_chart_flush)       /* sends a live chart's new points at the end of the event-loop turn */ \
    X(_chart_serialized)  /* a chart element's _to_dict: records what the browser is sent */   \
    X(json_dumps)         /* the framework's JSON encoder (the one its outbox sends with) */   \
    X(get_running_loop)   /* asyncio.get_running_loop */                                       \
    X(date_type) X(time_type) X(timedelta_type) /* datetime.date, .time, .timedelta */
LV_REFS_STRUCT(Objects, LV_CHART_OBJECTS);
inline Objects &objects() { return module_objects<Objects>(); }

// ---- class statements, in the order the module start-up runs them --------------------------
void define_enums();
void define_TChartSeries();
void define_TChart();

// ---- figure builder (figure.cpp) -------------------------------------------------------------

// Pull of each slice of a pie series: ExplodeRadius for every selected slice, 0 for the others.
py::list pull_values(py::handle series);
// The slice texts of a pie series: "label", "percent", "label+percent", or "none".
py::str text_info(py::handle series);
// The trace(s) of one series appended to `data` (none for a kind that matches no member).
void append_traces(py::list &data, py::handle series);
// True when the x values of the traces drawn on the axes (all but pies) are no numbers (text
// labels, dates): the first value of each trace decides.
bool x_values_are_text(py::handle data);
// The axis dictionary of "x" or "y"; `values_are_text` leaves the type of a linear axis to Plotly.
py::dict axis_dict(py::handle chart, const char *axis, bool values_are_text);
// The layout dictionary of a chart whose traces are `data`.
py::dict layout_dict(py::handle chart, py::handle data);
// The whole figure {"data": [...], "layout": {...}} of a chart. Its point lists are those of the
// previous redraw with the values appended since, where only values were appended (figure.cpp);
// `anew` makes every one anew from the series' values.
py::dict build_figure(py::handle chart, bool anew = false);
// Every value drawn in the figure's point lists is still in place in the series' lists (false
// when one was changed in place, or the lists were replaced or shortened since the last redraw).
bool lists_current(py::handle chart);

// ---- live charts (live.cpp) -------------------------------------------------------------------

// The `_live` state of a new chart whose plotly element is `element`: nothing known of what the
// browser holds yet.
py::dict live_state_new(py::handle chart, py::handle element);
// The element's `_to_dict` (the framework serializes an element with it, for the page and for
// each update it sends): the framework's own serialization, after which the state records the
// figure it holds.
py::object live_serialized(py::object state);
// After a redraw assigned `figure` to `element`: true when the only change since what the browser
// holds is points appended to its traces (or nothing at all); the new points then go out at the
// end of the event-loop turn, and the element's update is not needed. False: send the whole
// figure (live_before_full, then the element's update).
bool live_redraw(py::handle chart, py::handle element, py::handle figure);
// Before the element's update sends the whole figure: nothing of the points not yet sent goes
// out alone, and what the browser holds is unknown until the element is serialized.
void live_before_full(py::handle chart, py::handle element);
// The end-of-turn callback: sends the new points, or the whole figure when they cannot go alone.
void live_flush(py::object chart);

// ---- background picture (chart.cpp) ----------------------------------------------------------

// MIME type of a picture file from its lower-cased extension (".svg" -> "image/svg+xml").
const char *picture_mime(const std::string &lower_ext);

}  // namespace lv::chart
