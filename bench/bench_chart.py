"""Benchmark: a chart of 10,000 points added one AddXY at a time.

Every AddXY redraws: it rebuilds the whole figure and hands it to the plotly element. Prints the
cost per point (and the library's own part of it, with the element's update stubbed out) and the
ratio of the whole run to building the same figure dict once, directly (and to building it once
and handing it to the element once). A pie series (whose pull list is rebuilt with every point)
is measured the same way. The element's update copies the whole figure into the framework's
observable props, so the run grows with the square of the number of points.

Run:  PYTHONPATH=<built package> python bench/bench_chart.py [points]
"""
from __future__ import annotations

import sys
import time

from nicegui import Client, ui
from nicegui.page import page

from lumvane.Lumvaneplot import TChart

POINTS = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000


def line_figure(xs: list, ys: list) -> dict:
    """The figure a chart with one line series sends, built directly."""
    axis = {'title': {'text': '', 'font': {'size': 14, 'color': 'black'}}, 'type': 'linear', 'domain': [0, 1],
            'position': 0, 'gridcolor': '#DDDDDD'}
    return {
        'data': [{'x': xs, 'y': ys, 'name': 'Series', 'type': 'scatter', 'mode': 'lines',
                  'line': {'color': 'blue', 'width': 2, 'dash': 'solid'}}],
        'layout': {
            'barmode': 'stack',
            'title': {'text': 'Chart', 'font': {'size': 20, 'family': 'Arial', 'color': 'black'}},
            'xaxis': axis, 'yaxis': dict(axis),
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


def best_of(runs: int, fn) -> float:
    best = float('inf')
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best


def fill(kind: str, add_series, stub_update: bool) -> tuple[float, TChart]:
    client = Client(page(''))
    with client:
        chart = TChart()
    if stub_update:
        chart.ui.update = lambda: None  # the library's own part only: build and assign the figure
    series = add_series(chart)
    xs = list(range(POINTS))
    ys = [(i * 7919) % 1000 for i in range(POINTS)]
    start = time.perf_counter()
    for x, y in zip(xs, ys):
        chart.AddXY(series, x, y)
    total = time.perf_counter() - start
    assert chart.ui.figure['data'][0]['x' if kind == 'line' else 'labels'] == xs
    return total, chart


def measure(kind: str, add_series, direct_figure) -> None:
    own, _ = fill(kind, add_series, stub_update=True)
    total, chart = fill(kind, add_series, stub_update=False)
    xs, ys = list(range(POINTS)), [(i * 7919) % 1000 for i in range(POINTS)]
    # the chart puts its series' own lists into the figure: the direct build does not copy them either
    once = best_of(20, lambda: direct_figure(xs, ys))

    def once_with_update() -> None:
        chart.ui.figure = direct_figure(xs, ys)
        chart.ui.update()
    once_sent = best_of(5, once_with_update)
    print(f'{kind} series, {POINTS} points added one AddXY at a time:')
    print(f'  whole run                      {total * 1e3:10.1f} ms')
    print(f'  per point                      {total / POINTS * 1e6:10.2f} us')
    print(f'  per point, library part only   {own / POINTS * 1e6:10.2f} us  (element update stubbed)')
    print(f'  same figure dict built once    {once * 1e6:10.2f} us')
    print(f'  ... and handed to the element  {once_sent * 1e6:10.2f} us')
    print(f'  ratio run / dict built once    {total / once:10.0f}')
    print(f'  ratio run / dict + one update  {total / once_sent:10.0f}')
    print(f'  ratio library part / dict once {own / once:10.0f}')


def main() -> None:
    measure('line', lambda chart: chart.AddLineSeries(), line_figure)
    measure('pie', lambda chart: chart.AddPieSeries(), pie_figure)


if __name__ == '__main__':
    main()
