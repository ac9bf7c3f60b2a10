"""Live charts: a redraw that only appends points sends just those points; the browser ends up with
the figure a whole redraw would send, after any mix of appends and other changes.

What the server sends is read where the framework's outbox emits it (the page's simulated client);
a small model of the page applies it the way the browser does: an element update replaces the
figure, the chart's point call appends what the page does not have yet.
"""
from __future__ import annotations

import asyncio
import datetime
import decimal
import json
import re

import pytest
from nicegui import json as nicegui_json

from lumvane.Lumvaneplot import TBarShapeStyle, TChart, TChartSeries, TChartSeriesType, TForm, TLabel

LINE, BAR = 12, 8  # points of the fixture's series
CALL = re.compile(r'^lumvaneChartExtend\((\d+),(.*)\)$', re.S)


def as_json(value):
    """A value as the browser receives it."""
    return json.loads(nicegui_json.dumps(value))


class Wire:
    """What the outbox of a page's client emits, in order, and the chart figure a browser
    showing the page would hold (starting from the figure the server holds now)."""

    def __init__(self, client, chart) -> None:
        self.client, self.chart, self.id = client, chart, chart.ui.id
        self.messages: list[tuple[str, object, int]] = []  # (type, data as JSON, bytes)
        self.figure = as_json(chart.ui.figure)
        self.helper = False
        outbox = client.outbox
        emit = outbox._emit

        async def recording(message):
            _, kind, data = message
            text = nicegui_json.dumps([kind, {k: v for k, v in data.items() if k != '_id'}])
            self.messages.append((kind, json.loads(text)[1], len(text.encode())))
            self.apply(kind, json.loads(text)[1])
            await emit(message)
        outbox._emit = recording

    def apply(self, kind: str, data: dict) -> None:
        if kind == 'update' and str(self.id) in data:
            element = data[str(self.id)]
            if element is not None:
                self.figure = element['props']['options']
        if kind == 'run_javascript':
            code = data['code']
            if code.startswith('window.lumvaneChartExtend'):
                self.helper = True
            match = CALL.match(code)
            if match and int(match[1]) == self.id:
                assert self.helper, 'a point call before the page function'
                self.extend(json.loads(match[2]))

    def extend(self, traces: list) -> None:
        """The page function, as the browser runs it (the chart drawn)."""
        for i, lx, xs, ly, ys in traces:
            trace = self.figure['data'][i]
            dx, dy = len(trace['x']) - lx, len(trace['y']) - ly
            if dx < 0 or dy < 0:
                continue
            trace['x'] += xs[dx:]
            trace['y'] += ys[dy:]

    def take(self) -> list:
        taken, self.messages = self.messages, []
        return taken

    def updates_of_chart(self, taken: list) -> int:
        return sum(1 for kind, data, _ in taken if kind == 'update' and str(self.id) in data)

    def calls_of_chart(self, taken: list) -> list:
        return [data['code'] for kind, data, _ in taken
                if kind == 'run_javascript' and (m := CALL.match(data['code'])) and int(m[1]) == self.id]


async def settle(client) -> None:
    """Lets the turn's point calls go out and the outbox send everything it holds."""
    for _ in range(200):
        await asyncio.sleep(0.005)
        if not client.outbox.updates and not client.outbox.messages:
            await asyncio.sleep(0.005)
            if not client.outbox.updates and not client.outbox.messages:
                return
    raise AssertionError('the outbox did not empty')


async def call_queued(client) -> None:
    """Returns in the event-loop turn in which the turn's point call has been queued in the outbox
    (the outbox task, woken by it, runs one turn later at the earliest). Counting turns instead
    depends on how many the interpreter's asyncio takes to wake the outbox: 3.13 takes fewer."""
    for _ in range(50):
        await asyncio.sleep(0)
        if client.outbox.messages:
            return
    raise AssertionError('no call was queued')


@pytest.fixture
async def live(chart, user):
    """The chart with a line series of LINE points and a bar series of BAR, its page settled;
    returns (chart, series by name, wire, client)."""
    line, bar = chart.AddLineSeries('line'), chart.AddBarSeries('bar')
    for i in range(LINE):
        chart.AddXY(line, i, i * i)
    for i in range(BAR):
        chart.AddXY(bar, i, 1)
    await settle(user.client)
    wire = Wire(user.client, chart)
    return chart, {'line': line, 'bar': bar}, wire, user.client


