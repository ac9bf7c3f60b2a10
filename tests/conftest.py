"""Test set-up shared by the whole suite.

In-process tests use NiceGUI's simulated client: the ``user`` fixture, and ``page`` to open a
page with a form (``main_file`` is empty in pyproject.toml; pages are registered by the tests);
``chart`` is a chart on such a page.
Browser tests are sync functions that open an application script (served in a subprocess)
with ``app_page`` in a fresh page of the headless system Chromium (``browser_page``; the tests of
one class can share one Chromium: ``class_browser_page``); they carry the ``browser`` marker and
are skipped when Chromium is missing.
"""
from __future__ import annotations

import functools
import sys
from collections.abc import Callable, Iterator
from pathlib import Path

import pytest

from helpers import CHROMIUM, CHROMIUM_ARGS, HAVE_CHROMIUM, AppServer, open_form_page, open_page

pytest_plugins = ['nicegui.testing.user_plugin']

# The tests must import the installed package (with its built extension modules),
# never the bare source directory `lumvane/` of the repository. `pytest` with
# importlib mode leaves the repository root off sys.path; `python -m pytest` puts
# it there, so take it out again.
_REPO_ROOT = Path(__file__).resolve().parent.parent
sys.path[:] = [p for p in sys.path if Path(p or '.').resolve() != _REPO_ROOT]

BROWSER_FIXTURES = {'chromium', 'browser_page', 'class_chromium', 'class_browser_page'}


def pytest_collection_modifyitems(config: pytest.Config, items: list[pytest.Item]) -> None:
    skip = pytest.mark.skip(reason=f'browser test: no Chromium at {CHROMIUM} (install the Debian package "chromium")')
    for item in items:
        if BROWSER_FIXTURES.intersection(getattr(item, 'fixturenames', ())):
            item.add_marker(pytest.mark.browser)
        if not HAVE_CHROMIUM and item.get_closest_marker('browser'):
            item.add_marker(skip)


def _launch_chromium():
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
def chromium():
    """The headless system Chromium (a Playwright ``Browser``) for one test.

    Per test on purpose: while Playwright's sync API is active it marks its own
    event loop as running in the main thread, which would break every async test
    (``user`` fixture) that runs after it. Starting it takes about 0.6 s.
    Browser tests are therefore plain (sync) test functions.
    """
    yield from _launch_chromium()


@pytest.fixture(scope='class')
def class_chromium():
    """The headless system Chromium shared by the tests of one test class (a class holds only
    browser tests: pytest closes it before any test outside the class runs, see ``chromium``)."""
    yield from _launch_chromium()


def _new_page(browser):
    context = browser.new_context(viewport={'width': 1280, 'height': 800})
    page = context.new_page()
    page.set_default_timeout(15_000)
    try:
        yield page
    finally:
        context.close()


@pytest.fixture
def browser_page(chromium):
    """A fresh Playwright ``Page`` (1280x800) in its own browser context; ``app_page`` opens an app in it."""
    yield from _new_page(chromium)


@pytest.fixture
def class_browser_page(class_chromium):
    """``browser_page`` in the Chromium that the tests of the class share."""
    yield from _new_page(class_chromium)


@pytest.fixture(scope='module')
def module_serve_app(tmp_path_factory: pytest.TempPathFactory) -> Iterator[Callable[..., AppServer]]:
    """``module_serve_app(script, env=None)`` returns the ``AppServer`` (``.url``, ``.port``,
    ``.log_text()``) running the app script with that environment: started on first use, shared
    by the tests of the module and stopped at its end."""
    servers: dict[tuple, AppServer] = {}

    def serve(script: str | Path, env: dict[str, str] | None = None) -> AppServer:
        key = (str(script), tuple(sorted((env or {}).items())))
        if key not in servers:
            servers[key] = AppServer(script, env, workdir=tmp_path_factory.mktemp(Path(script).stem))
            servers[key].start()
        return servers[key]

    try:
        yield serve
    finally:
        for server in servers.values():
            server.stop()
            # shown by pytest only when the test failed
            print(f'--- output of {server.script.name} ({server.log_path}) ---\n{server.log_text()[-5000:]}')


@pytest.fixture
def app_page(browser_page, module_serve_app):
    """``app_page(script, path='/', env=None)`` opens ``path`` of the app script (served by
    ``module_serve_app``) in this test's fresh browser page and returns that Playwright page."""
    def open_app(script: str | Path, path: str = '/', env: dict[str, str] | None = None):
        return open_page(browser_page, module_serve_app(script, env).url + path)
    return open_app


@pytest.fixture
def page(user):
    """``await page(build)`` opens '/' with a new form handed to ``build`` and returns what
    ``build`` returns; ``await page()`` opens an empty page (see ``helpers.open_form_page``)."""
    return functools.partial(open_form_page, user)


@pytest.fixture
async def chart(page):
    """A new chart (``TChart``) on the form of an open page."""
    from lumvane.Lumvaneplot import TChart  # pylint: disable=import-outside-toplevel
    return await page(TChart)


@pytest.fixture
async def client(page, user):
    """An open empty page; tests enter it (``with client:``) to build elements."""
    await page()
    return user.client


class StyleCalls(list):
    """Every text handed to an element's style call, as (element, text), in order."""

    def of(self, element) -> list[str]:
        """The texts handed to the style call of ``element``, in order."""
        return [text for el, text in self if el is element]


@pytest.fixture
def style_calls(monkeypatch) -> StyleCalls:
    """Every text handed to an element's style call, as (element, text), in order
    (``style_calls.of(element)``: the texts of one element)."""
    from nicegui.style import Style  # pylint: disable=import-outside-toplevel

    calls = StyleCalls()
    original = Style.__call__

    def recording(self, add=None, *, remove=None, replace=None):
        if add is not None:
            calls.append((self.element, add))
        return original(self, add, remove=remove, replace=replace)

    monkeypatch.setattr(Style, '__call__', recording)
    return calls
