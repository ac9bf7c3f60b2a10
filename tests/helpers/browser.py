"""Headless system Chromium for browser tests (driven by Playwright, never downloaded)."""
from __future__ import annotations

import json
import os
import time

CHROMIUM = '/usr/bin/chromium'
CHROMIUM_ARGS = [
    '--headless',
    '--no-sandbox',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
]
HAVE_CHROMIUM = os.access(CHROMIUM, os.X_OK)


def open_page(page, url: str, *, timeout: float = 20.0):
    """Open ``url`` in a Playwright page and wait until NiceGUI's websocket handshake is done.

    Only after ``window.did_handshake === true`` do events reach the server and updates
    reach the page. Returns the page.
    """
    page.goto(url, timeout=timeout * 1000)
    page.wait_for_function('window.did_handshake === true', timeout=timeout * 1000)
    return page


def wait_text(page, selector: str, expected: str) -> None:
    """Waits until the first element that ``selector`` finds holds exactly the text ``expected``."""
    page.wait_for_function(
        '([selector, expected]) => document.querySelector(selector)?.textContent === expected',
        arg=[selector, expected])


def server_state(page) -> dict:
    """What the server holds, as the test apps report it (tests/apps/state_report.py): the app's
    "Report" button writes a JSON object, counted under "reports", into the element with
    data-testid "state"; waits for the new report and returns it without the count."""
    state = page.locator('[data-testid=state]')
    old = state.text_content()
    page.get_by_role('button', name='Report').click()
    page.wait_for_function(
        'old => document.querySelector("[data-testid=state]").textContent !== old', arg=old)
    report = json.loads(state.text_content())
    del report['reports']
    return report


def settled_server_state(page, holds, limit: float = 10.0) -> dict:
    """``server_state(page)`` asked again until ``holds(state)`` is true or ``limit`` seconds have
    passed; returns the last state. For what the server learns in a round trip of its own (a
    panel's size is asked of the browser after the mouse is released), which a report asked for
    meanwhile may overtake."""
    deadline = time.monotonic() + limit
    state = server_state(page)
    while not holds(state) and time.monotonic() < deadline:
        page.wait_for_timeout(50)
        state = server_state(page)
    return state


def drag_corner(page, place: dict, by: tuple[float, float]) -> None:
    """Drags the lower right corner of the element at ``place`` (x, y, width, height in the page)
    by ``by`` with the mouse, the way a user resizes it."""
    corner_x, corner_y = place['x'] + place['width'] - 3, place['y'] + place['height'] - 3
    page.mouse.move(corner_x, corner_y)
    page.mouse.down()
    page.mouse.move(corner_x + by[0], corner_y + by[1], steps=10)
    page.mouse.up()
