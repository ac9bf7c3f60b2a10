"""Benchmark (not a test): one browser event dispatched to a lumvane control, against plain NiceGUI.

Each event is what the browser sends over the websocket, handed to the framework's own entry
for it (`Client.handle_event` with the message {'id', 'listener_id', 'args'}, the arguments
JSON-encoded): the framework decodes the arguments, finds the element and its listener, builds
its event arguments, inspects the handler and calls it. Five events:

- click:   a TButton clicked, against ui.button(on_click=...);
- change:  a TEdit's text committed ("change"), against ui.input().on('change', ...);
           a TCheckBox toggled, against ui.checkbox(on_change=...);
           a TComboBox option picked, against ui.select(on_change=...);
- key:     a key pressed on a TButton ("keydown"), against ui.button().on('keydown', ...); the
           page reports the library's through its relay element, with the fields the handler needs.

The plain elements get Python handlers doing what the library does for that event: the enabled
walk up the parents, reading the application's handler when the event fires, the event's record
(the key's, with its modifier set) and the same calling convention. Both sides call the same
application handler, which counts the events. Prints microseconds per event and the ratio,
lumvane against NiceGUI, measured alternately in the same run (bench/paired.py): the median of
the rounds' ratios, with their spread and the machine's load. The library goes first in odd
rounds, NiceGUI in even ones; times are the CPU time of the thread (time.thread_time), which other processes on the
machine disturb less than the clock.

    PYTHONPATH=<dir with the built package> python bench/bench_events.py [--events N] [--rounds R]
"""
from __future__ import annotations

import argparse
import gc
import json
import time
from collections.abc import Callable
from typing import Any

from nicegui import Client, ui
from nicegui.helpers import event_type_to_camel_case

from lumvane.Lumvanemirk import TButton, TCheckBox, TComboBox, TEdit, TForm
from paired import new_client, report

OPTIONS = ['Red', 'Green', 'Blue']
KEY = {'key': 'a', 'code': 'KeyA', 'shiftKey': True, 'altKey': False, 'ctrlKey': False, 'metaKey': False,
       'repeat': False, 'location': 0}


class Counter:
    """The application's handler on both sides: counts the calls."""

    def __init__(self) -> None:
        self.calls = 0

    def __call__(self, *_args: Any) -> None:
        self.calls += 1


# ---- the plain side: what the library does, written in Python --------------------------------

class PlainForm:
    """The parent of the plain controls: a form ends the enabled walk."""


class PlainControl:
    """A control's state on the plain page: its enabled flag, its parent and its handlers."""

    def __init__(self, parent: Any) -> None:
        self.parent = parent
        self._enabled = True
        self.onClick = self.onChange = self.onKeyDown = None
        self._text = None


class PlainKeyArgs:
    def __init__(self, e: Any) -> None:
        args = e.args if isinstance(e.args, dict) else {}
        self.raw = e
        self.Key = args.get('key', '')
        self.Code = args.get('code', '')
        self.Shift = {name for flag, name in (('shiftKey', 'Shift'), ('altKey', 'Alt'), ('ctrlKey', 'Control'))
                      if args.get(flag)}


def effectively_enabled(control: PlainControl) -> bool:
    if not control._enabled:  # pylint: disable=protected-access
        return False
    parent = control.parent
    while parent:
        if getattr(parent, '_enabled', True) is False:
            return False
        parent = getattr(parent, 'parent', None)
    return True


def call_with_sender(handler: Callable, sender: Any) -> None:
    try:
        handler(sender)
    except TypeError:
        handler()


def plain_click(control: PlainControl) -> Callable:
    def on_click(_e: Any) -> None:
        if not effectively_enabled(control):
            return
        handler = control.onClick
        if handler:
            call_with_sender(handler, control)
    return on_click


def plain_keydown(control: PlainControl) -> Callable:
    def on_keydown(e: Any) -> None:
        handler = control.onKeyDown
        args = PlainKeyArgs(e)
        if not effectively_enabled(control) or not handler:
            return
        try:
            handler(control, args)
        except TypeError:
            try:
                handler(control)
            except Exception:  # pylint: disable=broad-except
                handler()
    return on_keydown


def plain_edit_change(control: PlainControl, element: ui.input) -> Callable:
    def on_change(e: Any) -> None:
        if not effectively_enabled(control):
            return
        value = getattr(e, 'value', None)
        if value is None:
            value = element.value
        control._text = value  # pylint: disable=protected-access
        handler = control.onChange
        if handler:
            handler(control)
    return on_change


def plain_check_change(control: PlainControl) -> Callable:
    def on_change(_e: Any = None) -> None:
        handler = control.onChange
        if handler:
            handler()
    return on_change


def plain_combo_change(control: PlainControl) -> Callable:
    def on_change(_e: Any) -> None:
        if not effectively_enabled(control):
            return
        handler = control.onChange
        if handler:
            call_with_sender(handler, control)
    return on_change


# ---- the events --------------------------------------------------------------------------------

