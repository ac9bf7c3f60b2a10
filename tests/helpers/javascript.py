"""Reading the JavaScript that the server sent to a client, and waiting for what tasks do.

NiceGUI puts every ``run_javascript`` call into the client's outbox as a
``('run_javascript', {'code': ...})`` message. The outbox loop moves queued
messages (``outbox.messages``) to ``outbox.message_history`` once it has emitted
them, which in the simulated client happens right after the handshake. Reading
both gives every snippet in the order it was issued, whether or not the loop
has run yet.

A fire-and-forget ``run_javascript`` reaches the outbox only when its background
task runs: after a synchronous step such as ``user.find(...).click()``, let the
event loop run first (``await run_pending_tasks()``).
"""
from __future__ import annotations

import asyncio
from typing import Any

from nicegui import Client


def _client_of(client_or_user: Any) -> Client:
    if isinstance(client_or_user, Client):
        return client_or_user
    client = getattr(client_or_user, 'client', None)  # nicegui.testing.User
    if isinstance(client, Client):
        return client
    raise TypeError(f'expected a nicegui Client or a User that has opened a page, got {client_or_user!r}')


def sent_javascript(client_or_user: Any) -> list[str]:
    """Return the code of every JavaScript snippet sent (or still queued) for one client, oldest first.

    Accepts a ``nicegui.Client`` or the ``user`` fixture's ``User`` (after ``await user.open(...)``).
    Both fire-and-forget and awaited ``run_javascript`` calls are included.
    """
    outbox = _client_of(client_or_user).outbox
    messages = [message for _, _, message in list(outbox.message_history)] + list(outbox.messages)
    return [data['code'] for _, kind, data in messages if kind == 'run_javascript']


async def run_pending_tasks(rounds: int = 3) -> None:
    """Let the event loop run the tasks that are already scheduled (e.g. fire-and-forget JavaScript)."""
    for _ in range(rounds):
        await asyncio.sleep(0)


async def wait_until(condition, limit: float = 2.0) -> bool:
    """Lets the event loop run until ``condition()`` is true or ``limit`` seconds have passed;
    returns ``condition()``."""
    deadline = asyncio.get_running_loop().time() + limit
    while not condition() and asyncio.get_running_loop().time() < deadline:
        await asyncio.sleep(0.01)
    return bool(condition())
