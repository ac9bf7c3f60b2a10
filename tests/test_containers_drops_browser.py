"""In headless Chromium: where dropped panels land (on a form, inside another panel, nested
draggable panels, inside a scrolled panel, with an HTML id of the application's), drags that
start in controls using the mouse themselves, panels resized from their corner, and an image's
fit and same-source reload."""
from __future__ import annotations

from pathlib import Path

import pytest

from helpers import drag_corner, server_state, settled_server_state

APP = Path(__file__).parent / 'apps' / 'drops_app.py'

# The panel's place on screen, and the padding box of the box it is positioned in (its offset
# parent) with that box's scrolling.
PLACE = """(testId) => {
    const el = document.querySelector(`[data-testid=${testId}]`);
    const r = el.getBoundingClientRect(), p = el.offsetParent, pr = p.getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height,
            boxX: pr.left + p.clientLeft, boxY: pr.top + p.clientTop,
            scrollX: p === document.body ? 0 : p.scrollLeft, scrollY: p === document.body ? 0 : p.scrollTop};
}"""


def mouse_drag(page, x: float, y: float, by: tuple[float, float]) -> tuple[float, float]:
    """Presses the left button at (x, y), moves the pointer by `by` and releases it there; returns
    the release point."""
    page.mouse.move(x, y)
    page.mouse.down()
    page.mouse.move(x + by[0] / 2, y + by[1] / 2, steps=8)
    page.mouse.move(x + by[0], y + by[1], steps=8)
    page.mouse.up()
    return x + by[0], y + by[1]


def drag(page, test_id: str, grab: tuple[float, float], by: tuple[float, float]) -> tuple[float, float]:
    """Drags the panel from `grab` (relative to its top left corner) by `by`; returns the drop point."""
    start = page.evaluate(PLACE, test_id)
    return mouse_drag(page, start['x'] + grab[0], start['y'] + grab[1], by)


def wait_for_left(page, test_id: str, old: str) -> None:
    page.wait_for_function(
        f'document.querySelector("[data-testid={test_id}]").style.left !== "{old}"', timeout=10_000)


@pytest.mark.parametrize('test_id, grab, by', [
    # on a form: the offset parent is the page, not the form's padded column
    ('solo', (40, 30), (230, 110)),
    ('solo', (4, 5), (-150, 260)),  # near the top left corner
    ('solo', (155, 86), (310, 190)),  # near the bottom right corner
    ('solo', (80, 20), (120, 75)),  # the horizontal centre, 20 px below the top edge
    ('inner', (60, 30), (190, 120)),  # inside a bordered panel that is draggable itself
    ('inner', (146, 6), (95, 140)),
    ('deep', (20, 20), (130, 30)),  # inside a scrolled panel
    ('notes', (40, 30), (-250, 60)),  # with an HTML id of the application's
])
def test_a_dropped_panel_lands_where_the_pointer_put_it(app_page, test_id, grab, by) -> None:
    page = app_page(APP)
    page.evaluate('document.querySelector("[data-testid=scroller]").scrollTop = 150')
    outer_before = page.evaluate(PLACE, 'outer')
    before = server_state(page)
    drop_x, drop_y = drag(page, test_id, grab, by)
    wait_for_left(page, test_id, f'{before[test_id][0]}px')
    after = server_state(page)
    place = page.evaluate(PLACE, test_id)
    # the point the user grabbed stays under the pointer
    assert (place['x'], place['y']) == (pytest.approx(drop_x - grab[0], abs=1),
                                        pytest.approx(drop_y - grab[1], abs=1))
    # Left and Top are that place in the box the panel is positioned in
    left, top, width, height = after[test_id]
    assert (left, top) == (pytest.approx(place['x'] - place['boxX'] + place['scrollX'], abs=1),
                           pytest.approx(place['y'] - place['boxY'] + place['scrollY'], abs=1))
    assert (width, height) == tuple(before[test_id][2:])
    # only the dragged panel moved
    assert {name: v for name, v in after.items() if name != test_id} == \
        {name: v for name, v in before.items() if name != test_id}
    outer_after = page.evaluate(PLACE, 'outer')
    assert (outer_after['x'], outer_after['y']) == (outer_before['x'], outer_before['y'])


