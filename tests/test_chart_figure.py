"""The chart's figure: traces of every series kind and setting, the layout, redraw counts and the retry."""
from __future__ import annotations

import asyncio
import gc
import datetime
import json
import threading
import weakref

import pytest
from nicegui import json as nicegui_json
from nicegui import ui
from nicegui.elements.timer import Timer

from helpers.fuzz_cases import CHART_SEQUENCE_WALKS, hostile_sequences
from lumvane.Lumvaneplot import (TBarFillStyle, TBarShapeStyle, TChart, TChartLineStyle, TChartSeries,
                                 TChartSeriesType)


def ordered(value):
    """Dicts as lists of (key, value) pairs, recursively, so that comparisons check key order."""
    if isinstance(value, dict):
        return [(key, ordered(item)) for key, item in value.items()]
    if isinstance(value, list):
        return [ordered(item) for item in value]
    return value


def count_redraws(chart) -> list:
    """Records the figure of each redraw of the chart."""
    sent = []
    original = chart._refresh

    def refresh():
        original()
        sent.append(chart.ui.figure)
    chart._refresh = refresh
    return sent


OUTLINE = {'color': 'black', 'width': 1}


def points(series_kind, **settings):
    """Setup: one series of the kind with the settings and the points (1, 5), (2, 7)."""
    def setup(chart):
        series = getattr(chart, series_kind)('S')
        for key, value in settings.items():
            setattr(series, key, value)
        chart.AddXY(series, 1, 5)
        chart.AddXY(series, 2, 7)
        return series
    return setup


TRACE_CASES = {
    'line': (points('AddLineSeries'), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'scatter', 'mode': 'lines',
         'line': {'color': 'blue', 'width': 2, 'dash': 'solid'}}]),
    'line styled': (points('AddLineSeries', LineColor='red', LineWidth=4, LineStyle=TChartLineStyle.DashDotDot), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'scatter', 'mode': 'lines',
         'line': {'color': 'red', 'width': 4, 'dash': 'longdashdot'}}]),
    'bar solid': (points('AddBarSeries'), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'bar', 'width': 0.8,
         'marker': {'line': OUTLINE, 'color': 'blue'}}]),
    'bar hollow': (points('AddBarSeries', BarFillStyle=TBarFillStyle.Hollow), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'bar', 'width': 0.8,
         'marker': {'line': OUTLINE, 'color': 'rgba(0,0,0,0)'}}]),
    'bar cross': (points('AddBarSeries', BarFillStyle=TBarFillStyle.Cross, BarColor='green', BarWidth=0.5,
                         BarShapeColor='red', BarShapeWidth=3), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'bar', 'width': 0.5,
         'marker': {'line': {'color': 'red', 'width': 3}, 'color': 'green', 'pattern': {'shape': '+'}}}]),
    'bar backslash': (points('AddBarSeries', BarFillStyle=TBarFillStyle.BackSlash), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'bar', 'width': 0.8,
         'marker': {'line': OUTLINE, 'color': 'blue', 'pattern': {'shape': '\\'}}}]),
    'bar ellipse': (points('AddBarSeries', BarShapeStyle=TBarShapeStyle.Ellipse, BarFillStyle=TBarFillStyle.Cross), [
        {'x': [1], 'y': [5], 'mode': 'markers', 'type': 'scatter', 'name': 'S',
         'marker': {'symbol': 'circle', 'size': 15, 'color': 'blue', 'line': OUTLINE}, 'showlegend': False},
        {'x': [2], 'y': [7], 'mode': 'markers', 'type': 'scatter', 'name': 'S',
         'marker': {'symbol': 'circle', 'size': 21, 'color': 'blue', 'line': OUTLINE}, 'showlegend': False}]),
    'bar triangle': (points('AddBarSeries', BarShapeStyle=TBarShapeStyle.Triangle, X=[1, 2, 3]), [
        {'x': [1], 'y': [5], 'mode': 'markers', 'type': 'scatter', 'name': 'S',
         'marker': {'symbol': 'triangle-up', 'size': 15, 'color': 'blue', 'line': OUTLINE}, 'showlegend': False},
        {'x': [2], 'y': [7], 'mode': 'markers', 'type': 'scatter', 'name': 'S',
         'marker': {'symbol': 'triangle-up', 'size': 21, 'color': 'blue', 'line': OUTLINE}, 'showlegend': False}]),
    'stacked solid': (points('AddStackedBarSeries', BarShapeStyle=TBarShapeStyle.Ellipse), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'bar', 'width': 0.8,
         'marker': {'color': 'blue', 'line': OUTLINE}}]),
    'stacked slash': (points('AddStackedBarSeries', BarFillStyle=TBarFillStyle.Slash), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'bar', 'width': 0.8,
         'marker': {'color': 'blue', 'line': OUTLINE, 'pattern': {'shape': '/'}}}]),
    'stacked hollow': (points('AddStackedBarSeries', BarFillStyle=TBarFillStyle.Hollow), [
        {'x': [1, 2], 'y': [5, 7], 'name': 'S', 'type': 'bar', 'width': 0.8,
         'marker': {'color': 'rgba(0,0,0,0)', 'line': OUTLINE}}]),
    'pie': (points('AddPieSeries'), [
        {'labels': [1, 2], 'values': [5, 7], 'name': 'S', 'type': 'pie', 'pull': [0, 0], 'hole': 0.0,
         'textinfo': 'label+percent', 'textfont': {'color': 'black'},
         'marker': {'colors': ['#1f77b4', '#ff7f0e', '#2ca02c', '#d62728', '#9467bd', '#8c564b', '#e377c2',
                               '#7f7f7f', '#bcbd22', '#17becf'],
                    'line': {'color': 'white', 'width': 1}}}]),
    'no member kind': (points('AddLineSeries', SeriesType='line'), []),
}