async def rebuilt(chart, client) -> dict:
    """The figure a redraw that builds it gives now (a setting assigned its own value: the figure
    is built from every setting and series); what it sends has gone out on return."""
    chart.Title = chart.Title
    figure = as_json(chart.ui.figure)
    await settle(client)
    return figure


async def turn_ended() -> None:
    """Returns once every callback planned so far for the end of this event-loop turn has run
    (the loop runs them in the order they were planned)."""
    done = asyncio.get_running_loop().create_future()
    asyncio.get_running_loop().call_soon(done.set_result, None)
    await done


async def test_an_appended_point_goes_alone(live) -> None:
    chart, series, wire, client = live
    chart.AddXY(series['line'], 3, 9)
    await settle(client)
    taken = wire.take()
    assert wire.updates_of_chart(taken) == 0
    (call,) = wire.calls_of_chart(taken)
    assert json.loads(CALL.match(call)[2]) == [[0, LINE, [3], LINE, [9]]]
    assert wire.figure == as_json(chart.ui.figure) == await rebuilt(chart, client)
    # the page function goes once per chart, before its first call
    chart.AddXY(series['line'], 4, 16)
    await settle(client)
    taken = wire.take()
    assert [kind for kind, _, _ in taken] == ['run_javascript']
    assert wire.figure == as_json(chart.ui.figure)


async def test_bytes_per_point_do_not_grow_with_the_series(live) -> None:
    chart, series, wire, client = live
    line = series['line']
    sizes = {}
    for n in (100, 10_000, 100_000):
        line.X[:] = range(n)
        line.Y[:] = [i % 97 for i in range(n)]
        chart.Title = f'{n} points'  # a whole figure
        await settle(client)
        wire.take()
        costs = []
        for k in range(3):
            chart.AddXY(line, n + k, 5)
            await settle(client)
            taken = wire.take()
            assert wire.updates_of_chart(taken) == 0
            costs.append(sum(size for kind, _, size in taken if kind == 'run_javascript'))
        sizes[n] = costs[-1]  # the page function went with the first
        assert wire.figure == as_json(chart.ui.figure)
    # only the digits of the numbers grow
    assert sizes[100_000] - sizes[100] <= 12 and sizes[100_000] < 120, sizes


async def test_points_of_one_turn_go_in_one_call(live) -> None:
    chart, series, wire, client = live
    for i in range(3):
        chart.AddXY(series['line'], 20 + i, i)
        chart.AddXY(series['bar'], 20 + i, 2)
    series['line'].X.append(30)  # appended directly, shown by the next redraw
    series['line'].Y.append(64)
    chart._refresh()
    await settle(client)
    taken = wire.take()
    assert wire.updates_of_chart(taken) == 0
    (call,) = wire.calls_of_chart(taken)
    traces = json.loads(CALL.match(call)[2])
    assert [(t[0], t[2]) for t in traces] == [(0, [20, 21, 22, 30]), (1, [20, 21, 22])]
    assert wire.figure == as_json(chart.ui.figure)


def add(name, x, y):
    return lambda chart, s: chart.AddXY(s[name], x, y)


def direct(name, x, y):
    def step(chart, s):
        s[name].X.append(x)
        s[name].Y.append(y)
    return step


def refresh(chart, s):
    chart._refresh()


def title(chart, s):
    chart.Title = 'new title'


SETTLE = 'settle'