def listener_id(element: ui.element, event_type: str) -> str:
    camel = event_type_to_camel_case(event_type)
    found = [l.id for l in element._event_listeners.values()  # pylint: disable=protected-access
             if l.type == camel and l.handler is not None]
    assert len(found) == 1, (element, event_type, found)
    return found[0]


class Case:
    """One event on one element: the messages the browser would send for it, in turn."""

    def __init__(self, client: Client, element: ui.element, event_type: str, args: list[Any]) -> None:
        self.client = client
        self.element_id = element.id
        self.listener = listener_id(element, event_type)
        self.args = [[json.dumps(a)] for a in args]  # the browser sends each argument as JSON

    def run(self, n: int) -> float:
        """Seconds per event for n events."""
        handle, element_id, listener, args = self.client.handle_event, self.element_id, self.listener, self.args
        k = len(args)
        gc.collect()
        start = time.thread_time()
        for i in range(n):
            handle({'id': element_id, 'listener_id': listener, 'args': list(args[i % k])})
        return (time.thread_time() - start) / n


class PageReport(Case):
    """A mouse or key event of a lumvane control: the page's script reports it through the page's
    relay element, as [event type, ids of the elements hearing it, the fields they need]."""

    def __init__(self, client: Client, element: ui.element, event_type: str, fields: dict) -> None:
        [relay] = [el for el in client.layout.default_slot.children if el.props.get('data-lumvane-relay')]
        super().__init__(client, relay, 'lumvanereport', [])
        words = element.props['data-lumvane-hears'].split()
        needed = next(w.partition(':')[2].split(',') for w in words[1:] if w.partition(':')[0] == event_type)
        report = [event_type, [element.id], {k: v for k, v in fields.items() if k in needed}]
        self.args = [[json.dumps(a) for a in report]]


def build(client: Client, counter: Counter) -> list[tuple[str, Case, Case]]:
    with client:
        form = TForm()
        plain_form = PlainForm()
        cases = []

        button = TButton(form, 'OK')
        button.onClick = counter
        plain = PlainControl(plain_form)
        plain.onClick = counter
        twin = ui.button('OK', on_click=plain_click(plain))
        cases.append(('click   TButton / ui.button', Case(client, button.ui, 'click', [None]),
                      Case(client, twin, 'click', [None])))

        edit = TEdit(form, 'text')
        edit.onChange = counter
        plain = PlainControl(plain_form)
        plain.onChange = counter
        twin = ui.input(value='text')
        twin.on('change', plain_edit_change(plain, twin))
        cases.append(('change  TEdit / ui.input', Case(client, edit.ui, 'change', [{'isTrusted': True}]),
                      Case(client, twin, 'change', [{'isTrusted': True}])))

        box = TCheckBox(form, 'Check')
        box.onChange = counter
        plain = PlainControl(plain_form)
        plain.onChange = counter
        twin = ui.checkbox('Check', on_change=plain_check_change(plain))
        cases.append(('change  TCheckBox / ui.checkbox', Case(client, box.ui, 'update:model-value', [True, False]),
                      Case(client, twin, 'update:model-value', [True, False])))

        combo = TComboBox(form, list(OPTIONS))
        combo.onChange = counter
        plain = PlainControl(plain_form)
        plain.onChange = counter
        twin = ui.select(list(OPTIONS), on_change=plain_combo_change(plain))
        picks = [{'value': i, 'label': label} for i, label in enumerate(OPTIONS)]
        cases.append(('change  TComboBox / ui.select', Case(client, combo.ui, 'update:model-value', picks),
                      Case(client, twin, 'update:model-value', picks)))

        button = TButton(form, 'Key')
        button.onKeyDown = counter
        plain = PlainControl(plain_form)
        plain.onKeyDown = counter
        twin = ui.button('Key', on_click=plain_click(plain)).on('keydown', plain_keydown(plain))
        cases.append(('key     TButton / ui.button keydown', PageReport(client, button.ui, 'keydown', KEY),
                      Case(client, twin, 'keydown', [KEY])))
    return cases


def counted(name: str, side: str, case: Case, n: int, counter: Counter) -> Callable[[], float]:
    """A round of n events on one side, which must call the application's handler once per event."""
    def run() -> float:
        before = counter.calls
        seconds = case.run(n)
        assert counter.calls - before == n, f'{name}: {side} called the handler {counter.calls - before} times'
        return seconds
    return run


def main(n: int, rounds: int) -> None:
    client = new_client()
    counter = Counter()
    cases = [(name, counted(name, 'lumvane', lib, n, counter), counted(name, 'NiceGUI', plain, n, counter))
             for name, lib, plain in build(client, counter)]
    report(f'one browser event through Client.handle_event, {rounds} paired rounds of {n} events', f'{"event":36}',
           cases, rounds, 'us')
    client.delete()


if __name__ == '__main__':
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--events', type=int, default=5000)
    parser.add_argument('--rounds', type=int, default=7)
    options = parser.parse_args()
    main(options.events, options.rounds)
