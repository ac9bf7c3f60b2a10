"""Combo box, date field, slide bar and list box in headless Chromium: what only a browser shows."""
from __future__ import annotations

import re
from pathlib import Path

from helpers import server_state, wait_text

APP = Path(__file__).parent / 'apps' / 'controls_b_app.py'


def status(page, name: str) -> str:
    return page.locator(f'.{name}-status').text_content()


def test_choosing_in_the_combo_box(app_page) -> None:
    page = app_page(APP)
    page.click('.test-combo')
    page.locator('.q-menu .q-item', has_text='green').click()
    wait_text(page, '.combo-status', 'combo: 1 green')
    page.click('.test-combo')
    page.locator('.q-menu .q-item', has_text='blue').click()
    wait_text(page, '.combo-status', 'combo: 2 blue')


def test_picking_a_date(app_page) -> None:
    page = app_page(APP)
    field = page.locator('.test-date input')
    assert field.input_value() == '2024-03-10'
    assert field.get_attribute('readonly') is not None
    page.locator('.test-date .q-icon', has_text='event').click()
    calendar = page.locator('.q-menu .q-date')
    calendar.wait_for(state='visible')
    calendar.locator('.q-date__calendar-item--in button', has_text=re.compile(r'^15$')).click()
    wait_text(page, '.date-status', 'date: 2024-03-15')
    assert field.input_value() == '2024-03-15'
    calendar.wait_for(state='hidden')  # the popup closed after the pick


def test_clicking_the_picked_date_keeps_it(app_page) -> None:
    page = app_page(APP)
    field = page.locator('.test-date input')
    page.locator('.test-date .q-icon', has_text='event').click()
    calendar = page.locator('.q-menu .q-date')
    calendar.wait_for(state='visible')
    calendar.locator('.q-date__calendar-item--in button', has_text=re.compile(r'^10$')).click()
    calendar.wait_for(state='hidden')  # the popup closes: the day is picked
    assert field.input_value() == '2024-03-10'
    # picking another day is still reported: the first report the page gets
    page.locator('.test-date .q-icon', has_text='event').click()
    calendar.wait_for(state='visible')
    calendar.locator('.q-date__calendar-item--in button', has_text=re.compile(r'^12$')).click()
    wait_text(page, '.date-status', 'date: 2024-03-12')
    calendar.wait_for(state='hidden')
    assert field.input_value() == '2024-03-12'


def test_centred_pickers_from_the_next_opening(app_page) -> None:
    page = app_page(APP)
    page.click('.centre-pickers')
    page.wait_for_timeout(300)  # the setting reaches the server before the icon is clicked
    page.locator('.test-date .q-icon', has_text='event').click()
    calendar = page.locator('.q-dialog .q-date')
    calendar.wait_for(state='visible')
    assert page.locator('.q-menu .q-date').count() == 0
    calendar.locator('.q-date__calendar-item--in button', has_text=re.compile(r'^15$')).click()
    wait_text(page, '.date-status', 'date: 2024-03-15')
    calendar.wait_for(state='hidden')
    page.locator('.test-time .q-icon', has_text='access_time').click()
    clock = page.locator('.q-dialog .q-time')
    clock.wait_for(state='visible')
    clock_number(clock, '10').click()
    clock.locator('.q-time__link--active', has_text='30').wait_for()
    clock_number(clock, '45').click()
    wait_text(page, '.time-status', 'time: 10:45')
    clock.wait_for(state='hidden')
    assert page.locator('.test-time input').input_value() == '10:45'


def clock_number(clock, number: str):
    return clock.locator('.q-time__clock-position', has_text=re.compile(f'^{number}$'))


def open_time_picker(page):
    page.locator('.test-time .q-icon', has_text='access_time').click()
    clock = page.locator('.q-menu .q-time')
    clock.wait_for(state='visible')
    return clock


def test_time_picker_takes_the_hour_then_the_minute(app_page) -> None:
    page = app_page(APP)
    field = page.locator('.test-time input')
    clock = open_time_picker(page)
    clock_number(clock, '10').click()
    # the hour alone: the popup stays open on the minutes, the field and the server keep the time
    clock.locator('.q-time__link--active', has_text='30').wait_for()
    page.wait_for_timeout(300)
    assert clock.is_visible() and field.input_value() == '08:30'
    assert page.text_content('.time-status') == 'time: none'
    clock_number(clock, '45').click()
    wait_text(page, '.time-status', 'time: 10:45')
    clock.wait_for(state='hidden')
    assert field.input_value() == '10:45'

    # the same hour and the same minute again: the popup closes, nothing changed, nothing reported
    clock = open_time_picker(page)
    clock_number(clock, '10').click()
    clock.locator('.q-time__link--active', has_text='45').wait_for()
    clock_number(clock, '45').click()
    clock.wait_for(state='hidden')

    # an hour, then the popup closed by the user: the time the picker shows is taken, once
    clock = open_time_picker(page)
    clock_number(clock, '11').click()
    clock.locator('.q-time__link--active', has_text='45').wait_for()
    page.keyboard.press('Escape')
    wait_text(page, '.time-status', 'time: 10:45 11:45')
    clock.wait_for(state='hidden')
    assert field.input_value() == '11:45'
    # a report asked for now comes after any second change the closing could have sent
    assert server_state(page) == {'times': ['10:45', '11:45']}


