"""What the user sees of the controls' font and boxes, measured in headless Chromium: the font
reaches the text inside the framework's fields and the grid's cells, a check box's caption stands
beside its box, and memos and string grids keep to the height they are given."""
from __future__ import annotations

from pathlib import Path

import pytest

APP = Path(__file__).parent / 'apps' / 'controls_look_app.py'

# where each control shows its text
TEXTS = {
    'edit': '.t-edit input',
    'memo': '.t-memo textarea',
    'combo': '.t-combo .q-field__native span',
    'date': '.t-date input',
    'time': '.t-time input',
    'grid header': '.t-grid th',
    'grid cell': '.t-grid td',
}

FONT_JS = '''sel => { const s = getComputedStyle(document.querySelector(sel));
                      return [s.fontFamily, s.fontSize, s.color]; }'''

BOX_JS = '''sel => { const r = document.querySelector(sel).getBoundingClientRect();
                     return {top: r.top, bottom: r.bottom, left: r.left, right: r.right, height: r.height}; }'''


def font_of(page, selector: str) -> list:
    return page.evaluate(FONT_JS, selector)


def box(page, selector: str) -> dict:
    return page.evaluate(BOX_JS, selector)


def test_font_reaches_the_text_of_fields_and_grid_cells(app_page) -> None:
    page = app_page(APP)
    assert {name: font_of(page, sel) for name, sel in TEXTS.items()} == {
        name: ['"Courier New"', '20px', 'rgb(255, 0, 0)'] for name in TEXTS}
    # a change after the page is shown reaches the text as well
    page.click('.t-restyle')
    page.wait_for_function("document.querySelector('.t-restyle').textContent.includes('Restyled')")
    page.wait_for_function(
        '''sels => sels.every(sel => { const s = getComputedStyle(document.querySelector(sel));
                                      return s.color === 'rgb(0, 0, 255)' && s.fontSize === '16px'; })''',
        arg=list(TEXTS.values()))
    # the field's own colour for its outline and label is left to the framework
    assert font_of(page, '.t-date .q-field__label')[2] != 'rgb(0, 0, 255)'


def test_check_box_caption_beside_its_box(app_page) -> None:
    page = app_page(APP, '/boxes')
    square, caption = box(page, '.t-box .q-checkbox__inner'), box(page, '.t-box .q-checkbox__label')
    assert caption['left'] >= square['right'] - 1  # to the right of the box
    assert caption['top'] < square['bottom'] and square['top'] < caption['bottom']  # on its line
    assert box(page, '.t-box-after')['top'] >= box(page, '.t-box')['bottom']
    # a click on the caption still ticks the box
    page.click('.t-box .q-checkbox__label')
    page.wait_for_function("document.querySelector('.t-box').getAttribute('aria-checked') === 'true'")


@pytest.mark.parametrize(('memo', 'height'), [('small', 90), ('tall', 300)])
def test_memo_typing_area_fills_its_height(app_page, memo, height) -> None:
    page = app_page(APP, '/boxes')
    outer, area = box(page, f'.t-{memo}'), box(page, f'.t-{memo} textarea')
    assert outer['height'] == pytest.approx(height, abs=1)
    assert area['top'] >= outer['top'] and area['bottom'] <= outer['bottom'] + 0.5
    assert area['height'] >= height - 10
    assert box(page, f'.t-{memo}-after')['top'] >= outer['bottom']


def test_small_memo_scrolls_its_lines_inside(app_page) -> None:
    page = app_page(APP, '/boxes')
    area = page.locator('.t-small textarea')
    assert area.evaluate('el => el.scrollHeight > el.clientHeight')
    area.click()
    page.keyboard.press('Control+End')
    page.wait_for_function("document.querySelector('.t-small textarea').scrollTop > 0")
    assert box(page, '.t-small textarea')['bottom'] <= box(page, '.t-small')['bottom'] + 0.5


def test_memo_in_a_layout_fills_the_height_it_gets(app_page) -> None:
    page = app_page(APP, '/laid')
    column, outer, area = box(page, '.t-column'), box(page, '.t-laid'), box(page, '.t-laid textarea')
    assert outer['height'] > 100  # the column's height less its two labels
    assert outer['top'] >= column['top'] and outer['bottom'] <= column['bottom'] + 0.5
    assert area['top'] >= outer['top'] and area['bottom'] <= outer['bottom'] + 0.5
    assert area['height'] >= outer['height'] - 10


def test_string_grid_keeps_its_rows_within_its_height(app_page) -> None:
    page = app_page(APP, '/laid')
    grid = box(page, '.t-grid')
    assert grid['height'] == pytest.approx(200, abs=1)
    assert box(page, '.t-grid-after')['top'] >= grid['bottom']
    rows = page.locator('.t-grid .q-table__middle')
    assert box(page, '.t-grid .q-table__middle')['bottom'] <= grid['bottom'] + 0.5
    assert rows.evaluate('el => el.scrollHeight > el.clientHeight')
    # the wheel scrolls the rows within the grid, down to the last one
    page.mouse.move((grid['left'] + grid['right']) / 2, (grid['top'] + grid['bottom']) / 2)
    page.mouse.wheel(0, 3000)
    page.wait_for_function(
        "() => { const el = document.querySelector('.t-grid .q-table__middle');"
        " return el.scrollTop + el.clientHeight >= el.scrollHeight - 1; }")
    last = page.locator('.t-grid tbody tr').last
    assert last.text_content() == '29row 29'
    last_box = last.bounding_box()
    assert grid['top'] <= last_box['y'] and last_box['y'] + last_box['height'] <= grid['bottom'] + 0.5



LINE_JS = '''sel => { const s = getComputedStyle(document.querySelector(sel));
                      return [parseFloat(s.lineHeight), parseFloat(s.fontSize)]; }'''


@pytest.mark.parametrize(('path', 'memo', 'font_size', 'line_height'), [
    ('/', '.t-memo textarea', 20, 25),        # a large font gets lines that do not overlap
    ('/boxes', '.t-small textarea', 14, 18),  # the framework's own font keeps its line height
])
def test_memo_line_height_follows_its_font(app_page, path, memo, font_size, line_height) -> None:
    page = app_page(APP, path)
    assert page.evaluate(LINE_JS, memo) == [line_height, font_size]