# (steps, what the last settled step sends: "points" only point calls, "whole" an element update)
SEQUENCES = {
    'appends over turns': ([add('line', 3, 1), SETTLE, add('line', 4, 2), SETTLE, add('bar', 2, 3)], 'points'),
    'appended directly, then a redraw': ([direct('line', 3, 1), direct('bar', 2, 2), refresh], 'points'),
    'appended directly, then a point': ([direct('line', 3, 1), add('line', 4, 2)], 'points'),
    'a setting after a point': ([add('line', 3, 1), title], 'whole'),
    'a point after a setting': ([title, SETTLE, add('line', 3, 1)], 'points'),
    'a setting, then a point in the same turn': ([title, add('line', 3, 1)], 'whole'),
    'series field, then a point': ([lambda c, s: setattr(s['line'], 'LineColor', 'red'), add('line', 3, 1)],
                                   'whole'),
    'clear and refill': ([add('line', 3, 1), SETTLE, lambda c, s: c.Clear(0), add('line', 0, 5),
                          add('line', 1, 6)], 'whole'),
    'a point, then clear and refill to the same length in the turn': (
        [add('line', 3, 1), lambda c, s: c.Clear(0)] + [add('line', i, 7) for i in range(4)], 'whole'),
    'a value changed in place': ([lambda c, s: s['line'].Y.__setitem__(0, 99), add('line', 3, 1)], 'whole'),
    'a value changed in place, then a redraw': ([lambda c, s: s['line'].Y.__setitem__(0, 99), refresh], 'whole'),
    'as many points as the chart holds, in one turn': ([add('line', 100 + i, i) for i in range(LINE + BAR)],
                                                       'whole'),
    'a rolling window': ([lambda c, s: (s['line'].X.pop(0), s['line'].Y.pop(0)), add('line', 3, 1)], 'whole'),
    'a value of another series changed in place, then a point': (
        [lambda c, s: s['bar'].Y.__setitem__(-1, 99), add('line', 3, 1)], 'whole'),
    'a point, a value of another series changed in place near its end, a point': (
        [add('line', 3, 1), lambda c, s: s['bar'].Y.__setitem__(-3, 99), add('line', 4, 1)], 'whole'),
    'points to every series in turns': ([add('line', 3, 1), add('bar', 3, 1), SETTLE, add('line', 4, 2),
                                         add('bar', 4, 2), SETTLE, add('bar', 5, 3), add('line', 5, 3)], 'points'),
    'a value changed in place after the redraw, then a redraw in the turn': (
        [add('line', 3, 1), lambda c, s: s['line'].Y.__setitem__(1, -1), refresh], 'whole'),
    'a new series': ([lambda c, s: s.update(more=c.AddLineSeries('more')), add('more', 1, 1)], 'whole'),
    'a point list replaced': ([lambda c, s: setattr(s['line'], 'X', [7, 8, 9]), add('line', 10, 1)], 'whole'),
    'a first text changes the axis': ([lambda c, s: c.Clear(0), SETTLE, refresh, SETTLE, add('line', 'a', 1)],
                                      'whole'),
    'texts, then more': ([lambda c, s: c.Clear(), add('line', 'a', 1), SETTLE, add('line', 'b', 2),
                          SETTLE, add('line', 'c', 3)], 'points'),
    'bars over dates: a new spacing': (
        [lambda c, s: c.Clear(1)] + [add('bar', datetime.date(2024, 1, d), 1) for d in (1, 3, 5)] +
        [SETTLE, add('bar', datetime.date(2024, 1, 7), 2), SETTLE, add('bar', datetime.date(2024, 1, 8), 3)],
        'whole'),
    'bars over dates: the same spacing': (
        [lambda c, s: c.Clear(1)] + [add('bar', datetime.date(2024, 1, d), 1) for d in (1, 3, 5)] +
        [SETTLE, refresh, SETTLE, add('bar', datetime.date(2024, 1, 7), 2)], 'points'),
    'bars drawn as shapes': ([lambda c, s: setattr(s['bar'], 'BarShapeStyle', TBarShapeStyle.Ellipse), refresh,
                              SETTLE, add('bar', 2, 2)], 'whole'),
    'pie slices': ([lambda c, s: s.update(pie=c.AddPieSeries('pie')), add('pie', 'a', 1), add('pie', 'b', 2),
                    SETTLE, add('pie', 'c', 3)], 'whole'),
    'a colour list grown in place': ([lambda c, s: setattr(s['bar'], 'BarColor', ['red', 'blue']), refresh,
                                      SETTLE, lambda c, s: s['bar'].BarColor.append('green'), add('bar', 2, 2)],
                                     'whole'),
    'a value of a kind that may change in place': ([add('line', decimal.Decimal('3.5'), 1)], 'whole'),
    'the picture': ([lambda c, s: c.LoadPicture('https://example.com/a.png'), add('line', 3, 1)], 'whole'),
    'the element restyled in the turn': ([add('line', 3, 1), lambda c, s: setattr(c, 'Left', 5)], 'whole'),
}


