"""Test set-up shared by the whole suite.

In-process tests use NiceGUI's simulated client: the ``user`` fixture, and ``page`` to open a
page with a form (``main_file`` is empty in pyproject.toml; pages are registered by the tests).
Browser tests use ``browser_page`` (a fresh page of the headless system Chromium)
together with ``serve_app`` / ``module_serve_app`` (an application script served in a
subprocess); they carry the ``browser`` marker and are skipped when Chromium is missing.
"""
from __future__ import annotations

import functools
import sys
from collections.abc import Callable, Iterator
from pathlib import Path

import pytest

from helpers import CHROMIUM, CHROMIUM_ARGS, HAVE_CHROMIUM, AppServer, open_form_page

pytest_plugins = ['nicegui.testing.user_plugin']

# The tests must import the installed package (with its built extension modules),
# never the bare source directory `lumvane/` of the repository. `pytest` with
# importlib mode leaves the repository root off sys.path; `python -m pytest` puts
# it there, so take it out again.
_REPO_ROOT = Path(__file__).resolve().parent.parent
sys.path[:] = [p for p in sys.path if Path(p or '.').resolve() != _REPO_ROOT]

BROWSER_FIXTURES = {'chromium', 'browser_page'}


def pytest_collection_modifyitems(config: pytest.Config, items: list[pytest.Item]) -> None:
    skip = pytest.mark.skip(reason=f'browser test: no Chromium at {CHROMIUM} (install the Debian package "chromium")')
    for item in items:
        if BROWSER_FIXTURES.intersection(getattr(item, 'fixturenames', ())):
            item.add_marker(pytest.mark.browser)
        if not HAVE_CHROMIUM and item.get_closest_marker('browser'):
            item.add_marker(skip)


@pytest.fixture
def chromium():
    """The headless system Chromium (a Playwright ``Browser``) for one test.

    Per test on purpose: while Playwright's sync API is active it marks its own
    event loop as running in the main thread, which would break every async test
    (``user`` fixture) that runs after it. Starting it takes about 0.6 s.
    Browser tests are therefore plain (sync) test functions.
    """
    if not HAVE_CHROMIUM:
        pytest.skip(f'no Chromium at {CHROMIUM}')
    from playwright.sync_api import sync_playwright  # pylint: disable=import-outside-toplevel
    with sync_playwright() as playwright:
        browser = playwright.chromium.launch(executable_path=CHROMIUM, args=CHROMIUM_ARGS, headless=True)
        try:
            yield browser
        finally:
            browser.close()


@pytest.fixture
def browser_page(chromium):
    """A fresh Playwright ``Page`` in its own browser context; open URLs with ``helpers.open_page``."""
    context = chromium.new_context(viewport={'width': 1280, 'height': 800})
    page = context.new_page()
    page.set_default_timeout(15_000)
    try:
        yield page
    finally:
        context.close()


def _server_factory(tmp_path_factory: pytest.TempPathFactory) -> tuple[Callable[..., AppServer], Callable[[], None]]:
    servers: list[AppServer] = []

    def start(script: str | Path, env: dict[str, str] | None = None) -> AppServer:
        server = AppServer(script, env, workdir=tmp_path_factory.mktemp(Path(script).stem))
        servers.append(server)
        return server.start()

    def stop_all() -> None:
        for server in servers:
            server.stop()
            # shown by pytest only when the test failed
            print(f'--- output of {server.script.name} ({server.log_path}) ---\n{server.log_text()[-5000:]}')

    return start, stop_all


@pytest.fixture
def serve_app(tmp_path_factory: pytest.TempPathFactory) -> Iterator[Callable[..., AppServer]]:
    """``serve_app(script, env=None)`` starts an app script and returns its ``AppServer``
    (``.url``, ``.port``, ``.log_text()``); it is stopped after the test."""
    start, stop_all = _server_factory(tmp_path_factory)
    try:
        yield start
    finally:
        stop_all()


@pytest.fixture(scope='module')
def module_serve_app(tmp_path_factory: pytest.TempPathFactory) -> Iterator[Callable[..., AppServer]]:
    """Like ``serve_app``, but the servers live until the end of the test module."""
    start, stop_all = _server_factory(tmp_path_factory)
    try:
        yield start
    finally:
        stop_all()


@pytest.fixture
def page(user):
    """``await page(build)`` opens '/' with a new form handed to ``build`` and returns what
    ``build`` returns; ``await page()`` opens an empty page (see ``helpers.open_form_page``)."""
    return functools.partial(open_form_page, user)


@pytest.fixture
async def client(page, user):
    """An open empty page; tests enter it (``with client:``) to build elements."""
    await page()
    return user.client


@pytest.fixture
def style_calls(monkeypatch):
    """Every text handed to an element's style call, as (element, text), in order."""
    from nicegui.style import Style  # pylint: disable=import-outside-toplevel

    calls: list = []
    original = Style.__call__

    def recording(self, add=None, *, remove=None, replace=None):
        if add is not None:
            calls.append((self.element, add))
        return original(self, add, remove=remove, replace=replace)

    monkeypatch.setattr(Style, '__call__', recording)
    return calls
