"""Benchmark (not a test): the cost of building controls through lumvane against plain NiceGUI.

Builds a page of 1,000 controls (labels, buttons and edits in turn) once through the library
and once as the same NiceGUI elements with the same classes, props, styles and event listeners
created directly, in one run, and prints the ratio of the construction times and of the memory
allocated (tracemalloc). Then the cost of one restyle (assigning `Left`) of a label and of a
button, each against one NiceGUI style() call with the same declarations on a plain element of
the same kind, and of one event dispatched through `_trigger_event`.

Pages are built in a client of their own, outside a running server (no browser involved):

    PYTHONPATH=<dir with the built package> python bench/bench_controls.py [--controls N] [--rounds R]
"""
from __future__ import annotations

import argparse
import asyncio
import gc
import statistics
import time
import tracemalloc

from nicegui import Client, ui
from nicegui.style import Style

from lumvane.Lumvanemirk import TButton, TEdit, TForm, TLabel, TMouseEventArgs

KINDS = ('label', 'button', 'edit')
BUTTON_EVENTS = ('mousemove', 'mousedown', 'mouseup', 'keydown', 'keyup')


def new_client() -> Client:
    return Client(ui.page('/bench'))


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
    with new_client():
        form = build_library(3)
        kids = {kind: form.children[i].ui for i, kind in enumerate(KINDS)}
        return {'form': style_text(form.ui), **{kind: style_text(el) for kind, el in kids.items()}}


def build_plain(n: int, styles: dict[str, str]):
    root = ui.column().classes('mirk-form').style(styles['form'])
    with root:
        for i in range(n):
            kind = KINDS[i % 3]
            if kind == 'label':
                ui.label(f'Label {i}').on('click', handler).classes('cursor-pointer').style(styles['label'])
            elif kind == 'button':
                button = ui.button(f'Button {i}', on_click=handler)
                for event in BUTTON_EVENTS:
                    button.on(event, handler)
                button.style(styles['button'])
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


def timed_build(build, *args) -> float:
    client = new_client()
    gc.collect()
    with client:
        start = time.perf_counter()
        build(*args)
        elapsed = time.perf_counter() - start
    client.delete()
    return elapsed


def allocated(build, *args) -> int:
    """Bytes still allocated after building one page (the page kept alive)."""
    client = new_client()
    gc.collect()
    tracemalloc.start()
    before = tracemalloc.get_traced_memory()[0]
    with client:
        page = build(*args)
    gc.collect()  # count what the page holds, not the garbage made on the way
    after = tracemalloc.get_traced_memory()[0]
    tracemalloc.stop()
    del page
    client.delete()
    return after - before


def restyle_pair(make) -> tuple[float, float]:
    """One restyle (`Left` assigned) of a new control, and one NiceGUI style() call with the same
    declarations on a plain element of the same kind and style, each call with a new left.
    Best of 5 rounds of 20,000 calls each."""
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
    restyle = plain = float('inf')
    for _ in range(5):
        restyle = min(restyle, per_call(lambda: setattr(control, 'Left', next(left)), 20_000))
        plain = min(plain, per_call(lambda: twin.style(template.format(next(left))), 20_000))
    return restyle, plain


def per_call(fn, repeat: int) -> float:
    start = time.perf_counter()
    for _ in range(repeat):
        fn()
    return (time.perf_counter() - start) / repeat


async def main(n: int, rounds: int) -> None:
    styles = reference_styles()

    # like for like: the plain page has the library page's elements, classes, props, styles and listeners
    with new_client():
        lib_shape = shape(build_library(n).ui)
        plain_shape = shape(build_plain(n, styles))
    assert lib_shape == plain_shape, 'the two pages differ'

    lib_times, plain_times = [], []
    for _ in range(rounds):  # alternate, so that both see the same machine state
        lib_times.append(timed_build(build_library, n))
        plain_times.append(timed_build(build_plain, n, styles))
    lib_t, plain_t = statistics.median(lib_times), statistics.median(plain_times)

    lib_mems, plain_mems = [], []
    for _ in range(3):
        lib_mems.append(allocated(build_library, n))
        plain_mems.append(allocated(build_plain, n, styles))
    lib_mem, plain_mem = statistics.median(lib_mems), statistics.median(plain_mems)

    with new_client():
        form = TForm()
        restyles = {}
        for kind, make in (('label', lambda: TLabel(form, 'restyled')), ('button', lambda: TButton(form, 'restyled'))):
            restyles[kind] = restyle_pair(make)
        button = TButton(form, 'clicked')
        args = TMouseEventArgs(None)
        dispatch = per_call(lambda: button._trigger_event(handler, args), 100_000)  # pylint: disable=protected-access

    print(f'page of {n} controls ({", ".join(KINDS)} in turn), median of {rounds} builds')
    print(f'  construction  lumvane {lib_t * 1000:8.1f} ms   NiceGUI {plain_t * 1000:8.1f} ms   '
          f'ratio {lib_t / plain_t:.2f}')
    print(f'  memory        lumvane {lib_mem / 2**20:8.2f} MiB  NiceGUI {plain_mem / 2**20:8.2f} MiB  '
          f'ratio {lib_mem / plain_mem:.2f}')
    print(f'  per control   lumvane {lib_t / n * 1e6:8.1f} us   NiceGUI {plain_t / n * 1e6:8.1f} us')
    for kind, (restyle, plain_style) in restyles.items():
        print(f'restyle of a {kind + " (Left assigned)":22} lumvane {restyle * 1e6:6.2f} us   '
              f'NiceGUI style() with the same declarations {plain_style * 1e6:6.2f} us   ratio {restyle / plain_style:.2f}')
    print(f'event dispatch (_trigger_event)  {dispatch * 1e6:7.2f} us')


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--controls', type=int, default=1000)
    parser.add_argument('--rounds', type=int, default=7)
    options = parser.parse_args()
    asyncio.run(main(options.controls, options.rounds))