@pytest.mark.parametrize('setup, expected', TRACE_CASES.values(), ids=TRACE_CASES.keys())
async def test_traces_of_each_series_kind(chart: TChart, setup, expected) -> None:
    setup(chart)
    assert ordered(chart.ui.figure['data']) == ordered(expected)


async def test_the_figure_holds_lists_of_its_own_with_the_series_values(chart: TChart) -> None:
    """The figure never holds the application's own point lists: what the application appends to
    them reaches the page with the next redraw, escaped, never raw with some other serialization."""
    line, bar, pie = chart.AddLineSeries(), chart.AddBarSeries(), chart.AddPieSeries()
    for series in (line, bar, pie):
        chart.AddXY(series, 1, 2)
    data = chart.ui.figure['data']
    for got, own in ((data[0]['x'], line.X), (data[0]['y'], line.Y), (data[1]['x'], bar.X), (data[1]['y'], bar.Y),
                     (data[2]['labels'], pie.X), (data[2]['values'], pie.Y)):
        assert got == own and got is not own and type(got) is list
    assert data[2]['marker']['colors'] is pie.PieColors
    assert type(data[1]['width']) is float and type(data[2]['pull'][0]) is int


async def test_the_element_keeps_the_figure_itself_without_copying_it(chart: TChart) -> None:
    """Each redraw hands the plotly element a figure that its observable props keep as it is.

    Were the framework to copy the figure into its props again at every update, item by item,
    filling a series point by point would grow with the square of its points: this test fails then.
    """
    series, pie = chart.AddLineSeries(), chart.AddPieSeries()
    for i in range(3):
        chart.AddXY(series, i, i * i)
        chart.AddXY(pie, f'p{i}', i + 1)
    options = chart.ui._props['options']
    assert options is chart.ui.figure
    assert options['data'][0]['x'] == series.X and options['data'][0]['y'] == series.Y
    assert options['data'][1]['values'] == pie.Y and options['data'][1]['marker']['colors'] is pie.PieColors
    assert type(options['layout']) is dict and type(options['data']) is list
    # what the browser receives is the figure as built
    sent = json.loads(nicegui_json.dumps(chart.ui._to_dict()['props']['options']))
    assert sent == json.loads(nicegui_json.dumps(ordered_copy(chart.ui.figure)))
    assert sent['data'][0]['x'] == [0, 1, 2] and sent['data'][1]['labels'] == ['p0', 'p1', 'p2']


def ordered_copy(value):
    """A plain copy of a figure: dicts and lists of the built-in types."""
    if isinstance(value, dict):
        return {key: ordered_copy(item) for key, item in value.items()}
    if isinstance(value, list):
        return [ordered_copy(item) for item in value]
    return value


