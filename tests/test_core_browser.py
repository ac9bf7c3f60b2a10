"""The core in a real browser: the demo's basics page and mouse and key events of a component."""
from __future__ import annotations

from pathlib import Path

from helpers import wait_text


ROOT = Path(__file__).resolve().parent.parent
DEMO = ROOT / 'examples' / 'demo.py'
EVENTS_APP = Path(__file__).parent / 'apps' / 'core_events_app.py'


def test_page_carries_the_style_sheet_and_the_form(app_page):
    page = app_page(DEMO)
    head_styles = page.eval_on_selector_all('head style', 'els => els.map(e => e.textContent)')
    sheets = [text for text in head_styles if '.mirk-panel-resizable' in text]
    assert len(sheets) == 1
    assert '@keyframes bounceIn' in sheets[0]
    assert page.evaluate('''() => {
        const el = document.createElement('div');
        el.className = 'fade-in';
        document.body.appendChild(el);
        return getComputedStyle(el).animationName;
    }''') == 'fadeIn'
    root = page.locator('.mirk-form')
    assert root.count() == 1
    assert root.evaluate('el => getComputedStyle(el).flexDirection') == 'column'


def test_button_click_changes_the_label(app_page):
    page = app_page(DEMO)
    label = page.locator('#basics-label')
    assert label.text_content() == 'Hello from lumvane'
    page.click('#basics-button')
    wait_text(page, '#basics-label', 'Clicked 1 time(s)')
    assert label.evaluate('el => getComputedStyle(el).color') == 'rgb(0, 100, 0)'


def test_timer_ticks(app_page):
    page = app_page(DEMO)
    page.wait_for_function(
        "parseInt(document.getElementById('basics-ticks').textContent.split(': ')[1]) >= 2", timeout=10_000)


def test_caption_changes_the_document_title(app_page):
    page = app_page(DEMO)
    page.click('#basics-title-button')
    page.wait_for_function("document.title === 'Lumvane basics (0 clicks)'")


def test_mouse_position_and_key_reach_the_handlers(app_page):
    page = app_page(EVENTS_APP)
    box = page.locator('#pad').bounding_box()
    x, y = int(box['x'] + 37), int(box['y'] + 21)
    page.mouse.move(x, y)
    page.wait_for_function("document.getElementById('report').textContent.startsWith('move')")
    assert page.locator('#report').text_content() == f'move {x} {y} mbLeft []'
    page.keyboard.down('Shift')
    page.mouse.move(x + 5, y + 3)
    page.wait_for_function(f"document.getElementById('report').textContent.startsWith('move {x + 5}')")
    assert page.locator('#report').text_content() == f'move {x + 5} {y + 3} mbLeft [\'ssShift\']'
    page.keyboard.up('Shift')
    page.mouse.down(button='left')
    wait_text(page, '#report', 'down Pad')
    page.mouse.up()
    page.locator('#pad').focus()
    page.keyboard.press('Control+k')
    wait_text(page, '#report', "key k KeyK ['ssCtrl']")


def test_navigation_links_every_section(app_page):
    page = app_page(DEMO)
    links = page.eval_on_selector_all('#demo-nav a', 'els => els.map(e => e.getAttribute("href"))')
    assert links[0] == '/' and len(links) == len(set(links)) >= 2
    for link in links[1:]:
        app_page(DEMO, link)
        assert page.locator('.mirk-form').count() == 1
        assert page.locator('.mirk-form > *').count() > 0
