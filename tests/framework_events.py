"""Delivering browser events in the simulated client the way the framework's socket does.

``fire(element, 'update:model-value', 'Page B')`` hands the message to ``Client.handle_event``
for every listener of that event type on the element, with the arguments JSON-encoded as the
browser sends them, so the listeners run through the framework's own event path (signature
inspection, coroutine scheduling, error handling).
"""
from __future__ import annotations

import json
from typing import Any

from nicegui import helpers


def fire(element: Any, event_type: str, *args: Any) -> int:
    """Fire ``event_type`` on ``element`` with ``args``; returns the number of listeners reached."""
    camel = helpers.event_type_to_camel_case(event_type)
    listeners = [lid for lid, listener in element._event_listeners.items()  # pylint: disable=protected-access
                 if listener.type == camel and listener.handler is not None]
    for lid in listeners:
        element.client.handle_event({
            'id': element.id,
            'listener_id': lid,
            'args': [json.dumps(a) for a in args],
        })
    return len(listeners)