async def test_one_update_per_redraw_and_the_newest_figure_replaces_the_last(chart: TChart) -> None:
    series = chart.AddLineSeries()
    updates = []
    original = chart.ui.update

    def update():
        updates.append(chart.ui.figure)
        original()
    chart.ui.update = update
    first = chart.ui.figure
    chart.AddXY(series, 1, 2)
    chart.AddXY(series, 2, 3)
    assert len(updates) == 2 and updates[0] is not updates[1] and all(sent is not first for sent in updates)
    assert chart.ui._props['options'] is updates[1]
    # the old figures are let go: nothing of the chart or its element keeps them
    old = [weakref.ref(first), weakref.ref(updates[0])]
    del first, updates[0]
    gc.collect()
    assert [ref() for ref in old] == [None, None]


async def test_a_series_of_no_kind_leaves_the_others_in_place(chart: TChart) -> None:
    chart.AddLineSeries('a')
    chart.AddBarSeries('b').SeriesType = 'bar'
    chart.AddPieSeries('c')
    assert [trace['name'] for trace in chart.ui.figure['data']] == ['a', 'c']


@pytest.mark.parametrize('values, settings, pull', [
    ([1, 2, 3, 4, 5], {}, [0, 0, 0, 0, 0]),
    ([1, 2, 3, 4, 5], {'ExplodeIndex': 5}, [0, 0, 0, 0, 0]),
    ([1, 2, 3, 4, 5], {'ExplodeIndex': 0}, [0.12, 0, 0, 0, 0]),
    ([1, 2, 3, 4, 5], {'ExplodeIndexes': [-1, 2]}, [0, 0, 0.12, 0, 0]),
    ([1, 2, 3, 4, 5], {'ExplodeIndex': 1, 'ExplodeIndexes': [1, 4, 9], 'ExplodeRadius': 0.3}, [0, 0.3, 0, 0, 0.3]),
    ([3, 7, 7], {'ExplodeBiggest': True}, [0, 0.12, 0]),
    ([], {'ExplodeBiggest': True, 'ExplodeIndex': 0}, []),
])
async def test_pull_of_pie_slices(chart: TChart, values, settings, pull) -> None:
    series = chart.AddPieSeries()
    for key, value in settings.items():
        setattr(series, key, value)
    series.X.extend(range(len(values)))
    series.Y.extend(values)
    chart._refresh()
    assert chart.ui.figure['data'][0]['pull'] == pull


@pytest.mark.parametrize('label, percent, info', [
    (True, True, 'label+percent'), (True, False, 'label'), (False, True, 'percent'),
    # Plotly would show percentages for an empty textinfo
    (False, False, 'none'), (0, '', 'none'),
])
async def test_pie_slice_texts(chart: TChart, label, percent, info) -> None:
    series = chart.AddPieSeries()
    series.PieShowLabel, series.PieShowPercent = label, percent
    chart._refresh()
    assert chart.ui.figure['data'][0]['textinfo'] == info


async def test_new_chart_shows_the_empty_figure_until_the_first_redraw(chart: TChart) -> None:
    assert chart.ui.figure == {'data': [], 'layout': {}}
    assert chart.Title == 'Chart' and chart.Series(0) is None
    assert (chart.AxisX_Position, chart.AxisY_Position, chart.BackgroundOpacity, chart.LegendVisible) == (0, 0, 0.3, True)
    chart._refresh()
    axis = {'title': {'text': '', 'font': {'size': 14, 'color': 'black'}}, 'type': 'linear', 'domain': [0, 1],
            'position': 0, 'gridcolor': '#DDDDDD'}
    assert ordered(chart.ui.figure) == ordered({'data': [], 'layout': {
        'barmode': 'stack',
        'title': {'text': 'Chart', 'font': {'size': 20, 'family': 'Arial', 'color': 'black'}},
        'xaxis': axis, 'yaxis': axis,
        'legend': {'visible': True, 'font': {'size': 12, 'family': 'Arial', 'color': 'black'}, 'bgcolor': 'white'},
        'images': [],
    }})


