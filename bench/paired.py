"""The paired measurement every benchmark here makes, and its report.

A script gives two callables, the library's side and the plain side (NiceGUI, or plain Python),
each returning one round's figure (seconds, bytes, ...). They run in alternating rounds in one
process, the library first in odd rounds and the plain side first in even ones, so that a load
that comes and goes on the machine falls on both sides of each ratio. The report gives, per case,
the median of each side, the median of the rounds' ratios with their spread (the lowest and
highest ratio of a round), and the machine's load average before and after the table.

The scripts import this module by name: run as `python bench/bench_x.py`, their folder is on the
module path.
"""
from __future__ import annotations

import gc
import os
import statistics
import time
from collections.abc import Awaitable, Callable, Iterable, Iterator
from dataclasses import dataclass, field
from typing import TYPE_CHECKING, Any

if TYPE_CHECKING:
    from nicegui import Client

# what a figure is multiplied by to be shown in the unit
UNITS = {'ms': 1e3, 'us': 1e6, 'MiB': 2.0 ** -20, 'B': 1}


def load() -> str:
    one, five, fifteen = os.getloadavg()
    return f'load average {one:.2f} / {five:.2f} / {fifteen:.2f} (1 / 5 / 15 min) on {os.cpu_count()} cores'


def spread(values: Iterable[float], digits: int = 2) -> str:
    """'median (lowest-highest)' of the values."""
    values = sorted(values)
    return f'{statistics.median(values):.{digits}f} ({values[0]:.{digits}f}-{values[-1]:.{digits}f})'


def figure(values: list[float], unit: str, digits: int = 1) -> str:
    """The median of the values in the unit."""
    return f'{statistics.median(values) * UNITS[unit]:.{digits}f} {unit}'


def growth(smaller: list[float], larger: list[float]) -> list[float]:
    """Each round of the larger size against each round of the smaller."""
    return [t / b for t in larger for b in smaller]


@dataclass
class Pair:
    """Each side's figure of each round, in the order of the rounds."""
    lib: list[Any] = field(default_factory=list)
    plain: list[Any] = field(default_factory=list)

    def ratios(self) -> list[float]:
        return [a / b for a, b in zip(self.lib, self.plain)]


def _turns(pair: Pair, library: Callable, plain: Callable, rounds: int) -> Iterator[tuple[list, Callable]]:
    sides = ((pair.lib, library), (pair.plain, plain))
    for r in range(rounds):
        gc.collect()
        yield from (sides if r % 2 == 0 else reversed(sides))


def paired(library: Callable[[], Any], plain: Callable[[], Any], rounds: int) -> Pair:
    """Alternating rounds of the two sides."""
    pair = Pair()
    for figures, measure in _turns(pair, library, plain, rounds):
        figures.append(measure())
    return pair


async def paired_async(library: Callable[[], Awaitable], plain: Callable[[], Awaitable], rounds: int) -> Pair:
    """Alternating rounds of the two sides, each awaited in turn."""
    pair = Pair()
    for figures, measure in _turns(pair, library, plain, rounds):
        figures.append(await measure())
    return pair


def new_client() -> Client:
    """A client of its own for a page built outside a running server."""
    from nicegui import Client, ui  # here, so that a script measuring a served page need not load it
    return Client(ui.page('/bench'))


def timed_page(build: Callable, *args: Any) -> float:
    """The thread's CPU time of build(*args), run in a new client, which is deleted afterwards."""
    client = new_client()
    gc.collect()
    with client:
        start = time.thread_time()
        build(*args)
        elapsed = time.thread_time() - start
    client.delete()
    return elapsed


class Table:
    """The report of paired cases: a title, the load average, then a row a case: its label, the
    median of each side, the ratio with its spread and any columns the script adds; `end()`
    gives the load average again. The width of `label` (the label column's heading) is that of
    every row's label."""

    def __init__(self, title: str, label: str, lib: str = 'lumvane', plain: str = 'NiceGUI', extra: str = '') -> None:
        self.widths = len(label), max(10, len(lib)), max(10, len(plain))
        print(title)
        print(f'  {load()}')
        print(f'  {label}  {lib:>{self.widths[1]}}  {plain:>{self.widths[2]}}  {"ratio (spread)":18}{extra}'.rstrip())

    def row(self, label: str, pair: Pair, unit: str, digits: int = 1, extra: str = '') -> None:
        """A case's row; a pair without a plain side shows the library's figure alone."""
        label_width, lib_width, plain_width = self.widths
        lib = figure(pair.lib, unit, digits)
        if pair.plain:
            plain, ratio = figure(pair.plain, unit, digits), spread(pair.ratios())
        else:
            plain, ratio = '(not run)', '-'
        print(f'  {label:{label_width}}  {lib:>{lib_width}}  {plain:>{plain_width}}  {ratio:18}{extra}'.rstrip(), flush=True)

    @staticmethod
    def end() -> None:
        print(f'  {load()}')


def report(title: str, label: str, cases: Iterable[tuple[str, Callable, Callable]], rounds: int, unit: str,
           digits: int = 1, plain: str = 'NiceGUI') -> None:
    """A table of cases, each a label and the callables of its two sides, measured in paired rounds."""
    table = Table(title, label, plain=plain)
    for name, library, plain_side in cases:
        table.row(name, paired(library, plain_side, rounds), unit, digits)
    table.end()
