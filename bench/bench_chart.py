"""Benchmark (not a test): a chart's cost per point against plain NiceGUI, as paired ratios.

Every figure is a ratio of the library's time to plain NiceGUI's time for the same work, measured
in the same process in alternating rounds (the library first in odd rounds, NiceGUI first in even
ones: bench/paired.py), so that a load that comes and goes on the machine falls on both sides of each ratio. The
script prints, per case, the median ratio over the rounds with its spread (the lowest and highest
round), the median times per point of both sides, and the machine's load average
(os.getloadavg) before and after each part: on a shared machine, read the ratios, not the times.
Times are the CPU time of the server's thread (time.thread_time), which other processes on the
machine disturb less than the time on the clock; a live point's time is the median over the
points of a round.

Live chart: a page that shows S line series (1 and 4) of N
points each (1,000, 10,000 and 100,000 by default) gets one point at a time, each in an
event-loop turn of its own, with the page connected; the points go to the series in turn. For
each point the server's time is taken: the change, the end of the turn and the outbox's work
(serializing and encoding what it sends; the socket itself is left out), and the bytes of JSON
text it would send. The library's `AddXY` against a hand-written `ui.plotly` with the same traces
whose lists get the point, sent with `run_plot_method('extendTraces', ...)`. Flat means the
library's time per point (and its ratio) stays the same from 1,000 to 100,000 points.

Several series in one turn: a page that shows S line series (1, 4 and 16) of N points each (1,000
by default) gets one point to every series in each event-loop turn (the usual monitor of several
sensors fed by one timer). The library's S `AddXY` against the hand-written traces whose S lists
get their points, sent with one `run_plot_method('extendTraces', ...)` for all of them; the time and
bytes of a turn are divided by S (per point). Flat means the time per point does not grow with S.

Fill: a line series filled one `AddXY` at a time before the page is connected (as a page function
does), against a `ui.plotly` whose figure lists get each point followed by `update()`, as NiceGUI
documents it (NiceGUI copies a plain figure dict into its props at every update, so that side
grows with the square of the points: it runs up to --fill-plain-max points). Larger fills run the
library alone; its growth from the smallest size is printed with the spread over the rounds.

    PYTHONPATH=<dir with the built package> python bench/bench_chart.py [--sizes 1000 10000 100000]
        [--series 1 4] [--turn-series 1 4 16] [--turn-size 1000] [--rounds 9] [--points 60]
        [--fill 1000 2000 10000] [--fill-plain-max 2000] [--only-live]
"""
from __future__ import annotations

import argparse
import asyncio
import statistics
import time

from nicegui import Client, core, ui
from nicegui import json as nicegui_json

from lumvane.Lumvaneplot import TChart, TForm
from paired import Pair, Table, growth, new_client, paired, paired_async, spread


def values(n: int, shift: int = 0) -> tuple[list, list]:
    return list(range(n)), [(i * 7919 + shift) % 1000 for i in range(n)]


def axis() -> dict:
    return {'title': {'text': '', 'font': {'size': 14, 'color': 'black'}}, 'type': 'linear', 'domain': [0, 1],
            'position': 0, 'gridcolor': '#DDDDDD'}


def line_figure(traces: list[tuple[list, list]]) -> dict:
    """The figure a chart with these line series sends, built directly."""
    return {
        'data': [{'x': xs, 'y': ys, 'name': 'Series', 'type': 'scatter', 'mode': 'lines',
                  'line': {'color': 'blue', 'width': 2, 'dash': 'solid'}} for xs, ys in traces],
        'layout': {
            'barmode': 'stack',
            'title': {'text': 'Chart', 'font': {'size': 20, 'family': 'Arial', 'color': 'black'}},
            'xaxis': axis(), 'yaxis': axis(),
            'legend': {'visible': True, 'font': {'size': 12, 'family': 'Arial', 'color': 'black'}, 'bgcolor': 'white'},
            'images': [],
        },
    }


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


