"""Headless system Chromium for browser tests (driven by Playwright, never downloaded)."""
from __future__ import annotations

import os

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
