"""Benchmark (not a test): the cost of building controls through lumvane against plain NiceGUI.

Builds a page of 1,000 controls (labels, buttons and edits in turn) once through the library
and once as the same NiceGUI elements with the same classes, props, styles and event listeners
created directly, in one run, and prints the ratio of the construction times and of the memory
allocated (tracemalloc, but the tables of weak-value dictionaries, one of which NiceGUI
shares among all pages). Then the cost of one restyle (assigning `Left`) of a label and of a
button, each against one NiceGUI style() call with the same declarations on a plain element of
the same kind, and of one event dispatched through `_trigger_event`, against a Python function
doing the same (the enabled walk up the parents, then handler(Sender, Args)).

The memory census: pages of one kind of control each (1,000 labels, buttons or edits), paired with
their plain twins, give the bytes per control of each kind; the objects the library adds to a
control of that kind (the component with its attributes, its children list, texts only it holds,
the listeners it hands the framework, the edit's read-back filter, what its element's attributes
grow by) are counted with sys.getsizeof, and what they leave of the difference is shown as the
rest.

Every figure is a paired ratio: the two sides are measured in alternating rounds in the same
process (the library first in odd rounds, NiceGUI first in even ones: bench/paired.py); the
script prints the median of the rounds' ratios with their spread (the lowest and highest round)
and the machine's load average, with the median of both sides beside it. Times are the CPU time of the thread
(time.thread_time), which other processes on the machine disturb less than the clock.

Pages are built in a client of their own, outside a running server (no browser involved):

    PYTHONPATH=<dir with the built package> python bench/bench_controls.py [--controls N] [--rounds R]
        [--memory-rounds M] [--calls C] [--census-rounds K]
"""
from __future__ import annotations

import argparse
import asyncio
import gc
import inspect
import sys
import time
import tracemalloc
import weakref
from collections import Counter as Tally

from nicegui import ui
from nicegui.style import Style

from lumvane.Lumvanemirk import TButton, TEdit, TForm, TLabel, TMouseEventArgs
from paired import Pair, Table, new_client, paired, timed_page

KINDS = ('label', 'button', 'edit')


def handler(*_args) -> None:
    """Stands for the application's handlers on the plain page."""


def build_library(n: int, kinds: tuple[str, ...] = KINDS):
    form = TForm()
    for i in range(n):
        kind = kinds[i % len(kinds)]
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


def build_plain(n: int, styles: dict[str, str], kinds: tuple[str, ...] = KINDS):
    root = ui.column().classes('mirk-form').style(styles['form'])
    with root:
        for i in range(n):
            kind = kinds[i % len(kinds)]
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


# ---- the memory census --------------------------------------------------------------------------

PARTS = ('component and its attributes', 'children list', 'texts only it holds', 'listeners it hands over',
         'read-back filter', 'element attributes grown')


def library_object(value) -> bool:
    return type(value).__module__.startswith('lumvane.')


def handed_listeners(element) -> list:
    """The library's listeners among the element's handlers (also inside the framework's own
    wrappers, as a button's click handler is)."""
    found = []
    for listener in element._event_listeners.values():  # pylint: disable=protected-access
        handler = listener.handler
        if library_object(handler):
            found.append(handler)
        for cell in getattr(handler, '__closure__', None) or ():
            if library_object(cell.cell_contents):
                found.append(cell.cell_contents)
    return found


def element_texts(element) -> set[int]:
    """The ids of the texts the element holds in its attributes, props and style."""
    values = [*vars(element).values(), *element.props.values(), *element.style.values()]
    return {id(v) for v in values if isinstance(v, str)}


def census(form, twins) -> dict[str, Tally]:
    """Bytes per control of each kind that the library's own objects hold, by part (PARTS).
    `twins`: the plain page's elements, in the order of the form's controls."""
    parts: dict[str, Tally] = {}
    counts = Tally()
    owners = Tally(id(v) for c in form.children for v in vars(c).values() if isinstance(v, str))
    for component, twin in zip(form.children, twins):
        kind = component.ClassName[1:].lower()
        counts[kind] += 1
        p = parts.setdefault(kind, Tally())
        attributes = vars(component)
        p[PARTS[0]] += sys.getsizeof(component) + sys.getsizeof(attributes)
        p[PARTS[1]] += sys.getsizeof(component.children)
        held = element_texts(component.ui)
        p[PARTS[2]] += sum(sys.getsizeof(v) for v in attributes.values()
                           if isinstance(v, str) and owners[id(v)] == 1 and id(v) not in held)
        p[PARTS[3]] += sum(sys.getsizeof(h) for h in handed_listeners(component.ui))
        read_back = vars(component.ui).get('_event_args_to_value')
        p[PARTS[4]] += sys.getsizeof(read_back) if read_back is not None else 0
        p[PARTS[5]] += sys.getsizeof(vars(component.ui)) - sys.getsizeof(vars(twin))
    return {kind: Tally({part: p[part] / counts[kind] for part in PARTS}) for kind, p in parts.items()}


def census_pages(n: int, styles: dict[str, str]) -> dict[str, Tally]:
    """The census of one page of the library's n controls, beside its plain twin."""
    client = new_client()
    with client:
        form = build_library(n)
        twins = list(build_plain(n, styles).default_slot.children)
        found = census(form, twins)
    client.delete()
    return found


def per_call(fn, repeat: int) -> float:
    start = time.thread_time()
    for _ in range(repeat):
        fn()
    return (time.thread_time() - start) / repeat


async def main(n: int, rounds: int, mem_rounds: int, calls: int, census_rounds: int) -> None:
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

    # per kind: pages of one kind each, paired; what the library's objects hold of the difference
    per_kind = {kind: paired(lambda kind=kind: allocated(build_library, n, (kind,)) / n,
                             lambda kind=kind: allocated(build_plain, n, styles, (kind,)) / n, census_rounds)
                for kind in KINDS}
    parts = census_pages(n, styles)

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
    table.end()

    table = Table(f'memory per control, pages of {n} controls of one kind, {census_rounds} paired builds each',
                  f'{"":50}')
    for kind in KINDS:
        table.row(f'{kind} (bytes)', per_kind[kind], 'B', 0)
    table.end()
    print('where the difference goes (bytes per control; the last of the builds of each side, the library\'s '
          'objects by sys.getsizeof)')
    print(f'  {"":32}' + ''.join(f'{kind:>10}' for kind in KINDS))
    difference = {kind: per_kind[kind].lib[-1] - per_kind[kind].plain[-1] for kind in KINDS}
    print(f'  {"difference":32}' + ''.join(f'{difference[kind]:10.0f}' for kind in KINDS))
    for part in PARTS:
        print(f'  {part:32}' + ''.join(f'{parts[kind][part]:10.0f}' for kind in KINDS))
    print(f'  {"rest":32}' + ''.join(f'{difference[kind] - sum(parts[kind].values()):10.0f}' for kind in KINDS))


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
    parser.add_argument('--census-rounds', type=int, default=3, help='paired builds of each one-kind page')
    options = parser.parse_args()
    asyncio.run(main(options.controls, options.rounds, options.memory_rounds, options.calls, options.census_rounds))
