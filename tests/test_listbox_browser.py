"""List boxes changed by the program after display, in headless Chromium."""
from __future__ import annotations

from pathlib import Path

from helpers import wait_text

APP = Path(__file__).parent / 'apps' / 'listbox_app.py'

ROW_TEXTS = "sel => [...document.querySelectorAll(sel + ' .q-item')].map(r => r.textContent)"


def test_the_list_box_keeps_the_keyboard_when_strings_above_the_focused_row_go_or_come(app_page) -> None:
    page = app_page(APP)
    page.locator('.test-shrink .q-item', has_text='beta').click()
    # the click selected "beta", then the program deleted "alpha" above it
    wait_text(page, '.shrink-status', 'shrink: 0 beta of 3')
    page.wait_for_function(f"({ROW_TEXTS})('.test-shrink').join() === 'beta,gamma,delta'")
    assert page.evaluate("document.activeElement.closest('.q-item')?.textContent") == 'beta'
    page.keyboard.press('ArrowDown')
    wait_text(page, '.keys-status', 'keys: ArrowDown')
    # a string put above the focused row: the row and the keyboard stay
    page.keyboard.press('i')
    wait_text(page, '.keys-status', 'keys: ArrowDown i')
    page.wait_for_function(f"({ROW_TEXTS})('.test-shrink').join() === 'top,beta,gamma,delta'")
    assert page.evaluate("document.activeElement.closest('.q-item')?.textContent") == 'beta'
    page.keyboard.press('x')
    wait_text(page, '.keys-status', 'keys: ArrowDown i x')
    # the row that moved still selects itself at its new place
    page.locator('.test-shrink .q-item', has_text='gamma').click()
    wait_text(page, '.shrink-status', 'shrink: 2 gamma of 4')


def test_rows_follow_a_font_changed_after_display(app_page) -> None:
    page = app_page(APP)
    row = page.locator('.test-fonts .q-item', has_text='one')
    assert row.evaluate('el => getComputedStyle(el).fontSize') == '14px'
    page.locator('.font-button').click()
    wait_text(page, '.font-status', 'font: monospace')
    page.wait_for_function(
        "() => [...document.querySelectorAll('.test-fonts .q-item')].every(r => {"
        " const s = getComputedStyle(r); return s.fontSize === '22px' && s.fontFamily === 'monospace'; })")
    label = page.locator('.test-fonts .q-item .w-full', has_text='two')
    assert label.evaluate('el => getComputedStyle(el).fontSize') == '22px'


def test_rows_take_an_item_height_below_the_frameworks_least_height(app_page) -> None:
    page = app_page(APP)
    page.locator('.test-short .q-item', has_text='z').wait_for()
    heights = page.evaluate(
        "[...document.querySelectorAll('.test-short .q-item')].map(r => r.getBoundingClientRect().height)")
    assert heights == [24, 24, 24]
