"""Benchmark (not a test): a list box filled one `Items.Add` at a time, against plain NiceGUI.

For each size N, fills a list box with N strings, one `Items.Add` each, and builds the same rows
with NiceGUI directly, one at a time as an application would: a scroll area holding a list, one
clickable item with its label per string, each item given the list box's classes and row style,
and the scroll area updated after each new row. The two sides run in alternating rounds in the
same process (the library first in odd rounds, NiceGUI first in even ones: bench/paired.py); the
script prints the median of the rounds' ratios with their spread (the lowest and highest round),
the median times of both sides and the machine's load average, and how each side grows with N
(each round of the larger size against each of the smaller: a list filled in linear time costs
about 10 times as much for 10 times the strings). Times are the CPU time of the thread
(time.thread_time), which other processes on the machine disturb less than the clock.

    PYTHONPATH=<dir with the built package> python bench/bench_listbox.py [--sizes 100 1000 10000] [--rounds R]
"""
from __future__ import annotations

import argparse

from nicegui import ui

from lumvane.Lumvanemirk import TForm, TListBox
from paired import Table, growth, paired, spread, timed_page

ROW_CLASSES = 'cursor-pointer hover:bg-blue-100 p-2 w-full flex items-center'
ROW_STYLE = ('background-color: transparent; color: inherit; min-height: 2em; '
             'font-family: Arial; font-size: 14px;')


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


def main(sizes: list[int], rounds: int) -> None:
    timed_page(fill_library, 100)  # warm-up: the first page of the process
    timed_page(fill_plain, 100)
    table = Table(f'list box filled one Items.Add at a time; {rounds} paired rounds', f'{"strings":>8}')
    fills = {}
    for n in sizes:
        fills[n] = paired(lambda: timed_page(fill_library, n), lambda: timed_page(fill_plain, n), rounds)
        table.row(f'{n:8,d}', fills[n], 'ms')
    for small, large in zip(sizes, sizes[1:]):
        print(f'  growth {small} -> {large} strings (x{large / small:.3g}):  '
              f'lumvane x{spread(growth(fills[small].lib, fills[large].lib), 1)}   '
              f'NiceGUI x{spread(growth(fills[small].plain, fills[large].plain), 1)}')
    table.end()


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--sizes', type=int, nargs='+', default=[100, 1000, 10000])
    parser.add_argument('--rounds', type=int, default=5)
    options = parser.parse_args()
    main(options.sizes, options.rounds)
