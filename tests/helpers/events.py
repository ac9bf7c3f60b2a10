"""Delivering browser events to elements in process, the way the framework does it.

``emit(element, 'click')`` builds the message that the browser's websocket carries for an event
of one of the element's listeners and hands it to the element's own event entry
(``Element._handle_event``) inside the page's context, as the framework's socket handler does: the
framework then builds its event arguments, inspects the handler and calls it, exactly as for a
real browser event. Value changes are the event
``update:model-value`` with the browser's value as ``args``.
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


def deliver(element: ui.element, event_type: str, args: Any = None) -> int:
    """Hands the event to every listener of ``event_type`` on ``element``; returns how many got it."""
    found = listeners(element, event_type)
    with element.client:  # the page's context, as for an event from the socket
        for listener in found:
            element._handle_event({'listener_id': listener.id, 'args': args})  # pylint: disable=protected-access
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