class LivePage:
    """A connected page showing `count` line series of `n` points, through the library or by hand."""

    def __init__(self, library: bool, n: int, count: int) -> None:
        self.library, self.next_x, self.turn = library, n, 0
        self.client = new_client()
        self.client.outbox.stop()  # its loop does not run: drain() does its work, without the socket
        self.client.tab_id = 'bench'  # the page is connected: the outbox would send
        with self.client:
            if library:
                self.chart = TChart(TForm())
                self.series = [self.chart.AddLineSeries() for _ in range(count)]
                for k, series in enumerate(self.series):
                    series.X[:], series.Y[:] = values(n, k)
                self.chart._refresh()  # pylint: disable=protected-access
            else:
                with ui.column():
                    self.plot = ui.plotly(line_figure([values(n, k) for k in range(count)]))
                self.traces = self.plot.figure['data']
        drain(self.client)  # the page has the chart
        self.bytes = 0

    def add_to_every_series(self) -> None:
        """One point to each series in this turn: one AddXY a series, or one extendTraces call
        for all the traces."""
        x = self.next_x
        self.next_x += 1
        if self.library:
            for k, series in enumerate(self.series):
                self.chart.AddXY(series, x, (x + k) % 1000)
        else:
            ys = []
            for k, trace in enumerate(self.traces):
                y = (x + k) % 1000
                trace['x'].append(x)
                trace['y'].append(y)
                ys.append([y])
            count = len(self.traces)
            self.plot.run_plot_method('extendTraces', {'x': [[x]] * count, 'y': ys}, list(range(count)))

    def add(self) -> None:
        x, y = self.next_x, self.next_x % 1000
        k = self.turn % (len(self.series) if self.library else len(self.traces))
        if self.library:
            self.chart.AddXY(self.series[k], x, y)
        else:
            trace = self.traces[k]
            trace['x'].append(x)
            trace['y'].append(y)
            self.plot.run_plot_method('extendTraces', {'x': [[x]], 'y': [[y]]}, [k])
        self.turn += 1
        if self.turn % (len(self.series) if self.library else len(self.traces)) == 0:
            self.next_x += 1

    async def points(self, count: int, every_series: bool = False) -> float:
        """The median seconds of one point, of `count` points each in its own event-loop turn (with
        `every_series`: of `count` turns that each add a point to every series, per point)."""
        times = []
        per_turn = len(self.series if self.library else self.traces) if every_series else 1
        for _ in range(count):
            start = time.thread_time()
            if every_series:
                self.add_to_every_series()
            else:
                self.add()
            # the turn ends: the chart's end-of-turn call, the framework's fire-and-forget task
            await asyncio.sleep(0)
            await asyncio.sleep(0)
            self.bytes += drain(self.client) / per_turn
            times.append((time.thread_time() - start) / per_turn)
        return statistics.median(times)

    def check(self) -> None:
        if self.library:
            for series, trace in zip(self.series, self.chart.ui.figure['data']):
                assert trace['x'] == series.X and trace['y'] == series.Y

    def close(self) -> None:
        self.client.delete()


async def live_case(n: int, count: int, rounds: int, points: int, table: Table | None = None,
                    every_series: bool = False) -> None:
    pages = {True: LivePage(True, n, count), False: LivePage(False, n, count)}
    for page in pages.values():  # the library's page function goes with its first call
        await page.points(count, every_series)
        page.bytes = 0
    pair = await paired_async(lambda: pages[True].points(points, every_series),
                              lambda: pages[False].points(points, every_series), rounds)
    pages[True].check()
    sent = {library: page.bytes / (rounds * points) for library, page in pages.items()}
    if table:
        table.row(f'{n:7d}  {count:6d}', pair, 'us', extra=f'  {sent[True]:5.0f} B  {sent[False]:5.0f} B')
    for page in pages.values():
        page.close()