async def test_chart_settings_reach_the_layout(chart: TChart) -> None:
    chart.Title = 'Sales'
    chart.TitleFontSize, chart.TitleFontName, chart.TitleFontColor = 30, 'Courier', 'navy'
    chart.AxisX_Title, chart.AxisY_Title = 'month', 'units'
    chart._axisy_font_size, chart._axisy_font_color = 9, 'gray'
    chart.GridLineColor = '#123456'
    chart.AxisX_Logarithmic = True
    chart.LegendVisible, chart.LegendFontSize, chart.LegendFontName = False, 8, 'Verdana'
    chart.LegendFontColor, chart.LegendColor = 'white', 'black'
    layout = chart.ui.figure['layout']
    assert layout['title'] == {'text': 'Sales', 'font': {'size': 30, 'family': 'Courier', 'color': 'navy'}}
    assert layout['xaxis']['title'] == {'text': 'month', 'font': {'size': 14, 'color': 'black'}}
    assert layout['yaxis']['title'] == {'text': 'units', 'font': {'size': 9, 'color': 'gray'}}
    assert (layout['xaxis']['type'], layout['yaxis']['type']) == ('log', 'linear')
    assert layout['xaxis']['gridcolor'] == layout['yaxis']['gridcolor'] == '#123456'
    assert ordered(layout['legend']) == ordered(
        {'visible': False, 'font': {'size': 8, 'family': 'Verdana', 'color': 'white'}, 'bgcolor': 'black'})


async def test_axis_position_frees_the_axis(chart: TChart) -> None:
    chart.AxisX_Position = 50
    assert chart.AxisX_Position == 0.5
    chart.AxisY_Position = 25
    assert chart.AxisY_Position == 0.25
    xaxis = chart.ui.figure['layout']['xaxis']
    assert list(xaxis) == ['title', 'type', 'domain', 'position', 'anchor', 'gridcolor']
    assert (xaxis['position'], xaxis['anchor']) == (0.5, 'free')
    chart.AxisY_Position = 0
    assert chart.AxisY_Position == 0.0 and 'anchor' not in chart.ui.figure['layout']['yaxis']


@pytest.mark.parametrize('add, xs, log, xtype', [
    ('AddLineSeries', [1, 2.5, True], False, 'linear'),
    ('AddLineSeries', [], False, 'linear'),
    # a linear axis would drop text labels and dates: Plotly is left to read them
    ('AddLineSeries', ['Jan', 'Feb'], False, '-'),
    ('AddBarSeries', ['a', 'b'], False, '-'),
    ('AddStackedBarSeries', [datetime.date(2024, 1, 1), datetime.date(2024, 1, 2)], False, '-'),
    ('AddLineSeries', ['Jan', 'Feb'], True, 'log'),
    ('AddPieSeries', ['a', 'b'], False, 'linear'),  # slice labels are on no axis
])
async def test_x_axis_type_follows_the_values(chart: TChart, add, xs, log, xtype) -> None:
    chart._axisx_log = log
    series = getattr(chart, add)()
    for x in xs:
        chart.AddXY(series, x, 3)
    layout = chart.ui.figure['layout']
    assert (layout['xaxis']['type'], layout['yaxis']['type']) == (xtype, 'linear')


DAY_MS = 86_400_000
UTC = datetime.timezone.utc


