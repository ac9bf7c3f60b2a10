"""Benchmark (not a test): one property set on a lumvane component, against a plain Python property.

Each case sets a property of a component that lives on a page, alternating between two values,
against a plain Python class whose `property` setter does the same work in Python (the same
check, the same store into the instance's __dict__):

- store:   TMediaPlayer.Muted (the value is only stored), against a property storing it;
- handler: TButton.onClick (a callable or None), against a property checking callable() first;
- check:   TComponent.Left on a component without an element (a position checked, stored, then
           a restyle that finds nothing to style), against a property checking the number.

Prints microseconds per set and the ratio, lumvane against the plain property, measured in
alternating rounds in the same run (bench/paired.py): the median of the rounds' ratios, with
their spread and the machine's load.

    PYTHONPATH=<dir with the built package> python bench/bench_props.py [--sets N] [--rounds R]
"""
from __future__ import annotations

import argparse
import gc
import math
import time
from functools import partial
from typing import Any

from lumvane.Lumvanemirk import TButton, TComponent, TForm, TMediaPlayer
from paired import new_client, report


class Plain:
    """A plain component: its state in its __dict__, set through Python properties."""

    def __init__(self) -> None:
        for i in range(30):  # about the number of attributes a component holds
            setattr(self, f'_a{i}', i)
        self._muted = False
        self._left = 0
        self.onClick = None

    @property
    def Muted(self) -> Any:
        return self._muted

    @Muted.setter
    def Muted(self, v: Any) -> None:
        self._muted = v

    @property
    def Click(self) -> Any:
        return self.onClick

    @Click.setter
    def Click(self, value: Any) -> None:
        if value is not None and not callable(value):
            raise TypeError('must be a function (a handler) or None')
        self.onClick = value

    @property
    def Left(self) -> Any:
        return self._left

    @Left.setter
    def Left(self, value: Any) -> None:
        if not isinstance(value, (int, float)) or isinstance(value, bool) or not math.isfinite(value):
            raise ValueError('must be a position')
        self._left = value


def handler(*_args: Any) -> None:
    pass


def timed(obj: Any, name: str, a: Any, b: Any, n: int) -> float:
    gc.disable()
    try:
        start = time.perf_counter()
        for _ in range(n // 2):
            setattr(obj, name, a)
            setattr(obj, name, b)
        return (time.perf_counter() - start) / (n // 2 * 2)
    finally:
        gc.enable()


def main(n: int, rounds: int) -> None:
    client = new_client()
    with client:
        form = TForm()
        player = TMediaPlayer(form)
        button = TButton(form, 'Go')
    bare = TComponent()
    plain = Plain()
    cases = [
        ('store   TMediaPlayer.Muted', (player, 'Muted', True, False), (plain, 'Muted', True, False)),
        ('handler TButton.onClick', (button, 'onClick', handler, None), (plain, 'Click', handler, None)),
        ('check   TComponent.Left', (bare, 'Left', 10, 20), (plain, 'Left', 10, 20)),
    ]
    report(f'one property set, {rounds} paired rounds of {n} sets', f'{"property":30}',
           [(name, partial(timed, *lib, n), partial(timed, *py, n)) for name, lib, py in cases], rounds, 'us', 2,
           plain='Python')
    client.delete()


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--sets', type=int, default=100000)
    parser.add_argument('--rounds', type=int, default=9)
    options = parser.parse_args()
    main(options.sets, options.rounds)
