"""The core in a real browser: the demo's basics page and mouse and key events of a component."""
from __future__ import annotations

from pathlib import Path

import pytest

from helpers import server_state, settled_server_state, wait_text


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


# ---- handlers assigned after the page is shown ------------------------------------------------

LATE_APP = Path(__file__).parent / 'apps' / 'late_handlers_app.py'


def console_warnings(page) -> list[str]:
    """The page's console warnings and errors from now on (a list that fills as they come)."""
    found: list[str] = []
    page.on('console', lambda m: found.append(f'{m.type}: {m.text}') if m.type in ('warning', 'error') else None)
    page.on('pageerror', lambda e: found.append(f'page error: {e}'))
    return found


@pytest.mark.parametrize('target, clicked, name', [
    ('button', '[data-testid=button]', 'button'),
    ('rows', '[data-testid=rows] .q-item >> nth=1', 'rows'),  # a list box row
])
def test_keys_reach_a_key_handler_that_a_click_assigned(app_page, target, clicked, name):
    page = app_page(LATE_APP)
    warnings = console_warnings(page)
    page.click(clicked)
    wait_text(page, '[data-testid=status]', name)  # the update that gives the handler has arrived
    # the element kept the focus the click gave it
    assert page.evaluate(f'!!document.activeElement.closest("[data-testid={target}]")')
    page.keyboard.type('abc')
    state = settled_server_state(page, lambda s: s['keys'][name] == ['a', 'b', 'c'])
    assert state['keys'][name] == ['a', 'b', 'c']
    assert warnings == []


def test_typing_into_an_edit_goes_on_while_its_panel_gets_a_key_handler(app_page):
    page = app_page(LATE_APP)
    warnings = console_warnings(page)
    field = page.locator('input[data-testid=edit], [data-testid=edit] input')
    field.click()
    # the panel's first key down gives it onKeyUp while the user goes on typing
    page.keyboard.type('hello world', delay=40)
    assert field.input_value() == 'hello world'
    assert field.evaluate('el => el === document.activeElement')
    state = settled_server_state(page, lambda s: s['edit'] == 'hello world')
    assert state['edit'] == 'hello world'
    heard = ''.join(state['keys']['panel'])
    assert heard and 'hello world'.endswith(heard)  # the key releases since the handler came
    assert warnings == []


def test_a_scrolled_list_box_stays_scrolled_when_a_click_gives_it_a_mouse_handler(app_page):
    page = app_page(LATE_APP)
    warnings = console_warnings(page)
    row = page.locator('[data-testid=long] .q-item').nth(25)
    row.scroll_into_view_if_needed()
    scroller = page.locator('[data-testid=long] .q-scrollarea__container')
    top = scroller.evaluate('el => el.scrollTop')
    assert top > 0
    row.click()
    wait_text(page, '[data-testid=status]', 'long')  # the update that gives the handler has arrived
    assert scroller.evaluate('el => el.scrollTop') == top
    page.mouse.move(5, 5)
    row.hover()
    state = settled_server_state(page, lambda s: s['moves'] > 0)
    assert state['moves'] > 0
    assert scroller.evaluate('el => el.scrollTop') == top
    assert warnings == []


def test_a_panel_whose_press_gives_it_a_mouse_handler_drags_the_first_time(app_page):
    page = app_page(LATE_APP)
    warnings = console_warnings(page)
    panel = page.locator('[data-testid=dragged]')
    for attempt in range(4):
        box = panel.bounding_box()
        start = server_state(page)['dragged']
        x, y = box['x'] + 40, box['y'] + 30
        page.mouse.move(x, y)
        page.mouse.down()  # the press gives the panel onMouseMove
        page.mouse.move(x + 30, y + 20, steps=8)
        page.mouse.move(x + 60 - 20 * (attempt % 2) * 4, y + 40, steps=8)
        page.mouse.up()
        state = settled_server_state(page, lambda s, start=start: s['dragged'] != start)
        assert state['dragged'] != start, f'drag {attempt + 1} was lost'
        wait_text(page, '[data-testid=status]', 'dragged')
        page.get_by_role('button', name='Forget').click()
        wait_text(page, '[data-testid=status]', 'forgot')
    assert warnings == []