@pytest.mark.parametrize('xs, bar_width, width', [
    # numbers and labels: the width in axis units, as set
    ([1, 2, 4], 0.8, 0.8),
    (['Jan', 'Feb'], 0.5, 0.5),
    ([], 0.8, 0.8),
    (['20240101', '20240102'], 0.8, 0.8),  # texts of digits are numbers to Plotly
    # points in time: a share of the smallest spacing, in milliseconds
    ([datetime.date(2024, 1, 3), datetime.date(2024, 1, 1), datetime.date(2024, 1, 2)], 0.8, 0.8 * DAY_MS),
    (['2024-01-01', '2024-01-08', '2024-01-08', '2024-01-10'], 0.5, 0.5 * 2 * DAY_MS),
    ([datetime.datetime(2024, 1, 1, 8), datetime.datetime(2024, 1, 1, 8, 30)], 1, 1_800_000.0),
    ([datetime.datetime(2024, 1, 1, tzinfo=UTC), datetime.datetime(2024, 1, 2, tzinfo=UTC)], 0.8, 0.8 * DAY_MS),
    (['2024-01-01', 'later', '2024-01-03'], 0.8, 0.8 * 2 * DAY_MS),  # what is no date is left out
    # no spacing to measure, times that cannot be compared, or no number: left to Plotly
    ([datetime.date(2024, 1, 1)], 0.8, None),
    ([datetime.date(2024, 1, 1)] * 2, 0.8, None),
    ([datetime.datetime(2024, 1, 1), datetime.datetime(2024, 1, 2, tzinfo=UTC)], 0.8, None),
    ([datetime.date(2024, 1, 1), datetime.date(2024, 1, 2)], 'wide', None),
    ([datetime.date(2024, 1, 1), datetime.date(2024, 1, 2)], True, None),
])
@pytest.mark.parametrize('add', ['AddBarSeries', 'AddStackedBarSeries'])
async def test_bar_width_over_dates(chart: TChart, add, xs, bar_width, width) -> None:
    series = getattr(chart, add)()
    series.BarWidth = bar_width
    for x in xs:
        chart.AddXY(series, x, 3)
    (trace,) = chart.ui.figure['data']
    assert trace.get('width') == (pytest.approx(width) if width is not None else None)
    assert ('width' in trace) == (width is not None)
    assert trace['x'] == series.X and trace['x'] is not series.X


async def test_x_axis_type_of_shapes_and_odd_point_lists(chart: TChart) -> None:
    numbers = chart.AddLineSeries()
    numbers.X, numbers.Y = None, None  # not looked into, and no failure
    chart.AddXY(chart.AddLineSeries(), 1, 1)
    assert chart.ui.figure['layout']['xaxis']['type'] == 'linear'
    shapes = chart.AddBarSeries()
    shapes.BarShapeStyle = TBarShapeStyle.Triangle
    chart.AddXY(shapes, 'a', 2)
    assert chart.ui.figure['layout']['xaxis']['type'] == '-'


async def test_position_refusing_a_value_keeps_the_old_one(chart: TChart) -> None:
    chart.AxisX_Position = 20
    sent = count_redraws(chart)
    with pytest.raises(TypeError):
        chart.AxisX_Position = 'left'
    assert chart.AxisX_Position == 0.2 and sent == []


@pytest.mark.parametrize('source, stretch, sizing', [
    ('https://example.com/a.png', True, 'stretch'), ('data:image/png;base64,AAAA', False, 'contain'),
])
async def test_background_image_entry(chart: TChart, source, stretch, sizing) -> None:
    chart._background_image, chart._background_stretch = source, stretch
    chart.BackgroundOpacity = 2
    assert ordered(chart.ui.figure['layout']['images']) == ordered([{
        'source': source, 'xref': 'paper', 'yref': 'paper', 'x': 0, 'y': 1, 'sizex': 1, 'sizey': 1,
        'xanchor': 'left', 'yanchor': 'top', 'layer': 'below', 'sizing': sizing, 'opacity': 2}])
    chart._background_image = ''
    chart._refresh()
    assert chart.ui.figure['layout']['images'] == []


# --- series, redraws -------------------------------------------------------------------------------


async def test_series_records_and_lookup(chart: TChart) -> None:
    sent = count_redraws(chart)
    line = chart.AddLineSeries()
    assert (line.Name, line.SeriesType, line._owner) == ('Series', TChartSeriesType.Line, chart)
    assert chart.Series(0) is line and len(sent) == 1
    kinds = [chart.AddBarSeries('b'), chart.AddPieSeries('p'), chart.AddStackedBarSeries('b')]
    assert [s.SeriesType for s in kinds] == [TChartSeriesType.Bar, TChartSeriesType.Pie, TChartSeriesType.StackedBar]
    assert [chart.Series(i) for i in (-1, 4, 100)] == [None, None, None]
    with pytest.raises(TypeError):
        chart.Series('0')


