"""Benchmark (not a test): a list box filled one `Items.Add` at a time, against plain NiceGUI.

For each size N, fills a list box with N strings, one `Items.Add` each, and builds the same rows
with NiceGUI directly, one at a time as an application would: a scroll area holding a list, one
clickable item with its label per string, each item given the list box's classes and row style,
and the scroll area updated after each new row. Prints both times, their ratio, and how each run
grows with N (a list filled in linear time costs about 10 times as much for 10 times the strings).

    PYTHONPATH=<dir with the built package> python bench/bench_listbox.py [--sizes 100 1000 10000] [--rounds R]
"""
from __future__ import annotations

import argparse
import gc
import statistics
import time

from nicegui import Client, ui

from lumvane.Lumvanemirk import TForm, TListBox

ROW_CLASSES = 'cursor-pointer hover:bg-blue-100 p-2 w-full flex items-center'
ROW_STYLE = ('background-color: transparent; color: inherit; min-height: 2em; '
             'font-family: Arial; font-size: 14px;')


def new_client() -> Client:
    return Client(ui.page('/bench'))


def fill_library(n: int) -> None:
    box = TListBox(TForm())
    for i in range(n):
        box.Items.Add(f'Item {i}')


def fill_plain(n: int) -> None:
    selected = [-1]

    def on_row(index: int) -> None:
        selected[0] = index

    with ui.column().classes('mirk-form'):
        area = ui.scroll_area().classes('border border-gray-300 bg-white rounded')
        area.style('height: 150px; width: 200px;')
        with area:
            rows = ui.list().classes('w-full p-0 gap-0')
    for i in range(n):
        with rows:
            row = ui.item(on_click=lambda _e, i=i: on_row(i)).classes(ROW_CLASSES).style(ROW_STYLE)
            with row:
                ui.label(f'Item {i}').classes('w-full').style('color: inherit;')
        area.update()


def timed(fill, n: int) -> float:
    client = new_client()
    gc.collect()
    with client:
        start = time.perf_counter()
        fill(n)
        elapsed = time.perf_counter() - start
    client.delete()
    return elapsed


def main(sizes: list[int], rounds: int) -> None:
    lib, plain = {}, {}
    for n in sizes:
        lib_times, plain_times = [], []
        for _ in range(rounds):  # alternate, so that both see the same machine state
            lib_times.append(timed(fill_library, n))
            plain_times.append(timed(fill_plain, n))
        lib[n], plain[n] = statistics.median(lib_times), statistics.median(plain_times)
    print(f'list box filled one Items.Add at a time, median of {rounds} runs')
    print(f'  {"strings":>8}  {"lumvane":>10}  {"NiceGUI":>10}  {"ratio":>6}')
    for n in sizes:
        print(f'  {n:8,d}  {lib[n] * 1e3:7.1f} ms  {plain[n] * 1e3:7.1f} ms  {lib[n] / plain[n]:6.2f}')
    for small, large in zip(sizes, sizes[1:]):
        print(f'  growth {small} -> {large} strings (x{large / small:.3g}):  lumvane x{lib[large] / lib[small]:.2f}   '
              f'NiceGUI x{plain[large] / plain[small]:.2f}')


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--sizes', type=int, nargs='+', default=[100, 1000, 10000])
    parser.add_argument('--rounds', type=int, default=5)
    options = parser.parse_args()
    main(options.sizes, options.rounds)