# Where a drag in each control starts: a point inside the control (relative to its top left
# corner), and what the control did with the gesture.
CONTROL = """(testId) => {
    const el = document.querySelector(`[data-testid=${testId}]`);
    const field = el.matches('input, textarea') ? el : el.querySelector('input, textarea');
    const slider = el.closest('.q-slider') || el.querySelector('.q-slider');
    const r = el.getBoundingClientRect(), cs = getComputedStyle(el);
    return {x: r.left, y: r.top, width: r.width, height: r.height,
            firstLine: el.matches('textarea') ? parseFloat(cs.paddingTop) + parseFloat(cs.lineHeight) / 2 : r.height / 2,
            selected: field ? field.value.substring(field.selectionStart, field.selectionEnd) : null,
            slider: slider ? Number(slider.getAttribute('aria-valuenow')) : null};
}"""


@pytest.mark.parametrize('test_id, start, by', [
    # where the drag starts, as shares of the control's width and height (None: on the first line)
    ('edit', (0.02, None), (150, 4)),  # from the start of the text into it
    ('memo', (0.02, None), (150, 2)),
    ('slider', (0.5, 0.5), (120, 0)),  # from the thumb (at the middle) to the right
    ('list', (0.2, 0.3), (60, 60)),
    ('grid', (0.1, 0.7), (120, 20)),
])
def test_a_drag_that_starts_in_a_control_stays_with_it(app_page, test_id, start, by) -> None:
    page = app_page(APP, '/controls')
    before = server_state(page)
    places = {name: page.evaluate(PLACE, name) for name in before}
    control = page.evaluate(CONTROL, test_id)
    y = control['firstLine'] if start[1] is None else control['height'] * start[1]
    mouse_drag(page, control['x'] + control['width'] * start[0], control['y'] + y, by)
    # a report after the gesture is answered after any move the gesture would have sent
    assert server_state(page) == before
    assert {name: page.evaluate(PLACE, name) for name in before} == places
    after = page.evaluate(CONTROL, test_id)
    if test_id in ('edit', 'memo'):
        assert len(after['selected']) >= 10  # the text was selected with the mouse
    if test_id == 'slider':
        assert after['slider'] > control['slider']
    # a drag on the panel's own surface still moves it, and only it
    box = places['box']
    drop_x, drop_y = mouse_drag(page, box['x'] + 880, box['y'] + 480, (-40, -25))
    wait_for_left(page, 'box', f'{before["box"][0]}px')
    moved = page.evaluate(PLACE, 'box')
    assert (moved['x'], moved['y']) == (pytest.approx(drop_x - 880, abs=1), pytest.approx(drop_y - 480, abs=1))
    assert server_state(page)['holder'] == before['holder']


@pytest.mark.parametrize('test_id, place', [
    ('resizer', (700, 60)),
    ('notes', (700, 560)),  # draggable too, with an HTML id of the application's
])
def test_a_sizeable_panel_keeps_the_size_the_user_gave_it(app_page, test_id, place) -> None:
    page = app_page(APP)
    element = f'document.querySelector("[data-testid={test_id}]")'
    start = page.evaluate(PLACE, test_id)
    assert page.evaluate(f'getComputedStyle({element}).resize') == 'both'
    drag_corner(page, start, (60, 40))
    page.wait_for_function(f'{element}.style.width !== "160px"')
    width, height = page.evaluate(f'[{element}.offsetWidth, {element}.offsetHeight]')
    assert width > 200 and height > 120
    expected = [*place, width, height]
    assert settled_server_state(page, lambda state: state[test_id] == expected)[test_id] == expected
    # a restyle for another property keeps the new size
    page.get_by_role('button', name='Restyle').click()
    page.wait_for_function(f'{element}.style.opacity === "0.9"')
    assert page.evaluate(PLACE, test_id)['width'] == width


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