async def test_series_defaults_and_own_lists() -> None:
    a, b = TChartSeries(), TChartSeries('b', TChartSeriesType.Pie)
    assert (a.Name, a.SeriesType, a.X, a.Y, a.ExplodeIndex, a.ExplodeRadius, a.PieHole, a.ExplodeBiggest) == \
        ('Series', TChartSeriesType.Line, [], [], -1, 0.12, 0.0, False)
    assert len(a.PieColors) == 10 and a.PieColors[0] == '#1f77b4'
    for name in ('X', 'Y', 'PieColors', 'ExplodeIndexes'):
        getattr(a, name).append(1)
        assert getattr(b, name) != getattr(a, name)
    a.PieHole = 1.5  # no owner: stored, nothing to redraw
    assert a.PieHole == 1.5


async def test_redraw_counts(chart: TChart) -> None:
    series = chart.AddPieSeries()
    other = chart.AddLineSeries()
    sent = count_redraws(chart)
    chart.AddXY(None, 1, 2)
    assert sent == []
    chart.AddXY(series, 'a', 2)
    assert (series.X, series.Y, len(sent)) == (['a'], [2], 1)
    series.LineColor = 'red'  # plain fields wait for the next redraw
    series.PieColors = ['red']
    assert len(sent) == 1
    series.PieHole = series.PieHole  # the same value still redraws
    series.ExplodeBiggest = False
    assert len(sent) == 3
    chart.Title = chart.Title
    chart.BackgroundOpacity = 0.3
    assert len(sent) == 5
    chart.Left, chart.Width = 10, 300  # the inherited properties restyle only
    assert len(sent) == 5 and chart.ui._style['width'] == '300px' and chart.ui._style['left'] == '10px'
    chart.AddXY(other, 1, 1)
    x_list = series.X
    chart.Clear()
    assert len(sent) == 7 and series.X is x_list and series.X == [] and other.Y == []
    assert chart.Series(0) is series and series.PieColors == ['red']


async def test_clear_one_series_by_index(chart: TChart) -> None:
    first, last = chart.AddLineSeries(), chart.AddBarSeries()
    for series in (first, last):
        chart.AddXY(series, 1, 2)
    sent = count_redraws(chart)
    with pytest.raises(IndexError):
        chart.Clear(5)
    with pytest.raises(TypeError):
        chart.Clear('0')
    assert sent == [] and first.X == [1] and last.X == [1]
    chart.Clear(-1)
    assert (first.X, last.X, len(sent)) == ([1], [], 1)


async def test_series_of_another_owner(chart: TChart) -> None:
    stray = TChartSeries('stray', TChartSeriesType.Line, chart)
    sent = count_redraws(chart)
    stray.ExplodeBiggest = True
    assert len(sent) == 1 and chart.ui.figure['data'] == []
    chart.AddXY(stray, 1, 2)  # takes the point, redraws this chart
    assert stray.X == [1] and len(sent) == 2


async def test_two_charts_share_nothing(page) -> None:
    one, two = await page(lambda form: (TChart(), TChart(None, 'second')))
    assert one.ui.figure is not two.ui.figure and one._series is not two._series
    assert two.Title == 'second'


async def test_constructor_styles_through_the_instance_and_binds_no_events(page) -> None:
    styled = []

    class StyledChart(TChart):
        def _apply_visual_style(self) -> None:
            styled.append(self.ui)
            super()._apply_visual_style()

    chart = await page(StyledChart)
    assert styled == [chart.ui] and chart.ui._style['display'] == 'block'
    assert chart.ui._event_listeners == {}


async def test_no_element_no_redraw(chart: TChart) -> None:
    chart.ui = None
    chart.AddLineSeries()  # nothing sent, nothing raised
    chart.Title = 'x'


# --- retry -----------------------------------------------------------------------------------------


class FailingUpdate:
    def __init__(self, chart, error):
        self.chart, self.error, self.calls, self.original = chart, error, 0, chart.ui.update

    def __call__(self):
        self.calls += 1
        if self.error:
            raise self.error('not now')
        self.original()


@pytest.fixture
def timers(monkeypatch):
    made = []
    real = ui.timer

    def timer(*args, **kwargs):
        made.append((args, kwargs))
        return real(*args, **kwargs)
    monkeypatch.setattr(ui, 'timer', timer)
    return made


