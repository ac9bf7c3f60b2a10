"""Panels, layouts and the grid in headless Chromium: dragging, resizing, flex sizes and grid cells."""
from __future__ import annotations

from pathlib import Path

import pytest

from helpers import drag_corner, server_state, settled_server_state

APP = Path(__file__).parent / 'apps' / 'panels_app.py'


def box(page, test_id: str) -> dict:
    return page.locator(f'[data-testid={test_id}]').bounding_box()


def test_dragging_a_panel_moves_it_and_the_server_learns_its_place(app_page) -> None:
    page = app_page(APP)
    board, start = box(page, 'board'), box(page, 'mover')
    assert server_state(page)['mover'] == [40, 40, 200, 120]
    page.mouse.move(start['x'] + 100, start['y'] + 30)
    page.mouse.down()
    drop_x, drop_y = start['x'] + 310, start['y'] + 125
    page.mouse.move(start['x'] + 200, start['y'] + 80, steps=8)
    page.mouse.move(drop_x, drop_y, steps=8)
    page.mouse.up()
    # the point grabbed (100, 30) stays under the pointer; Left and Top count from the board's
    # padding box (inside its 1 px border), where the panel is positioned
    left, top = drop_x - board['x'] - 1 - 100, drop_y - board['y'] - 1 - 30
    page.wait_for_function(f'document.querySelector("[data-testid=mover]").style.left !== "40px"')
    state = server_state(page)
    assert state['mover'] == [pytest.approx(left, abs=0.01), pytest.approx(top, abs=0.01), 200, 120]
    # the release that ended the drag reached onMouseKeyUp, which saw the new place
    assert state['dropped'] == [state['mover'] + [pytest.approx(drop_x, abs=1), pytest.approx(drop_y, abs=1)]]
    moved = box(page, 'mover')
    assert (moved['x'], moved['y']) == (pytest.approx(drop_x - 100), pytest.approx(drop_y - 30))


# A drag of the panel, grabbed 10 px right of and 12 px below its top left corner, that ends with
# the pointer at (x, y) (or a drag end alone, without its start); returns where it should land
# in its offset parent.
DISPATCH_DRAG = """([testId, x, y, started]) => {
    const el = document.querySelector(`[data-testid=${testId}]`);
    const r = el.getBoundingClientRect();
    if (started) el.dispatchEvent(new DragEvent('dragstart', {bubbles: true, clientX: r.left + 10, clientY: r.top + 12}));
    el.dispatchEvent(new DragEvent('dragend', {bubbles: true, clientX: x, clientY: y}));
    const rect = el.offsetParent.getBoundingClientRect();
    return [x - rect.left - el.offsetParent.clientLeft - 10, y - rect.top - el.offsetParent.clientTop - 12];
}"""


def test_drag_end_without_pointer_position_or_on_a_static_panel_sends_nothing(app_page) -> None:
    page = app_page(APP)
    before = server_state(page)
    page.evaluate(DISPATCH_DRAG, ['mover', 0, 300, True])  # no pointer position: ignored
    page.evaluate(DISPATCH_DRAG, ['board', 300, 300, True])  # the board was never made draggable
    page.evaluate(DISPATCH_DRAG, ['mover', 400, 300, False])  # a drag end without its start
    # a drag that does arrive, on the same connection after the others
    left, top = page.evaluate(DISPATCH_DRAG, ['drifter', 650, 150, True])
    page.wait_for_function(f'document.querySelector("[data-testid=drifter]").style.left === "{left:g}px"')
    after = server_state(page)
    assert after['drifter'] == [pytest.approx(left), pytest.approx(top), 120, 60]
    assert after['drifter'] != before['drifter']
    assert after['board'] == before['board'] == [0, 0, 900, 420]
    assert after['mover'] == before['mover']


def test_resizing_a_panel_and_releasing_the_mouse_updates_its_size(app_page) -> None:
    page = app_page(APP)
    start = box(page, 'sizer')
    assert page.evaluate('getComputedStyle(document.querySelector("[data-testid=sizer]")).resize') == 'both'
    drag_corner(page, start, (70, 45))
    page.wait_for_function('document.querySelector("[data-testid=sizer]").offsetWidth > 200')
    width, height = page.evaluate(
        '(() => { const el = document.querySelector("[data-testid=sizer]"); return [el.offsetWidth, el.offsetHeight]; })()')
    assert (width, height) != (160, 100)
    # the browser sets the inline size itself; the server asks for it after the release
    expected = [500, 200, width, height]
    state = settled_server_state(page, lambda state: state['sizer'] == expected and state['released'])
    assert state['sizer'] == expected
    assert state['released'] == [expected]  # the release's onMouseKeyUp saw the new size
    page.wait_for_function(
        f'document.querySelector("[data-testid=sizer]").style.width === "{width}px" && '
        f'document.querySelector("[data-testid=sizer]").style.height === "{height}px"')


def test_layout_children_get_their_flex_sizes(app_page) -> None:
    page = app_page(APP)
    fixed, a, b = (box(page, t) for t in ('h-fixed', 'h-a', 'h-b'))
    assert (fixed['width'], a['width'], b['width']) == (120, 240, 240)  # a row of 600 px
    assert fixed['y'] == a['y'] == b['y'] and fixed['x'] < a['x'] < b['x']
    assert fixed['height'] == a['height'] == 60
    fixed, a, b = (box(page, t) for t in ('v-fixed', 'v-a', 'v-b'))
    assert (fixed['height'], a['height'], b['height']) == (40, 130, 130)  # a column of 300 px
    assert fixed['x'] == a['x'] == b['x'] and fixed['y'] < a['y'] < b['y']
    assert fixed['width'] == a['width'] == 200


def test_grid_cells_lay_out_in_rows_and_columns(app_page) -> None:
    page = app_page(APP)
    cells = page.evaluate(
        '[...document.querySelector("[data-testid=grid]").children].map(c => {'
        ' const r = c.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })')
    assert len(cells) == 6
    xs = sorted({round(c[0]) for c in cells})
    ys = sorted({round(c[1]) for c in cells})
    assert len(xs) == 3 and len(ys) == 2
    # reading order: row by row, column by column, equal sizes with the 2 px gap
    assert [(round(c[0]), round(c[1])) for c in cells] == [(x, y) for y in ys for x in xs]
    assert [c[2:] for c in cells] == [[pytest.approx((600 - 2 * 2) / 3, abs=0.1), pytest.approx((200 - 2) / 2)]] * 6
    last = cells[-1]
    in_cell = box(page, 'in-cell')
    assert last[0] <= in_cell['x'] and in_cell['x'] + in_cell['width'] <= last[0] + last[2] + 0.01
    assert last[1] <= in_cell['y'] and in_cell['y'] + in_cell['height'] <= last[1] + last[3] + 0.01
    assert in_cell['width'] > 100