async def live_main(sizes: list[int], counts: list[int], rounds: int, points: int, turn_counts: list[int],
                    turn_size: int) -> None:
    core.loop = asyncio.get_running_loop()
    await live_case(1000, 1, 2, 20)  # warm-up
    table = Table(f'live chart: one point per event-loop turn, page open; {rounds} paired rounds of {points} points',
                  f'{"points":>7}  {"series":>6}', plain='extendTraces', extra=f'  {"bytes":>7}  {"by hand":>7}')
    for count in counts:
        for n in sizes:
            await live_case(n, count, rounds, points, table)
    table.end()
    table = Table(f'live chart: a point to every series in each event-loop turn, page open; {rounds} paired rounds '
                  f'of {points} turns; per point', f'{"points":>7}  {"series":>6}', plain='extendTraces',
                  extra=f'  {"bytes":>7}  {"by hand":>7}')
    for count in turn_counts:
        await live_case(turn_size, count, rounds, points, table, every_series=True)
    table.end()


# --- fill: one AddXY at a time before the page is connected --------------------------------------


def fill_library(n: int) -> float:
    client = new_client()
    with client:
        chart = TChart(TForm())
        series = chart.AddLineSeries()
        xs, ys = values(n)
        start = time.thread_time()
        for x, y in zip(xs, ys):
            chart.AddXY(series, x, y)
        elapsed = time.thread_time() - start
        assert chart.ui.figure['data'][0]['x'] == xs
    client.delete()
    return elapsed


def fill_plain(n: int) -> float:
    client = new_client()
    with client:
        with ui.column():
            plot = ui.plotly(line_figure([([], [])]))
        trace = plot.figure['data'][0]
        xs, ys = values(n)
        start = time.thread_time()
        for x, y in zip(xs, ys):
            trace['x'].append(x)
            trace['y'].append(y)
            plot.update()
        elapsed = time.thread_time() - start
    client.delete()
    return elapsed


def fill_main(sizes: list[int], plain_max: int, rounds: int) -> None:
    fill_library(100)  # warm-up: the first page and chart of the process
    fill_plain(100)
    table = Table(f'fill: a line series, one AddXY at a time, page not connected; {rounds} paired rounds',
                  f'{"points":>7}', plain='NiceGUI update()', extra=f'  {"per point":>9}')
    fills = []
    for n in sizes:
        if n <= plain_max:
            pair = paired(lambda: fill_library(n), lambda: fill_plain(n), rounds)
        else:
            pair = Pair([fill_library(n) for _ in range(rounds)])
        table.row(f'{n:7d}', pair, 'ms', extra=f'  {statistics.median(pair.lib) / n * 1e6:6.2f} us')
        fills.append((n, pair.lib))
    (base, base_times), *larger = fills
    for n, times in larger:
        # each round of the larger size against each of the smallest: the growth with its spread
        print(f'  growth {base} -> {n} points (x{n / base:g}): lumvane x{spread(growth(base_times, times), 1)}')
    table.end()


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--sizes', type=int, nargs='+', default=[1000, 10_000, 100_000])
    parser.add_argument('--series', type=int, nargs='+', default=[1, 4])
    parser.add_argument('--turn-series', type=int, nargs='+', default=[1, 4, 16],
                        help='series fed a point each in every turn')
    parser.add_argument('--turn-size', type=int, default=1000, help='points of each series fed in every turn')
    parser.add_argument('--rounds', type=int, default=9)
    parser.add_argument('--points', type=int, default=60)
    parser.add_argument('--fill', type=int, nargs='+', default=[1000, 2000, 10000])
    parser.add_argument('--fill-plain-max', type=int, default=2000)
    parser.add_argument('--only-live', action='store_true', help='run the live chart part only')
    options = parser.parse_args()
    asyncio.run(live_main(options.sizes, options.series, options.rounds, options.points, options.turn_series,
                          options.turn_size))
    if not options.only_live:
        fill_main(options.fill, options.fill_plain_max, options.rounds)