@pytest.mark.parametrize('error', [RuntimeError, AssertionError])
async def test_failing_update_is_retried_once(chart: TChart, timers, error) -> None:
    series = chart.AddLineSeries()
    update = chart.ui.update = FailingUpdate(chart, error)
    with chart.parent.ui:
        for i in range(50):
            chart.AddXY(series, i, i)  # returns normally
    assert len(timers) == 1
    (interval, callback), options = timers[0]
    assert interval == 0.1 and options == {'once': True}
    assert update.calls == 50
    update.error = None
    # a timer of the same interval made after every retry the redraws could have planned fires
    # after all of them
    later = asyncio.Event()
    with chart.parent.ui:
        Timer(0.1, later.set, once=True)
    await asyncio.wait_for(later.wait(), 5)
    # the retry sent the newest figure once
    assert update.calls == 51 and chart.ui.figure['data'][0]['x'] == list(range(50))
    assert chart._retry_timer is None
    update.error = error
    with chart.parent.ui:
        chart.AddLineSeries('more')  # a later failure may retry again (a new series: a whole figure)
    assert len(timers) == 2


async def test_a_retry_lost_with_its_container_does_not_block_later_retries(chart: TChart, timers) -> None:
    series = chart.AddLineSeries()
    chart.ui.update = FailingUpdate(chart, RuntimeError)
    with chart.parent.ui:
        holder = ui.column()
    with holder:
        chart.AddXY(series, 1, 1)
    assert len(timers) == 1
    holder.clear()  # the pending retry's timer goes before it fires
    with chart.parent.ui:
        chart.AddXY(series, 2, 2)
    assert len(timers) == 2


async def test_other_update_errors_reach_the_caller(chart: TChart, timers) -> None:
    chart.ui.update = FailingUpdate(chart, ValueError)
    with pytest.raises(ValueError):
        chart.AddLineSeries('new')
    assert timers == [] and chart.ui.figure['data'][0]['name'] == 'new'


async def test_figure_errors_keep_the_previous_figure(chart: TChart) -> None:
    series = chart.AddLineSeries()
    before = chart.ui.figure
    series.LineStyle = 'dash'  # no member: refused by the redraw, naming the setting
    with pytest.raises(TypeError, match=r"^TChartSeries.LineStyle of the series 'Series' must be a TChartLineStyle"):
        chart._refresh()
    assert chart.ui.figure is before
    series.LineStyle, series.BarShapeStyle = TChartLineStyle.Dot, 'rectangle'  # no effect on a line
    chart._refresh()
    bars = chart.AddBarSeries('B')
    bars.BarShapeStyle = 'rectangle'  # the value, not the member: no shape to draw
    with pytest.raises(TypeError, match=r"^TChartSeries.BarShapeStyle of the series 'B' must be a TBarShapeStyle"):
        chart._refresh()


MARKUP = '<b>x</b> <a href="https://example.com/">y</a> &amp; z'
SHOWN = '&lt;b&gt;x&lt;/b&gt; &lt;a href="https://example.com/"&gt;y&lt;/a&gt; &amp;amp; z'


async def test_texts_go_into_the_figure_as_text_not_markup(chart: TChart) -> None:
    """Plotly reads a figure's texts as markup: the figure holds each text with "&", "<" and ">"
    as entities, which Plotly draws as those characters. The series keep the application's text."""
    chart.Title = chart.AxisX_Title = chart.AxisY_Title = MARKUP
    line = chart.AddLineSeries(MARKUP)
    chart.AddXY(line, MARKUP, 1)
    chart.AddXY(line, 'plain', MARKUP)
    shapes = chart.AddBarSeries(MARKUP)
    shapes.BarShapeStyle = TBarShapeStyle.Triangle
    chart.AddXY(shapes, MARKUP, 2)
    pie = chart.AddPieSeries(MARKUP)
    chart.AddXY(pie, MARKUP, 3)
    layout, data = chart.ui.figure['layout'], chart.ui.figure['data']
    assert [layout['title']['text'], layout['xaxis']['title']['text'], layout['yaxis']['title']['text']] == [SHOWN] * 3
    assert [trace['name'] for trace in data] == [SHOWN] * 3
    assert data[0]['x'] == [SHOWN, 'plain'] and data[0]['y'] == [1, SHOWN]
    assert data[1]['x'] == [SHOWN] and data[1]['marker']['size'] == 6
    assert data[2]['labels'] == [SHOWN] and data[2]['values'] == pie.Y
    assert line.X == [MARKUP, 'plain'] and chart.Title == MARKUP and pie.Name == MARKUP


