"""The core in a real browser: the demo's basics page and mouse and key events of a component."""
from __future__ import annotations

from pathlib import Path

import pytest

from helpers import open_page

ROOT = Path(__file__).resolve().parent.parent
DEMO = ROOT / 'examples' / 'demo.py'
EVENTS_APP = Path(__file__).parent / 'apps' / 'core_events_app.py'


@pytest.fixture(scope='module')
def demo(module_serve_app):
    return module_serve_app(DEMO)


@pytest.fixture(scope='module')
def events_app(module_serve_app):
    return module_serve_app(EVENTS_APP)


def test_page_carries_the_style_sheet_and_the_form(demo, browser_page):
    open_page(browser_page, demo.url + '/')
    head_styles = browser_page.eval_on_selector_all('head style', 'els => els.map(e => e.textContent)')
    sheets = [text for text in head_styles if '.mirk-panel-resizable' in text]
    assert len(sheets) == 1
    assert '@keyframes bounceIn' in sheets[0]
    assert browser_page.evaluate('''() => {
        const el = document.createElement('div');
        el.className = 'fade-in';
        document.body.appendChild(el);
        return getComputedStyle(el).animationName;
    }''') == 'fadeIn'
    root = browser_page.locator('.mirk-form')
    assert root.count() == 1
    assert root.evaluate('el => getComputedStyle(el).flexDirection') == 'column'


def test_button_click_changes_the_label(demo, browser_page):
    open_page(browser_page, demo.url + '/')
    label = browser_page.locator('#basics-label')
    assert label.text_content() == 'Hello from lumvane'
    browser_page.click('#basics-button')
    browser_page.wait_for_function("document.getElementById('basics-label').textContent === 'Clicked 1 time(s)'")
    assert label.evaluate('el => getComputedStyle(el).color') == 'rgb(0, 100, 0)'


def test_timer_ticks(demo, browser_page):
    open_page(browser_page, demo.url + '/')
    browser_page.wait_for_function(
        "parseInt(document.getElementById('basics-ticks').textContent.split(': ')[1]) >= 2", timeout=10_000)


def test_caption_changes_the_document_title(demo, browser_page):
    open_page(browser_page, demo.url + '/')
    browser_page.click('#basics-title-button')
    browser_page.wait_for_function("document.title === 'Lumvane basics (0 clicks)'")


def test_mouse_position_and_key_reach_the_handlers(events_app, browser_page):
    open_page(browser_page, events_app.url + '/')
    box = browser_page.locator('#pad').bounding_box()
    x, y = int(box['x'] + 37), int(box['y'] + 21)
    browser_page.mouse.move(x, y)
    browser_page.wait_for_function("document.getElementById('report').textContent.startsWith('move')")
    assert browser_page.locator('#report').text_content() == f'move {x} {y} mbLeft []'
    browser_page.keyboard.down('Shift')
    browser_page.mouse.move(x + 5, y + 3)
    browser_page.wait_for_function(f"document.getElementById('report').textContent.startsWith('move {x + 5}')")
    assert browser_page.locator('#report').text_content() == f'move {x + 5} {y + 3} mbLeft [\'ssShift\']'
    browser_page.keyboard.up('Shift')
    browser_page.mouse.down(button='left')
    browser_page.wait_for_function("document.getElementById('report').textContent === 'down Pad'")
    browser_page.mouse.up()
    browser_page.locator('#pad').focus()
    browser_page.keyboard.press('Control+k')
    browser_page.wait_for_function('''document.getElementById('report').textContent === "key k KeyK ['ssCtrl']"''')


def test_navigation_links_every_section(demo, browser_page):
    open_page(browser_page, demo.url + '/')
    links = browser_page.eval_on_selector_all('#demo-nav a', 'els => els.map(e => e.getAttribute("href"))')
    assert links[0] == '/' and len(links) == len(set(links)) >= 2
    for link in links[1:]:
        open_page(browser_page, demo.url + link)
        assert browser_page.locator('.mirk-form').count() == 1
        assert browser_page.locator('.mirk-form > *').count() > 0