@pytest.mark.parametrize('steps, sends', SEQUENCES.values(), ids=SEQUENCES.keys())
async def test_the_browser_holds_the_whole_figure_after_each_sequence(live, steps, sends) -> None:
    chart, series, wire, client = live
    taken = []
    for step in steps:
        if step == SETTLE:
            await settle(client)
            taken = wire.take()
            assert wire.figure == as_json(chart.ui.figure)
        else:
            step(chart, series)
    await settle(client)
    taken = wire.take()
    assert wire.figure == as_json(chart.ui.figure) == await rebuilt(chart, client)
    if sends == 'points':
        assert wire.updates_of_chart(taken) == 0 and wire.calls_of_chart(taken)
    else:
        assert wire.updates_of_chart(taken) >= 1 and not wire.calls_of_chart(taken)


async def test_points_appended_while_a_whole_figure_waits_are_not_added_twice(live) -> None:
    chart, series, wire, client = live
    line = series['line']
    chart.Title = 'waits in the outbox'
    chart.AddXY(line, 3, 9)  # goes out with the whole figure
    await settle(client)
    wire.take()
    assert wire.figure['data'][0]['x'] == list(range(LINE)) + [3]
    chart.AddXY(line, 4, 16)
    chart.AddXY(line, 5, 25)
    await settle(client)
    taken = wire.take()
    assert wire.updates_of_chart(taken) == 0
    assert wire.figure == as_json(chart.ui.figure)
    assert wire.figure['data'][0]['x'] == list(range(LINE)) + [3, 4, 5]


async def test_a_whole_figure_takes_back_the_points_still_waiting(live) -> None:
    """The outbox sends element updates before messages: a point call queued before a whole
    figure would reach the page after it."""
    chart, series, wire, client = live
    line = series['line']
    chart.AddXY(line, 3, 9)
    await call_queued(client)
    assert not wire.calls_of_chart(wire.messages)  # the outbox has not sent it yet
    chart.Clear(0)
    for i in range(4):
        chart.AddXY(line, i, -i)
    await settle(client)
    taken = wire.take()
    assert not wire.calls_of_chart(taken)
    assert wire.figure == as_json(chart.ui.figure)
    assert wire.figure['data'][0]['y'] == [0, -1, -2, -3]


async def test_a_disconnected_page_gets_the_whole_figure(live) -> None:
    chart, series, wire, client = live
    tab = client.tab_id
    client.tab_id = None  # the socket is gone; the outbox keeps what it holds
    chart.AddXY(series['line'], 3, 9)
    await asyncio.sleep(0.02)
    assert chart.ui.id in client.outbox.updates and not client.outbox.messages
    client.tab_id = tab
    await settle(client)
    assert wire.updates_of_chart(wire.take()) == 1 and wire.figure == as_json(chart.ui.figure)
    chart.AddXY(series['line'], 4, 16)
    await settle(client)
    assert wire.updates_of_chart(wire.take()) == 0 and wire.figure == as_json(chart.ui.figure)


async def test_a_chart_whose_page_has_gone_sends_nothing(live, caplog) -> None:
    chart, series, wire, client = live
    chart.AddXY(series['line'], 3, 9)  # its call is planned for the end of the turn
    client.delete()
    chart.AddXY(series['line'], 4, 16)
    await turn_ended()  # the chart's end of the turn has run
    taken = wire.take()  # at most the deletion of the page's elements
    assert not client.outbox.messages and not wire.calls_of_chart(taken)
    assert all(data.get(str(chart.ui.id)) is None for kind, data, _ in taken if kind == 'update')
    assert not [r for r in caplog.records if r.levelname in ('WARNING', 'ERROR')]


