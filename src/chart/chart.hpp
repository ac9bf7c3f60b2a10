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
    X(date_type) X(time_type) X(timedelta_type) /* datetime.date, .time, .timedelta */        \
    X(_watched_setattr) X(_watched_delattr) /* the two classes' __setattr__, __delattr__ (tuples) */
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
// True when the x values of the traces drawn on the axes (all but pies) are no numbers (text
// labels, dates): the first value of each trace decides.
bool x_values_are_text(py::handle data);
// The whole figure {"data": [...], "layout": {...}} of a chart. Its point lists are those of the
// previous redraw with the values appended since, where only values were appended (figure.cpp);
// `anew` makes every one anew from the series' values.
py::dict build_figure(py::handle chart, bool anew = false);
// Every value drawn in the figure's point lists is still in place in the series' lists, and
// every figure list still shows them (false when one was changed in place, or the lists were
// replaced or shortened since the last redraw).
bool lists_current(py::handle chart);
// The redraw of a chart whose only change since its figure was built is values appended to the
// series' point lists, when the browser gets new points alone (live_take_points): appends them to
// the figure's point lists, which is then what a build would give, and returns true. False, with
// nothing changed: the figure is to be built.
bool append_redraw(py::handle chart, py::handle element);
// `figure` is the one the chart's last build made, which took appended points only since, and
// nothing of it but its point lists can have changed: no setting it shows could change in place,
// and nothing was assigned to a series or the chart since.
bool figure_settled(py::handle chart, py::handle figure);
// When `figure` is the one the chart's last build made: every trace of it that the build gave
// point lists of its own holds them again (application code can put others in their place through
// the element's figure).
void restore_point_lists(py::handle chart, py::handle figure);
// Every point list drawn still holds what was drawn of it, possibly with values appended, and
// every figure list still shows that (the checks a build makes, over every list; false when a
// build would draw some list anew).
bool appended_lists_sound(py::handle chart);
// __setattr__ and __delattr__ of series and charts: the object's own (object.__setattr__), after
// counting the change (every attribute of the figure's settings is one; the chart's records of
// its figure are none), so that the append path knows whether a setting may have changed.
void watched_setattr(py::object self, py::object name, py::object value);
void watched_delattr(py::object self, py::object name);

// ---- live charts (live.cpp) -------------------------------------------------------------------

// Queues, for the page of a new chart's plotly element, the page script that names what the chart
// knows of the plotting component in the browser and keeps the component from asking for the
// resize of a plot that is not displayed (framework.cpp).
void live_page_script(py::handle element);
// The `_live` state of a new chart whose plotly element is `element`: nothing known of what the
// browser holds yet.
py::dict live_state_new(py::handle chart, py::handle element);
// The element's `_to_dict` (the framework serializes an element with it, for the page and for
// each update it sends), bound to a weak reference to the element and its live state: the
// framework's own serialization, after which the state records the figure it holds.
py::object live_serialized(py::object element_ref, py::object state);
// After a redraw assigned `figure` to `element`: true when the only change since what the browser
// holds is points appended to its traces (or nothing at all); the new points then go out at the
// end of the event-loop turn, and the element's update is not needed. False: send the whole
// figure (live_before_full, then the element's update).
bool live_redraw(py::handle chart, py::handle element, py::handle figure);
// The browser's page of `element` (the chart's element) holds a figure the state knows: new
// points may go there alone (live_take_points tells).
bool live_knows_page(py::handle chart, py::handle element);
// After an append-only redraw found `added` new points in the figure's point lists (nothing else
// changed since the last redraw): true when they go to the browser alone, at the end of the
// event-loop turn (planned now, and counted); false, with nothing changed, when the whole figure
// is to be sent.
bool live_take_points(py::handle chart, py::handle element, Py_ssize_t added);
// Before the element's update sends the whole figure: nothing of the points not yet sent goes
// out alone, and what the browser holds is unknown until the element is serialized.
void live_before_full(py::handle chart, py::handle element);
// The end-of-turn callback: sends the new points, or the whole figure when they cannot go alone.
void live_flush(py::object chart);

// ---- the redraw (chart.cpp) -------------------------------------------------------------------

// The chart's redraw past the append path: builds the figure, hands it to `element` (the chart's
// element) and sends it, its new points alone where they can go alone (live.cpp).
void redraw_built(py::handle chart, py::handle element);

// ---- background picture (chart.cpp) ----------------------------------------------------------

// MIME type of a picture file from its lower-cased extension (".svg" -> "image/svg+xml").
const char *picture_mime(const std::string &lower_ext);

}  // namespace lv::chart
