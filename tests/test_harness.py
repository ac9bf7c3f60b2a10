"""Checks of the test harness itself: the simulated client's JavaScript outbox, the fresh
interpreter and the browser fixtures."""
import os
from pathlib import Path

from nicegui import ui
from nicegui.testing import User

from helpers import run_pending_tasks, run_python, sent_javascript, wait_text
import lumvane.Lumvanemirk as core

APPS = Path(__file__).parent / 'apps'


async def test_sent_javascript_lists_snippets_in_order(user: User) -> None:
    @ui.page('/')
    def index() -> None:
        ui.run_javascript('console.log("built")')
        ui.button('Title', on_click=lambda: ui.run_javascript('document.title = "x"'))

    await user.open('/')
    assert sent_javascript(user) == ['console.log("built")']
    user.find('Title').click()
    user.find('Title').click()
    await run_pending_tasks()
    assert sent_javascript(user) == ['console.log("built")', 'document.title = "x"', 'document.title = "x"']
    assert sent_javascript(user.client) == sent_javascript(user)


def test_a_fresh_interpreter_imports_the_package_under_test(monkeypatch) -> None:
    # the developer build's PYTHONPATH is relative to where the tests were started
    entries = os.environ.get('PYTHONPATH', '').split(os.pathsep)
    monkeypatch.setenv('PYTHONPATH', os.pathsep.join(os.path.relpath(e) if e else e for e in entries))
    output = run_python('''
        import lumvane.Lumvanemirk as core
        print(core.__file__)
    ''')
    assert output.strip() == core.__file__


def test_browser_click_changes_label(app_page) -> None:
    page = app_page(APPS / 'harness_app.py')
    label = page.locator('#harness-label')
    assert label.text_content() == 'before'
    page.click('#harness-button')
    wait_text(page, '#harness-label', 'after')
    assert label.text_content() == 'after'