async def test_visitors_with_charts_on_shared_lists(user, create_user) -> None:
    """Two visitors, each with a chart of their own whose series draw the same lists."""
    from nicegui import ui  # pylint: disable=import-outside-toplevel
    xs, ys = [0, 1, 2], [5, 6, 7]
    charts = []

    @ui.page('/shared')
    def shared() -> None:
        chart = TChart(TForm())
        series = chart.AddLineSeries('shared')
        series.X, series.Y = xs, ys
        chart._refresh()
        charts.append(chart)

    visitors = [user, create_user()]
    wires = []
    for visitor in visitors:
        await visitor.open('/shared')
        await settle(visitor.client)
        wires.append(Wire(visitor.client, charts[-1]))
    for i in range(3, 6):
        xs.append(i)
        ys.append(i * 2)
        charts[0]._refresh()
        if i != 4:
            charts[1]._refresh()  # the second misses one redraw: the next one brings both points
        for visitor in visitors:
            await settle(visitor.client)
    for chart, wire in zip(charts, wires):
        taken = wire.take()
        assert wire.figure == as_json(chart.ui.figure) and wire.figure['data'][0]['x'] == xs
        assert wire.updates_of_chart(taken) <= 1  # the first redraw of each page sends the whole figure


async def test_a_failing_update_leaves_no_record(live) -> None:
    chart, series, wire, client = live
    calls = []
    original = chart.ui.update

    def failing():
        calls.append(1)
        raise RuntimeError('not now')
    chart.ui.update = failing
    with chart.parent.ui:
        chart.Title = 'fails'
    chart.ui.update = original
    chart._retry_timer.cancel()
    chart.AddXY(series['line'], 3, 9)  # the page may not have the title: the whole figure again
    await settle(client)
    assert calls == [1] and wire.updates_of_chart(wire.take()) == 1
    assert wire.figure == as_json(chart.ui.figure)


async def test_a_setting_whose_keys_run_code_sends_the_whole_figure(live) -> None:
    """A key of an application's own class may run code when the figure is compared: here it
    empties the record the comparison walks."""
    chart, series, wire, client = live

    class Key(str):
        armed = False

        def __hash__(self) -> int:
            state = chart._live
            if Key.armed and isinstance(state['points'], list):
                state['points'].clear()
                state['figure']['data'].clear()
            return str.__hash__(self)

        def __eq__(self, other: object) -> bool:
            return str.__eq__(self, other)

    series['line'].LineColor = {Key('color'): 'red'}
    chart._refresh()
    await settle(client)
    wire.take()
    Key.armed = True
    chart.AddXY(series['bar'], 9, 9)
    await settle(client)
    taken = wire.take()
    assert wire.updates_of_chart(taken) == 1 and not wire.calls_of_chart(taken)
    assert wire.figure == as_json(chart.ui.figure)


@pytest.mark.parametrize('queued', [True, False], ids=['call queued', 'call planned'])
async def test_a_point_during_a_waiting_update_of_the_element_reaches_the_page(live, queued) -> None:
    """An update of the chart's element waits in the outbox (the chart resized) while points are
    added: the page ends the turn with the server's figure, every point in it."""
    chart, series, wire, client = live
    line = series['line']
    chart.AddXY(line, 3, 9)
    if queued:  # the turn's point call waits in the outbox
        await call_queued(client)
    chart.Width = 400
    assert chart.ui.id in client.outbox.updates
    chart.AddXY(line, 4, 16)
    await settle(client)
    assert wire.figure == as_json(chart.ui.figure) == await rebuilt(chart, client)
    assert wire.figure['data'][0]['x'][-2:] == [3, 4]


MARKUP = '<b>B</b><a href="https://example.com/">link</a>'
ESCAPED = '&lt;b&gt;B&lt;/b&gt;&lt;a href="https://example.com/"&gt;link&lt;/a&gt;'


async def test_values_appended_to_the_series_lists_never_go_out_raw(live) -> None:
    """Values the application appends to X and Y reach the page with the next redraw, escaped;
    a serialization of the element before it (the chart resized) sends the figure as drawn."""
    chart, series, wire, client = live
    line = series['line']
    line.X.append(MARKUP)
    line.Y.append(MARKUP)
    chart.Width = 500  # the element's update serializes the figure
    await settle(client)
    taken = wire.take()
    assert wire.updates_of_chart(taken) == 1
    assert not any('<b>' in json.dumps(data) for _, data, _ in taken)
    assert wire.figure['data'][0]['x'] == list(range(LINE))
    chart._refresh()
    await settle(client)
    assert not any('<b>' in json.dumps(data) for _, data, _ in wire.take())
    assert wire.figure == as_json(chart.ui.figure)
    assert wire.figure['data'][0]['x'][-1] == wire.figure['data'][0]['y'][-1] == ESCAPED


