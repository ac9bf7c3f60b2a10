"""Delivering browser events to elements in process, the way the framework does it.

``emit(element, 'click')`` builds the message that the browser's websocket carries for an event
of one of the element's listeners and hands it to the element's own event entry
(``Element._handle_event``) inside the page's context, as the framework's socket handler does: the
framework then builds its event arguments, inspects the handler and calls it, exactly as for a
real browser event. Value changes are the event
``update:model-value`` with the browser's value as ``args``.

The mouse and key events of the library's components have no listener on the element: the page's
script reports them for the elements marked as hearing them (the prop ``data-lumvane-hears``),
through the page's relay element, as ``[event type, [element ids], fields]``. For such an event of
a marked element, ``deliver`` hands the relay the report the page's script would send.
"""
from __future__ import annotations

import inspect
from typing import Any

from nicegui import ui
from nicegui.helpers import event_type_to_camel_case


def listeners(element: ui.element, event_type: str) -> list:
    camel = event_type_to_camel_case(event_type)
    return [listener for listener in element._event_listeners.values()  # pylint: disable=protected-access
            if listener.type == camel]


HEARS = 'data-lumvane-hears'
RELAY = 'data-lumvane-relay'


def heard_events(element: ui.element) -> dict[str, list[str]]:
    """The mouse and key events the page's script reports for ``element``, with the fields it sends."""
    words = str(element.props.get(HEARS, '')).split()
    if not words:
        return {}
    assert words[0] == str(element.id), f'{words}: not the element\'s own id'
    return {word.partition(':')[0]: [f for f in word.partition(':')[2].split(',') if f] for word in words[1:]}


def relay_of(client) -> ui.element | None:
    """The page's relay: the element whose listener gets the page script's reports."""
    found = [el for el in client.layout.default_slot.children if el.props.get(RELAY)]
    assert len(found) <= 1, found
    return found[0] if found else None


def report(client, args: Any) -> None:
    """Hands the page's relay ``args`` as the page's script sends a report (``[type, ids, fields]``)."""
    relay = relay_of(client)
    assert relay is not None, 'the page has no relay'
    [listener] = relay._event_listeners.values()  # pylint: disable=protected-access
    with client:
        relay._handle_event({'listener_id': listener.id, 'args': args})  # pylint: disable=protected-access


def deliver(element: ui.element, event_type: str, args: Any = None) -> int:
    """Hands the event to every listener of ``event_type`` on ``element``, and for a mouse or key
    event that the page reports for it, the page's report; returns how many got it."""
    found = listeners(element, event_type)
    with element.client:  # the page's context, as for an event from the socket
        for listener in found:
            element._handle_event({'listener_id': listener.id, 'args': args})  # pylint: disable=protected-access
    if event_type in heard_events(element):
        report(element.client, [event_type, [element.id], args])
        return len(found) + 1
    return len(found)


def emit(element: ui.element, event_type: str, args: Any = None) -> None:
    """Like ``deliver``, for an event the element must listen to."""
    assert deliver(element, event_type, args), f'{element!r} listens to no {event_type!r} event'


def fire(element: ui.element, event_type: str, args: dict | None = None) -> int:
    """Like ``deliver``, with no arguments sent as an empty dict; returns how many listeners got it."""
    return deliver(element, event_type, args or {})


def handed_callbacks(element: ui.element) -> list:
    """Every Python callback the element holds: event listeners and value-change handlers."""
    callbacks = [listener.handler for listener in element._event_listeners.values()  # pylint: disable=protected-access
                 if listener.handler is not None]
    callbacks += list(getattr(element, '_change_handlers', []))
    return callbacks


def assert_inspectable(element: ui.element, *, at_least: int = 1) -> None:
    """The framework inspects every handler before calling it: each one must have a signature."""
    callbacks = handed_callbacks(element)
    assert len(callbacks) >= at_least
    for callback in callbacks:
        inspect.signature(callback)  # raises ValueError for a function without one


def emit_value(element: ui.element, value: Any) -> None:
    """The browser's report of a value the user gave the element (typed, picked, toggled)."""
    emit(element, f'update:{element.VALUE_PROP}', value)
