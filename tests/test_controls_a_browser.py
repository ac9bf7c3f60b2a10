"""Label, button, edit, memo, check box and radio buttons in the headless browser: clicks, typing,
a disabled button, a radio group and new captions."""
from __future__ import annotations

from pathlib import Path

from helpers import wait_text

APP = Path(__file__).parent / 'apps' / 'controls_a_app.py'


def test_button_click_reaches_on_click(app_page) -> None:
    page = app_page(APP)
    assert page.text_content('.t-status') == 'idle'
    page.click('.t-press')
    wait_text(page, '.t-status', 'pressed 1')
    page.click('.t-press')
    wait_text(page, '.t-status', 'pressed 2')


def test_typing_into_edit_fires_change(app_page) -> None:
    page = app_page(APP)
    field = page.locator('.t-edit input')
    field.click()
    field.press_sequentially('hello')
    field.press('Tab')  # leaving the field ends the edit: the browser's change event
    wait_text(page, '.t-edit-echo', 'edit: hello')


def test_typing_into_memo_keeps_lines(app_page) -> None:
    page = app_page(APP)
    area = page.locator('.t-memo textarea')
    area.click()
    area.press_sequentially('one')
    area.press('Enter')
    area.press_sequentially('two')
    wait_text(page, '.t-memo-echo', '2 lines: one|two')
    # adding a line keeps what was typed
    page.click('.t-add-line')
    wait_text(page, '.t-memo-echo', '3 lines: one|two|added')
    page.wait_for_function("document.querySelector('.t-memo textarea').value === 'one\\ntwo\\nadded'")


def test_disabled_button_refuses_the_click(app_page) -> None:
    page = app_page(APP)
    off = page.locator('.t-off')
    styles = off.evaluate('el => [getComputedStyle(el).pointerEvents, getComputedStyle(el).opacity]')
    assert styles == ['none', '0.6']
    off.click(force=True)  # the pointer passes through a disabled button
    # a click that still reaches the element (sent by a script) is refused by the server
    off.evaluate('el => el.click()')
    # events are handled in order: once the next click has been answered, the refused ones are done
    page.click('.t-press')
    wait_text(page, '.t-status', 'pressed 1')
    assert page.text_content('.t-off-echo') == 'off untouched'


def test_check_box_click_fires_change_and_click(app_page) -> None:
    page = app_page(APP)
    page.click('.t-box')
    wait_text(page, '.t-box-echo', 'change True, click')
    assert page.get_attribute('.t-box', 'aria-checked') == 'true'


RADIO_STATES = "() => [...document.querySelectorAll('.t-group .q-radio')].map(r => r.getAttribute('aria-checked'))"
RADIO_LABELS = "() => [...document.querySelectorAll('.t-group .q-radio')].map(r => r.textContent.trim())"


def test_radio_group_and_new_captions(app_page) -> None:
    page = app_page(APP)
    page.click('.t-group .q-radio >> text=Alpha')
    wait_text(page, '.t-radio-echo', 'checked: Alpha')
    page.click('.t-group .q-radio >> text=Beta')  # picking Beta unchecks Alpha
    wait_text(page, '.t-radio-echo', 'checked: Beta')
    page.wait_for_function(f'({RADIO_STATES})().join() === "false,true,false"')
    # new captions reach the browser, of the unchecked radio buttons as of the checked one
    page.click('.t-rename')
    wait_text(page, '.t-radio-echo', 'renamed: Beta 2')
    page.wait_for_function(f'({RADIO_LABELS})().join() === "Alpha 2,Beta 2,Gamma 2"')
    assert page.evaluate(RADIO_STATES) == ['false', 'true', 'false']
