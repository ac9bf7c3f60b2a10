"""Benchmark (not a test): the cost of building controls through lumvane against plain NiceGUI.

Builds a page of 1,000 controls (labels, buttons and edits in turn) once through the library
and once as the same NiceGUI elements with the same classes, props, styles and event listeners
created directly, in one run, and prints the ratio of the construction times and of the memory
allocated (tracemalloc, but the tables of weak-value dictionaries, one of which NiceGUI
shares among all pages). Then the cost of one restyle (assigning `Left`) of a label and of a
button, each against one NiceGUI style() call with the same declarations on a plain element of
the same kind, and of one event dispatched through `_trigger_event`, against a Python function
doing the same (the enabled walk up the parents, then handler(Sender, Args)). It also counts the
listeners (partial objects) the library's page holds and their size.

Every figure is a paired ratio: the two sides are measured in alternating rounds in the same
process (the library first in odd rounds, NiceGUI first in even ones: bench/paired.py); the
script prints the median of the rounds' ratios with their spread (the lowest and highest round)
and the machine's load average, with the median of both sides beside it. Times are the CPU time of the thread
(time.thread_time), which other processes on the machine disturb less than the clock.

Pages are built in a client of their own, outside a running server (no browser involved):

    PYTHONPATH=<dir with the built package> python bench/bench_controls.py [--controls N] [--rounds R]
        [--memory-rounds M] [--calls C]
"""
from __future__ import annotations

import argparse
import asyncio
import functools
import gc
import inspect
import statistics
import sys
import time
import tracemalloc
import weakref

from nicegui import ui
from nicegui.style import Style

from lumvane.Lumvanemirk import TButton, TEdit, TForm, TLabel, TMouseEventArgs
from paired import Pair, Table, new_client, paired, timed_page

KINDS = ('label', 'button', 'edit')


def handler(*_args) -> None:
    """Stands for the application's handlers on the plain page."""


def build_library(n: int):
    form = TForm()
    for i in range(n):
        kind = KINDS[i % 3]
        if kind == 'label':
            TLabel(form, f'Label {i}')
        elif kind == 'button':
            TButton(form, f'Button {i}')
        else:
            TEdit(form, f'Text {i}')
    return form


def style_text(element) -> str:
    return '; '.join(f'{key}: {value}' for key, value in element._style.items())  # pylint: disable=protected-access


def reference_styles() -> dict[str, str]:
    """The inline style texts the library gives the form's root and each kind of control."""
    client = new_client()
    with client:
        form = build_library(3)
        kids = {kind: form.children[i].ui for i, kind in enumerate(KINDS)}
        styles = {'form': style_text(form.ui), **{kind: style_text(el) for kind, el in kids.items()}}
    client.delete()
    return styles


def build_plain(n: int, styles: dict[str, str]):
    root = ui.column().classes('mirk-form').style(styles['form'])
    with root:
        for i in range(n):
            kind = KINDS[i % 3]
            if kind == 'label':
                ui.label(f'Label {i}').on('click', handler).classes('cursor-pointer').style(styles['label'])
            elif kind == 'button':
                # a button without mouse or key handlers listens to clicks only
                ui.button(f'Button {i}', on_click=handler).style(styles['button'])
            else:
                edit = ui.input(value=f'Text {i}').classes('w-full mirk-field').style(styles['edit'])
                edit.on('change', handler)
    return root


def shape(root) -> list:
    """What a page consists of, element by element: kind, classes, props (but the element's own id), style, listeners."""
    out = []
    for el in root.descendants():
        listeners = sorted(l.type for l in el._event_listeners.values())  # pylint: disable=protected-access
        props = {k: v for k, v in el._props.items() if k != 'for'}  # pylint: disable=protected-access
        out.append((type(el).__name__, el._classes, props, dict(el._style), listeners))  # pylint: disable=protected-access
    return out


def weak_table_store() -> tracemalloc.Filter:
    """The line where a weak-value dictionary stores an entry, which is where its table grows.
    NiceGUI keeps every bindable property of every page in one such dictionary: a build that
    makes it outgrow its table pays for the whole new table, whichever side that build is."""
    lines, first = inspect.getsourcelines(weakref.WeakValueDictionary.__setitem__)
    line = first + next(i for i, text in enumerate(lines) if 'self.data[key] =' in text)
    return tracemalloc.Filter(False, weakref.__file__, line)


def allocated(build, *args) -> int:
    """Bytes still allocated after building one page (the page kept alive), but the tables of
    weak-value dictionaries."""
    client = new_client()
    gc.collect()
    tracemalloc.start()
    with client:
        page = build(*args)
    gc.collect()  # count what the page holds, not the garbage made on the way
    snapshot = tracemalloc.take_snapshot().filter_traces([weak_table_store()])
    tracemalloc.stop()
    del page
    client.delete()
    return sum(stat.size for stat in snapshot.statistics('filename'))


