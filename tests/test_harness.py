"""Checks of the test harness itself: the simulated client's JavaScript outbox and the browser fixtures."""
from pathlib import Path

from nicegui import ui
from nicegui.testing import User

from helpers import run_pending_tasks, sent_javascript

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


def test_browser_click_changes_label(app_page) -> None:
    page = app_page(APPS / 'harness_app.py')
    label = page.locator('#harness-label')
    assert label.text_content() == 'before'
    page.click('#harness-button')
    page.wait_for_function("document.getElementById('harness-label').textContent === 'after'")
    assert label.text_content() == 'after'