async def test_the_first_load_never_sends_appended_values_raw(user) -> None:
    from nicegui import ui  # pylint: disable=import-outside-toplevel
    charts = []

    @ui.page('/appended')
    def appended() -> None:
        chart = TChart(TForm())
        series = chart.AddLineSeries('s')
        chart.AddXY(series, 'a', 1)
        series.X.append(MARKUP)  # after the last redraw, before the page is sent
        series.Y.append(2)
        charts.append(chart)

    await user.open('/appended')
    sent = nicegui_json.dumps(charts[0].ui._to_dict())
    assert '<b>' not in sent and '<a ' not in sent
    assert json.loads(sent)['props']['options']['data'][0]['x'] == ['a']


async def test_a_value_changed_in_place_inside_a_long_series(live) -> None:
    """A redraw looks at the ends of the point lists only: a value changed in place between them
    goes out with the next whole figure, which is drawn from every value as it is then."""
    chart, series, wire, client = live
    line = series['line']
    line.X[:] = list(range(1000))
    line.Y[:] = [0] * 1000
    chart.Title = 'long'
    await settle(client)
    wire.take()
    line.Y[500] = -1
    chart.AddXY(line, 1000, 1)
    await settle(client)
    assert wire.updates_of_chart(wire.take()) == 0
    assert wire.figure == as_json(chart.ui.figure)
    # a new visitor or a reload: the whole figure, with the value as it is now
    sent = json.loads(nicegui_json.dumps(chart.ui._to_dict()))['props']['options']
    assert sent['data'][0]['y'][500] == -1 and sent['data'][0]['y'][-1] == 1
    chart.Title = 'whole'
    await settle(client)
    assert wire.updates_of_chart(wire.take()) == 1
    assert wire.figure == as_json(chart.ui.figure) == await rebuilt(chart, client)
    assert wire.figure['data'][0]['y'][500] == -1
    chart.AddXY(line, 1001, 2)  # and points go alone again
    await settle(client)
    assert wire.updates_of_chart(wire.take()) == 0 and wire.figure == as_json(chart.ui.figure)


async def test_a_setting_the_whole_figure_cannot_use_keeps_the_figure_shown(live) -> None:
    """A whole figure is drawn from the series when it goes out; a setting it cannot use keeps the
    figure the page shows, and the page's other updates (sent with the chart's) still go out."""
    chart, series, wire, client = live
    line = series['line']
    shown = as_json(chart.ui.figure)
    line.Y[5] = -1  # changed in place: the next whole figure is drawn from every value
    line.LineStyle = 'dash'  # no member
    label = TLabel(chart.parent, 'before')
    await settle(client)
    wire.take()
    assert as_json(chart.ui._to_dict()['props']['options']) == shown  # a reload: the figure shown
    chart.ui.update()
    label.Caption = 'after'
    await settle(client)
    sent = [data for kind, data, _ in wire.take() if kind == 'update']
    assert any(str(label.ui.id) in data for data in sent)
    assert wire.figure == shown


class Odd(list):
    """A list whose iteration finds nothing."""

    def __iter__(self):
        return iter([])