DAY = datetime.date(2024, 1, 2)


@pytest.mark.parametrize('value, shown', [
    ('a < b > c', 'a &lt; b &gt; c'), ('&lt;', '&amp;lt;'), ('plain text', 'plain text'),
    (5, 5), (None, None), (DAY, DAY),
])
async def test_one_text_in_the_figure(chart: TChart, value, shown) -> None:
    chart.Title = value
    series = chart.AddBarSeries(value)
    chart.AddXY(series, value, 1)
    title, trace = chart.ui.figure['layout']['title']['text'], chart.ui.figure['data'][0]
    assert title == trace['name'] == trace['x'][0] == shown
    assert trace['x'] is not series.X and series.X == [value]


@pytest.mark.parametrize('case', CHART_SEQUENCE_WALKS, ids=lambda case: case.__name__.strip('_'))
async def test_sequences_whose_iteration_length_and_items_disagree(chart: TChart, case) -> None:
    """The fuzz table's chart sequences, in this process (so that a sanitizer run of the chart tests
    walks them too): every walk takes its length from the very copy it reads."""
    form = chart.parent
    with form.ui:
        case(form)
    # a chart still draws normally afterwards
    with form.ui:
        after = TChart(form)
    series = after.AddLineSeries('<b>after</b>')
    after.AddXY(series, '<i>x</i>', 1)
    assert after.ui.figure['data'][0]['x'] == ['&lt;i&gt;x&lt;/i&gt;']


async def test_a_list_whose_iteration_is_shorter_than_its_storage(chart: TChart) -> None:
    series = chart.AddLineSeries()
    series.X = hostile_sequences(['<b>'] * 100_000, bases=(list,))['list ShorterIter']  # iterates one
    series.Y = list(range(100_000))
    chart._refresh()
    trace = chart.ui.figure['data'][0]
    assert trace['x'] == ['&lt;b&gt;'] and type(trace['x']) is list and len(trace['y']) == 100_000


async def test_redraws_on_two_threads_keep_each_chart_its_own_point_lists(page) -> None:
    """Applications redraw from worker threads: a redraw that waits in code of the application
    (here a series whose list is read by iterating it) while a redraw of another chart runs on
    another thread keeps what it finds of its point lists to itself. Each chart keeps its point
    lists from one redraw to the next, appending to them, and draws its own series."""
    charts = await page(lambda form: (TChart(form), TChart(form)))
    gates = [threading.Event(), threading.Event()]
    waiting = [threading.Event(), threading.Event()]

    class Gated(list):
        """A list whose iteration waits for its chart's gate once armed."""
        armed = False

        def __init__(self, k: int, items) -> None:
            super().__init__(items)
            self.k = k

        def __iter__(self):
            if Gated.armed:
                waiting[self.k].set()
                assert gates[self.k].wait(10)
            return list.__iter__(self)

    plain = []
    for k, chart in enumerate(charts):
        chart.ui.update = lambda: None  # the threads only build the figures
        gated = chart.AddLineSeries('gated')
        gated.X, gated.Y = Gated(k, [0, 1]), [0, 1]
        plain.append(chart.AddLineSeries('plain'))
        for i in range(3):
            chart.AddXY(plain[k], i, k * 10 + i)
    before = [chart.ui.figure['data'][1]['x'] for chart in charts]
    Gated.armed = True
    threads = [threading.Thread(target=chart._refresh) for chart in charts]
    # the first redraw waits inside its build while the second starts and waits inside its own;
    # the first ends, then the second
    threads[0].start()
    assert waiting[0].wait(10)
    threads[1].start()
    assert waiting[1].wait(10)
    gates[0].set()
    threads[0].join(10)
    gates[1].set()
    threads[1].join(10)
    Gated.armed = False
    for k, chart in enumerate(charts):
        chart.AddXY(plain[k], 3, k * 10 + 3)
        trace = chart.ui.figure['data'][1]
        assert trace['x'] is before[k] and trace['x'] == [0, 1, 2, 3] and trace['y'] == plain[k].Y
