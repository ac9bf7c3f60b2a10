"""Benchmark (not a test): a chart series filled one AddXY at a time, against plain NiceGUI.

Every AddXY redraws: the chart builds its whole figure anew and hands it to its plotly element,
which queues one update (the framework sends an element's updates once per event-loop turn).
For each size N (1,000, 2,000 and 10,000 points by default), a line series and a pie series are filled
one AddXY at a time; the script prints the whole run, the cost per point, the library's own part
of it (the element's update stubbed out; the best of 5 runs each) and how the run grows from one size to the next (a run
that is flat per point costs 10 times as much for 10 times the points).

The same in plain NiceGUI, in the same run: a `ui.plotly` element whose figure dict (the same
figure the chart sends) gets each point appended to its lists, followed by the element's
`update()`, as its documentation shows. NiceGUI copies a plain figure dict into its observable
props at every `update()`, so that run grows with the square of the points: it is measured up
to --plain-max points (default 2,000), and the ratio is printed where both were measured.

Then a live chart: a page that shows a line series of N points (10,000 and 100,000 by default)
gets one point at a time, each in its own event-loop turn, with the page connected. For each
point the script counts the bytes the framework's outbox would send (the JSON text of each
message: element updates and JavaScript calls) and the server's time: the change, the end of
the turn and the outbox's work (serializing and encoding what it sends; the socket itself is left
out). Three ways, in the same run: the library's `AddXY`; plain `ui.plotly` whose figure lists
get the point, followed by `update()`; and a hand-written `extendTraces` in plain NiceGUI (the
figure lists get the point, and `run_plot_method('extendTraces', ...)` sends it). Ratios are
against the hand-written call.

    PYTHONPATH=<dir with the built package> python bench/bench_chart.py [--points 1000 2000 10000] [--plain-max 2000]
        [--live-sizes 10000 100000] [--live-points 200] [--only-live]
"""
from __future__ import annotations

import argparse
import asyncio
import gc
import time

from nicegui import Client, core, ui
from nicegui import json as nicegui_json

from lumvane.Lumvaneplot import TChart, TForm


def new_client() -> Client:
    return Client(ui.page('/bench'))


def values(n: int) -> tuple[list, list]:
    return list(range(n)), [(i * 7919) % 1000 for i in range(n)]


def line_figure(xs: list, ys: list) -> dict:
    """The figure a chart with one line series sends, built directly."""
    def axis() -> dict:
        return {'title': {'text': '', 'font': {'size': 14, 'color': 'black'}}, 'type': 'linear', 'domain': [0, 1],
                'position': 0, 'gridcolor': '#DDDDDD'}
    return {
        'data': [{'x': xs, 'y': ys, 'name': 'Series', 'type': 'scatter', 'mode': 'lines',
                  'line': {'color': 'blue', 'width': 2, 'dash': 'solid'}}],
        'layout': {
            'barmode': 'stack',
            'title': {'text': 'Chart', 'font': {'size': 20, 'family': 'Arial', 'color': 'black'}},
            'xaxis': axis(), 'yaxis': axis(),
            'legend': {'visible': True, 'font': {'size': 12, 'family': 'Arial', 'color': 'black'}, 'bgcolor': 'white'},
            'images': [],
        },
    }


def pie_figure(xs: list, ys: list) -> dict:
    figure = line_figure(xs, ys)
    figure['data'] = [{'labels': xs, 'values': ys, 'name': 'Series', 'type': 'pie', 'pull': [0] * len(ys),
                       'hole': 0.0, 'textinfo': 'label+percent', 'textfont': {'color': 'black'},
                       'marker': {'colors': ['#1f77b4'] * 10, 'line': {'color': 'white', 'width': 1}}}]
    return figure


KINDS = {
    'line': (lambda chart: chart.AddLineSeries(), line_figure, 'x', 'y'),
    'pie': (lambda chart: chart.AddPieSeries(), pie_figure, 'labels', 'values'),
}


def fill_library(kind: str, n: int, stub_update: bool) -> float:
    add_series, _, x_key, _ = KINDS[kind]
    client = new_client()
    with client:
        chart = TChart(TForm())
        if stub_update:
            chart.ui.update = lambda: None  # the library's own part only: build and assign the figure
        series = add_series(chart)
        xs, ys = values(n)
        gc.collect()
        start = time.perf_counter()
        for x, y in zip(xs, ys):
            chart.AddXY(series, x, y)
        elapsed = time.perf_counter() - start
        assert chart.ui.figure['data'][0][x_key] == xs
    client.delete()
    return elapsed


def fill_plain(kind: str, n: int) -> float:
    _, figure_of, x_key, y_key = KINDS[kind]
    client = new_client()
    with client:
        with ui.column():
            plot = ui.plotly(figure_of([], []))
        trace = plot.figure['data'][0]
        xs, ys = values(n)
        gc.collect()
        start = time.perf_counter()
        for x, y in zip(xs, ys):
            trace[x_key].append(x)
            trace[y_key].append(y)
            if kind == 'pie':
                trace['pull'].append(0)
            plot.update()
        elapsed = time.perf_counter() - start
        assert plot.figure['data'][0][x_key] == xs
    client.delete()
    return elapsed


