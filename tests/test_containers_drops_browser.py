"""In headless Chromium: where dropped panels land (on a form, inside another panel, nested
draggable panels), a panel resized without dragging, and an image's fit and same-source reload."""
from __future__ import annotations

from pathlib import Path

import pytest

from helpers import drag_corner, server_state

APP = Path(__file__).parent / 'apps' / 'drops_app.py'

# The panel's place on screen and the padding box of the box it is positioned in (its offset parent).
PLACE = """(testId) => {
    const el = document.querySelector(`[data-testid=${testId}]`);
    const r = el.getBoundingClientRect(), p = el.offsetParent, pr = p.getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height,
            boxX: pr.left + p.clientLeft, boxY: pr.top + p.clientTop};
}"""


def drag(page, test_id: str, grab: tuple[float, float], by: tuple[float, float]) -> tuple[float, float]:
    """Drags the panel from `grab` (relative to its top left corner) by `by`; returns the drop point."""
    start = page.evaluate(PLACE, test_id)
    x, y = start['x'] + grab[0], start['y'] + grab[1]
    page.mouse.move(x, y)
    page.mouse.down()
    page.mouse.move(x + by[0] / 2, y + by[1] / 2, steps=8)
    page.mouse.move(x + by[0], y + by[1], steps=8)
    page.mouse.up()
    return x + by[0], y + by[1]


def wait_for_left(page, test_id: str, old: str) -> None:
    page.wait_for_function(
        f'document.querySelector("[data-testid={test_id}]").style.left !== "{old}"', timeout=10_000)


@pytest.mark.parametrize('test_id, grab, by', [
    ('solo', (40, 30), (230, 110)),  # on a form: the offset parent is the page, not the form's padded column
    ('inner', (60, 30), (190, 120)),  # inside a bordered panel that is draggable itself
])
def test_a_dropped_panel_lands_where_the_pointer_put_it(app_page, test_id, grab, by) -> None:
    page = app_page(APP)
    outer_before = page.evaluate(PLACE, 'outer')
    before = server_state(page)
    drop_x, drop_y = drag(page, test_id, grab, by)
    wait_for_left(page, test_id, f'{before[test_id][0]}px')
    after = server_state(page)
    place = page.evaluate(PLACE, test_id)
    # the pointer is the panel's horizontal centre, 20 px below its top edge
    assert (place['x'], place['y']) == (pytest.approx(drop_x - place['width'] / 2, abs=1),
                                        pytest.approx(drop_y - 20, abs=1))
    # Left and Top are that place in the box the panel is positioned in
    left, top, width, height = after[test_id]
    assert (left, top) == (pytest.approx(place['x'] - place['boxX'], abs=1),
                           pytest.approx(place['y'] - place['boxY'], abs=1))
    assert (width, height) == tuple(before[test_id][2:])
    # only the dragged panel moved
    assert {name: v for name, v in after.items() if name != test_id} == \
        {name: v for name, v in before.items() if name != test_id}
    outer_after = page.evaluate(PLACE, 'outer')
    assert (outer_after['x'], outer_after['y']) == (outer_before['x'], outer_before['y'])


def test_a_sizeable_panel_keeps_the_size_the_user_gave_it(app_page) -> None:
    page = app_page(APP)
    start = page.evaluate(PLACE, 'resizer')
    assert page.evaluate('getComputedStyle(document.querySelector("[data-testid=resizer]")).resize') == 'both'
    drag_corner(page, start, (60, 40))
    page.wait_for_function('document.querySelector("[data-testid=resizer]").style.width !== "160px"')
    width, height = page.evaluate(
        '(() => { const el = document.querySelector("[data-testid=resizer]"); return [el.offsetWidth, el.offsetHeight]; })()')
    assert width > 200 and height > 120
    assert server_state(page)['resizer'] == [700, 60, width, height]
    # a restyle for another property keeps the new size
    page.get_by_role('button', name='Restyle').click()
    page.wait_for_function('document.querySelector("[data-testid=resizer]").style.opacity === "0.9"')
    assert page.evaluate(PLACE, 'resizer')['width'] == width


IMAGE = """() => {
    const root = document.querySelector('[data-testid=image]');
    const img = root && root.querySelector('img[src*="slide-red"]');
    const spinner = root && root.querySelector('.q-spinner');
    return img && {fit: getComputedStyle(img).objectFit, complete: img.complete,
                   spinner: !!spinner && getComputedStyle(spinner).display !== 'none',
                   finished: Number(document.querySelector('[data-testid=finished]').textContent)};
}"""


def test_image_stretch_reaches_the_picture(app_page) -> None:
    page = app_page(APP, '/image')
    page.wait_for_function(f'(({IMAGE})() || {{}}).finished === 1')
    assert page.evaluate(IMAGE)['fit'] == 'contain'
    page.get_by_role('button', name='Stretch').click()
    page.wait_for_function(f'(({IMAGE})() || {{}}).fit === "fill"')


def test_loading_the_shown_source_again_ends_its_loading_state(app_page) -> None:
    page = app_page(APP, '/image')
    page.wait_for_function(f'(({IMAGE})() || {{}}).finished === 1')
    assert page.evaluate(IMAGE)['spinner'] is False
    for count in (2, 3):
        page.get_by_role('button', name='Reload').click()
        page.wait_for_function(f'(({IMAGE})() || {{}}).finished === {count}')
        page.wait_for_function(f'(({IMAGE})() || {{}}).spinner === false')