# how application code changes a point list of the element's figure, and whether a redraw that
# only appends sees it at once (the list's length or ends changed) or only a whole figure does
FIGURE_CHANGES = {
    'x cleared': (lambda trace: trace['x'].clear(), 'at once'),
    'last y replaced': (lambda trace: trace['y'].__setitem__(-1, 'changed'), 'at once'),
    'first x replaced': (lambda trace: trace['x'].__setitem__(0, -5), 'at once'),
    'a y popped': (lambda trace: trace['y'].pop(), 'at once'),
    'an x appended': (lambda trace: trace['x'].append(99), 'at once'),
    'x replaced by a subclass': (lambda trace: trace.__setitem__('x', Odd(trace['x'])), 'at once'),
    'a y in the middle replaced': (lambda trace: trace['y'].__setitem__(LONG // 2, 'changed'), 'whole figure'),
}
LONG = 100  # points of the series whose figure lists are changed


@pytest.mark.parametrize('change, seen', FIGURE_CHANGES.values(), ids=FIGURE_CHANGES.keys())
async def test_point_lists_of_the_figure_changed_from_outside(live, change, seen) -> None:
    """The figure's point lists are the chart's own: code that changes them through the element
    never changes what the chart draws. The next point redraws from the series (the change seen
    at once), and every whole figure (a setting, a new visitor) is drawn from the series."""
    chart, series, wire, client = live
    line = series['line']
    line.X[:], line.Y[:] = range(LONG), [i % 7 for i in range(LONG)]
    chart.Title = 'long'
    await settle(client)
    wire.take()

    def drawn() -> list:
        trace = as_json(chart.ui.figure)['data'][0]
        return [trace['x'], trace['y']]
    change(chart.ui.figure['data'][0])
    chart.AddXY(line, LONG, 1)
    if seen == 'at once':
        assert drawn() == [line.X, line.Y]
    await settle(client)
    assert wire.figure['data'][0]['x'] == line.X and wire.figure['data'][0]['y'] == line.Y
    chart.AxisX_Title = 'a whole figure'
    assert drawn() == [line.X, line.Y] or seen == 'whole figure'
    await settle(client)
    assert wire.figure == as_json(chart.ui.figure) and drawn() == [line.X, line.Y]
    # a new visitor gets the figure drawn from the series
    change(chart.ui.figure['data'][0])
    sent = json.loads(nicegui_json.dumps(chart.ui._to_dict()))['props']['options']['data'][0]
    assert [sent['x'], sent['y']] == [line.X, line.Y] == drawn()


# what application code changes between two points of one turn: after each point the element
# holds what a build of the figure gives
BETWEEN_POINTS = {
    'a setting of another series': lambda c, s: setattr(s['bar'], 'BarColor', 'red'),
    'a setting of the same series': lambda c, s: setattr(s['line'], 'LineWidth', 5),
    'a field of the chart without a property': lambda c, s: setattr(c, '_axisy_font_color', 'gray'),
    'a setting deleted and given again': lambda c, s: (delattr(s['bar'], 'Name'), setattr(s['bar'], 'Name', 'b')),
    'the kind of another series': lambda c, s: setattr(s['bar'], 'SeriesType', TChartSeriesType.Line),
    'points appended to another series directly': lambda c, s: (s['bar'].X.extend([8, 9]), s['bar'].Y.extend([1, 2])),
    'another series emptied directly': lambda c, s: (s['bar'].X.clear(), s['bar'].Y.clear()),
    'the point lists of another series replaced': lambda c, s: setattr(s['bar'], 'Y', [5] * BAR),
    'a series added to the list directly': lambda c, s: c._series.append(TChartSeries('extra', TChartSeriesType.Line, c)),
    'a figure list of another series emptied': lambda c, s: c.ui.figure['data'][1]['y'].clear(),
    'nothing': lambda c, s: None,
}


# the chart's fields its figure shows
CHART_FIELDS = ('_title', '_title_font_size', '_title_font_name', '_title_font_color', '_grid_line_color',
                '_axisx_title', '_axisy_title', '_axisx_font_color', '_axisy_font_color', '_axisx_font_size',
                '_axisy_font_size', '_axisx_log', '_axisy_log', '_background_image', '_background_opacity',
                '_background_stretch', '_axisx_position', '_axisy_position', '_legend_visible', '_legend_font_size',
                '_legend_font_name', '_legend_font_color', '_legend_color')


def built_apart(chart) -> dict:
    """The figure of a new chart with the same settings and series lists at its first redraw:
    drawn from every value, by a chart that has drawn nothing before."""
    with chart.parent.ui:
        other = TChart(chart.parent)
    for name in CHART_FIELDS:
        setattr(other, name, getattr(chart, name))
    other._series = chart._series
    other._refresh()
    return as_json(other.ui.figure)


@pytest.mark.parametrize('change', BETWEEN_POINTS.values(), ids=BETWEEN_POINTS.keys())
async def test_after_each_point_the_element_holds_what_a_build_gives(live, change) -> None:
    chart, series, wire, client = live
    chart.AddXY(series['line'], 20, 1)
    change(chart, series)
    chart.AddXY(series['line'], 21, 2)
    held = as_json(chart.ui.figure)
    assert held == built_apart(chart)
    await settle(client)
    assert wire.figure == held