def restyle_pair(make, rounds: int, calls: int) -> Pair:
    """One restyle (`Left` assigned) of a new control, and one NiceGUI style() call with the same
    declarations on a plain element of the same kind and style, each call with a new left.
    Paired rounds of `calls` calls each."""
    control = make()
    control.Left = 1
    texts = []  # the declarations of one restyle, as the element's style() calls receive them
    call = Style.__call__

    def record(self, add=None, *, remove=None, replace=None):
        texts.append(add)
        return call(self, add, remove=remove, replace=replace)
    Style.__call__ = record
    try:
        control.Left = 2
    finally:
        Style.__call__ = call
    declarations = '; '.join(text.rstrip('; ') for text in texts if text)
    assert 'left: 2px' in declarations
    template = declarations.replace('left: 2px', 'left: {}px')
    twin = ui.label('twin') if isinstance(control.ui, ui.label) else ui.button('twin')
    twin.style(declarations)
    left = iter(range(3, 10**9))
    return paired(lambda: per_call(lambda: setattr(control, 'Left', next(left)), calls),
                  lambda: per_call(lambda: twin.style(template.format(next(left))), calls), rounds)


def plain_trigger_event(control, handler, args) -> None:
    """What `_trigger_event` does, in Python: the enabled walk, then handler(Sender, Args),
    handler(Sender) or handler() as the handler accepts."""
    if not control._enabled:  # pylint: disable=protected-access
        return
    parent = control.parent
    while parent is not None:
        if getattr(parent, '_enabled', True) is False:
            return
        parent = getattr(parent, 'parent', None)
    try:
        handler(control, args)
    except TypeError:
        try:
            handler(control)
        except TypeError:
            handler()


def listeners(root) -> list:
    """The library's listeners on a page: the partial objects its elements hold as handlers."""
    found = {}
    for el in root.descendants():
        for listener in el._event_listeners.values():  # pylint: disable=protected-access
            if isinstance(listener.handler, functools.partial):
                found[id(listener.handler)] = listener.handler
    return list(found.values())


def listener_bytes(listener) -> int:
    size = sys.getsizeof(listener) + sys.getsizeof(listener.args)
    if listener.keywords:
        size += sys.getsizeof(listener.keywords)
    return size


def per_call(fn, repeat: int) -> float:
    start = time.thread_time()
    for _ in range(repeat):
        fn()
    return (time.thread_time() - start) / repeat


async def main(n: int, rounds: int, mem_rounds: int, calls: int) -> None:
    styles = reference_styles()

    # like for like: the plain page has the library page's elements, classes, props, styles and listeners
    client = new_client()
    with client:
        lib_shape = shape(build_library(n).ui)
        plain_shape = shape(build_plain(n, styles))
    client.delete()  # a page left alive would hold entries of NiceGUI's global tables: the
    # measured builds would then pay their growth by turns, and the memory figures wander
    assert lib_shape == plain_shape, 'the two pages differ'

    builds = paired(lambda: timed_page(build_library, n), lambda: timed_page(build_plain, n, styles), rounds)
    memory = paired(lambda: allocated(build_library, n), lambda: allocated(build_plain, n, styles), mem_rounds)

    client = new_client()
    with client:
        held = listeners(build_library(n).ui)
    client.delete()
    sizes = [listener_bytes(h) for h in held]

    with new_client():
        form = TForm()
        restyles = {}
        for kind, make in (('label', lambda: TLabel(form, 'restyled')), ('button', lambda: TButton(form, 'restyled'))):
            restyles[kind] = restyle_pair(make, rounds, calls)
        button = TButton(form, 'clicked')
        args = TMouseEventArgs(None)
        counter = Counter()

        def on_event(sender, args):  # an application's handler, with the arguments the event offers
            counter(sender, args)
        dispatch = paired(
            lambda: per_call(lambda: button._trigger_event(on_event, args), calls * 5),  # pylint: disable=protected-access
            lambda: per_call(lambda: plain_trigger_event(button, on_event, args), calls * 5), rounds)
        assert counter.calls == 2 * rounds * calls * 5, 'a dispatch did not reach the handler'

    table = Table(f'page of {n} controls ({", ".join(KINDS)} in turn), {rounds} paired builds '
                  f'({mem_rounds} for memory); the pages checked equal element by element', f'{"":50}')
    table.row('construction', builds, 'ms')
    table.row('memory (tracemalloc, page kept)', memory, 'MiB', 2)
    for kind, restyle in restyles.items():
        table.row(f'restyle of a {kind} / style(), same declarations', restyle, 'us', 2)
    table.row('_trigger_event / the same in Python', dispatch, 'us', 2)
    print(f'  listeners on the library page: {len(held)}, {statistics.mean(sizes):.0f} bytes each with their arguments '
          f'(sys.getsizeof of the partial and its argument tuple)')
    table.end()


class Counter:
    """The application's handler on both sides: counts the calls."""

    def __init__(self) -> None:
        self.calls = 0

    def __call__(self, *_args) -> None:
        self.calls += 1


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--controls', type=int, default=1000)
    parser.add_argument('--rounds', type=int, default=7)
    parser.add_argument('--memory-rounds', type=int, default=3)
    parser.add_argument('--calls', type=int, default=20_000, help='calls per round of a restyle (5 times as many dispatches)')
    options = parser.parse_args()
    asyncio.run(main(options.controls, options.rounds, options.memory_rounds, options.calls))