def main(sizes: list[int], plain_max: int) -> None:
    fill_library('line', 100, stub_update=False)  # warm-up: the first page and chart of the process
    fill_plain('line', 100)
    for kind in KINDS:
        print(f'{kind} series filled one AddXY at a time')
        print(f'  {"points":>7}  {"lumvane":>10}  {"per point":>10}  {"own part":>10}  {"NiceGUI":>10}  {"ratio":>6}')
        runs = {}
        for n in sizes:
            total = min(fill_library(kind, n, stub_update=False) for _ in range(5))
            own = min(fill_library(kind, n, stub_update=True) for _ in range(5))
            plain = fill_plain(kind, n) if n <= plain_max else None
            runs[n] = (total, plain)
            plain_text = f'{plain * 1e3:7.1f} ms  {total / plain:6.2f}' if plain else f'{"(skipped)":>10}  {"-":>6}'
            print(f'  {n:7d}  {total * 1e3:7.1f} ms  {total / n * 1e6:7.2f} us  {own / n * 1e6:7.2f} us  {plain_text}')
        pairs = list(zip(sizes, sizes[1:]))
        if len(sizes) > 2:
            pairs.append((sizes[0], sizes[-1]))
        for small, large in pairs:
            growth = f'  growth {small} -> {large} points (x{large / small:g}):  lumvane x{runs[large][0] / runs[small][0]:.1f}'
            if runs[small][1] and runs[large][1]:
                growth += f'   NiceGUI x{runs[large][1] / runs[small][1]:.1f}'
            print(growth)


# --- live chart: one point at a time with the page open ------------------------------------------


def drain(client: Client) -> int:
    """What the client's outbox does when it next runs, without the socket: serializes the
    elements marked for an update and encodes every message; returns the bytes of JSON text."""
    outbox = client.outbox
    size = 0
    if outbox.updates:
        data = {element_id: element._to_dict() for element_id, element in outbox.updates.items()}  # pylint: disable=protected-access
        size += len(nicegui_json.dumps(['update', data]).encode())
        outbox.updates.clear()
    for _, kind, payload in outbox.messages:
        size += len(nicegui_json.dumps([kind, payload]).encode())
    outbox.messages.clear()
    return size


LIVE_KINDS = ('lumvane', 'update()', 'extendTraces')


async def live_run(kind: str, n: int, points: int) -> tuple[float, float]:
    """Bytes and seconds per point of `points` live points after `n`, each in a turn of its own."""
    client = new_client()
    client.outbox.stop()  # its loop does not run: drain() does its work, without the socket
    client.tab_id = 'bench'  # the page is connected: the outbox would send
    xs, ys = values(n)
    with client:
        if kind == 'lumvane':
            chart = TChart(TForm())
            series = chart.AddLineSeries()
            series.X[:], series.Y[:] = xs, ys
            chart._refresh()  # pylint: disable=protected-access
        else:
            with ui.column():
                plot = ui.plotly(line_figure(xs, ys))
            trace = plot.figure['data'][0]
    drain(client)  # the page has the chart

    def add(x: int, y: int) -> None:
        if kind == 'lumvane':
            chart.AddXY(series, x, y)
        else:
            trace['x'].append(x)
            trace['y'].append(y)
            if kind == 'update()':
                plot.update()
            else:
                plot.run_plot_method('extendTraces', {'x': [[x]], 'y': [[y]]}, [0])

    async def one(x: int) -> tuple[int, float]:
        start = time.perf_counter()
        add(x, x % 1000)
        # the turn ends: the chart's end-of-turn call, the framework's fire-and-forget task
        await asyncio.sleep(0)
        await asyncio.sleep(0)
        size = drain(client)
        return size, time.perf_counter() - start

    await one(n)  # the first point (the library's page function goes with it)
    gc.collect()
    total_bytes, total_time = 0, 0.0
    for i in range(points):
        size, elapsed = await one(n + 1 + i)
        total_bytes += size
        total_time += elapsed
    if kind == 'lumvane':
        assert chart.ui.figure['data'][0]['x'] == list(range(n + points + 1))
    client.delete()
    return total_bytes / points, total_time / points


async def live_main(sizes: list[int], points: int) -> None:
    core.loop = asyncio.get_running_loop()
    await live_run('lumvane', 1000, 20)  # warm-up
    await live_run('extendTraces', 1000, 20)
    print('live chart: one point at a time, page open (per point; ratio against the hand-written extendTraces)')
    print(f'  {"points":>7}  {"":<13} {"bytes":>9}  {"server":>10}  {"bytes ratio":>11}  {"time ratio":>10}')
    for n in sizes:
        results = {}
        for kind in LIVE_KINDS:
            # plain update() resends (and copies) the whole figure: fewer points at 100,000
            count = points if kind != 'update()' else max(5, points * 10_000 // max(n, 10_000) // 4)
            runs = [await live_run(kind, n, count) for _ in range(3)]
            results[kind] = min(runs, key=lambda r: r[1])  # the best of 3 runs
        hand_bytes, hand_time = results['extendTraces']
        for kind in LIVE_KINDS:
            size, seconds = results[kind]
            print(f'  {n:7d}  {kind:<13} {size:7.0f} B  {seconds * 1e6:7.1f} us  {size / hand_bytes:11.2f}  '
                  f'{seconds / hand_time:10.2f}')


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--points', type=int, nargs='+', default=[1000, 2000, 10000])
    parser.add_argument('--plain-max', type=int, default=2000)
    parser.add_argument('--live-sizes', type=int, nargs='+', default=[10_000, 100_000])
    parser.add_argument('--live-points', type=int, default=200)
    parser.add_argument('--only-live', action='store_true', help='run the live chart part only')
    options = parser.parse_args()
    if not options.only_live:
        main(options.points, options.plain_max)
    asyncio.run(live_main(options.live_sizes, options.live_points))