def drag_hand(page, clock, start: str, end: str) -> None:
    """Drags the clock's hand from the number ``start`` to the number ``end`` with the mouse."""
    a, b = clock_number(clock, start).bounding_box(), clock_number(clock, end).bounding_box()
    page.mouse.move(a['x'] + a['width'] / 2, a['y'] + a['height'] / 2)
    page.mouse.down()
    page.mouse.move(b['x'] + b['width'] / 2, b['y'] + b['height'] / 2, steps=10)
    page.mouse.up()


def test_time_picker_hands_dragged(app_page) -> None:
    page = app_page(APP)
    field = page.locator('.test-time input')
    clock = open_time_picker(page)
    drag_hand(page, clock, '3', '5')
    clock.locator('.q-time__link--active', has_text='30').wait_for()  # on to the minutes
    page.wait_for_timeout(300)
    assert clock.is_visible() and field.input_value() == '08:30'
    assert page.text_content('.time-status') == 'time: none'
    drag_hand(page, clock, '15', '40')
    wait_text(page, '.time-status', 'time: 05:40')
    clock.wait_for(state='hidden')
    assert field.input_value() == '05:40'


def test_moving_the_slide_bar(app_page) -> None:
    page = app_page(APP)
    slider = page.locator('.test-slider')
    # a key press moves the slider by one step and reaches the server
    slider.locator('.q-slider__track-container').focus()
    page.keyboard.press('ArrowRight')
    wait_text(page, '.slider-status', 'slider: 51 (1)')
    # dragging the thumb: the throttled events arrive, and after the last one the server's
    # Position is the value the slider shows
    box = slider.bounding_box()
    y = box['y'] + box['height'] / 2
    page.mouse.move(box['x'] + box['width'] / 2, y)
    page.mouse.down()
    moves = 60
    page.mouse.move(box['x'] + box['width'] * 0.9, y, steps=moves)
    page.mouse.up()
    page.wait_for_function(
        "() => { const v = document.querySelector('.test-slider').getAttribute('aria-valuenow');"
        " return document.querySelector('.slider-status').textContent.startsWith('slider: ' + v + ' '); }")
    assert int(slider.get_attribute('aria-valuenow')) > 80
    events = int(re.search(r'\((\d+)\)', status(page, 'slider')).group(1)) - 1
    assert 1 <= events < moves  # throttled: fewer events than moves


def test_clicking_list_box_rows(app_page) -> None:
    page = app_page(APP)
    page.locator('.test-list .q-item', has_text='b').click()
    wait_text(page, '.list-status', 'list: 1 b')
    # the rows were rebuilt with the clicked one in the selection colours (the row is restyled in
    # place: the framework's items change colour with a short transition)
    row = page.locator('.test-list .q-item', has_text='b')
    row.wait_for()
    page.wait_for_function(
        "() => { const s = getComputedStyle([...document.querySelectorAll('.test-list .q-item')][1]);"
        " return s.backgroundColor === 'rgb(59, 130, 246)' && s.color === 'rgb(255, 255, 255)'; }")
    other = page.locator('.test-list .q-item', has_text='a')
    assert other.evaluate('el => getComputedStyle(el).backgroundColor') == 'rgba(0, 0, 0, 0)'


def test_list_box_hears_the_keys_after_a_click(app_page) -> None:
    page = app_page(APP)
    page.locator('.test-list .q-item', has_text='b').click()
    wait_text(page, '.list-status', 'list: 1 b')
    # the selection restyled the rows; the focus stayed in the list box
    assert page.evaluate("document.querySelector('.test-list').contains(document.activeElement)")
    page.keyboard.press('ArrowDown')
    page.keyboard.press('x')
    wait_text(page, '.keys-status', 'keys: down ArrowDown, up ArrowDown, down x, up x')
    # a second selection keeps it as well
    page.locator('.test-list .q-item', has_text='c').click()
    wait_text(page, '.list-status', 'list: 2 c')
    page.keyboard.press('y')
    page.wait_for_function("document.querySelector('.keys-status').textContent.endsWith('down y, up y')")


def test_disabled_list_box_refuses_the_click(app_page) -> None:
    page = app_page(APP)
    area = page.locator('.test-list-off')
    assert area.evaluate('el => getComputedStyle(el).pointerEvents') == 'none'
    # a click that still reaches a row (sent by a script) is refused by the server
    page.locator('.test-list-off .q-item', has_text='y').evaluate('el => el.click()')
    # events are handled in order: once the next click has been answered, the refused one is done
    page.locator('.test-list .q-item', has_text='c').click()
    wait_text(page, '.list-status', 'list: 2 c')
    assert status(page, 'list-off') == 'list off: untouched'
    row = page.locator('.test-list-off .q-item', has_text='y')
    assert row.evaluate('el => getComputedStyle(el).backgroundColor') == 'rgba(0, 0, 0, 0)'

