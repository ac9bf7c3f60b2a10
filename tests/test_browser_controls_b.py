"""Combo box, date field, slide bar and list box in headless Chromium: what only a browser shows."""
from __future__ import annotations

import re
from pathlib import Path


APP = Path(__file__).parent / 'apps' / 'controls_b_app.py'


def status(page, name: str) -> str:
    return page.locator(f'.{name}-status').text_content()


def test_choosing_in_the_combo_box(app_page) -> None:
    page = app_page(APP)
    page.click('.test-combo')
    page.locator('.q-menu .q-item', has_text='green').click()
    page.wait_for_function("document.querySelector('.combo-status').textContent === 'combo: 1 green'")
    page.click('.test-combo')
    page.locator('.q-menu .q-item', has_text='blue').click()
    page.wait_for_function("document.querySelector('.combo-status').textContent === 'combo: 2 blue'")


def test_picking_a_date(app_page) -> None:
    page = app_page(APP)
    field = page.locator('.test-date input')
    assert field.input_value() == '2024-03-10'
    assert field.get_attribute('readonly') is not None
    page.locator('.test-date .q-icon', has_text='event').click()
    calendar = page.locator('.q-menu .q-date')
    calendar.wait_for(state='visible')
    calendar.locator('.q-date__calendar-item--in button', has_text=re.compile(r'^15$')).click()
    page.wait_for_function("document.querySelector('.date-status').textContent === 'date: 2024-03-15'")
    assert field.input_value() == '2024-03-15'
    calendar.wait_for(state='hidden')  # the popup closed after the pick


def test_opening_the_time_picker(app_page) -> None:
    page = app_page(APP)
    page.locator('.test-time .q-icon', has_text='access_time').click()
    page.locator('.q-menu .q-time').wait_for(state='visible')


def test_moving_the_slide_bar(app_page) -> None:
    page = app_page(APP)
    slider = page.locator('.test-slider')
    # a key press moves the slider by one step and reaches the server
    slider.locator('.q-slider__track-container').focus()
    page.keyboard.press('ArrowRight')
    page.wait_for_function("document.querySelector('.slider-status').textContent === 'slider: 51 (1)'")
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
    page.wait_for_function("document.querySelector('.list-status').textContent === 'list: 1 b'")
    # the rows were rebuilt with the clicked one in the selection colours
    row = page.locator('.test-list .q-item', has_text='b')
    row.wait_for()
    colours = row.evaluate('el => [getComputedStyle(el).backgroundColor, getComputedStyle(el).color]')
    assert colours == ['rgb(59, 130, 246)', 'rgb(255, 255, 255)']
    other = page.locator('.test-list .q-item', has_text='a')
    assert other.evaluate('el => getComputedStyle(el).backgroundColor') == 'rgba(0, 0, 0, 0)'


def test_disabled_list_box_refuses_the_click(app_page) -> None:
    page = app_page(APP)
    area = page.locator('.test-list-off')
    assert area.evaluate('el => getComputedStyle(el).pointerEvents') == 'none'
    # a click that still reaches a row (sent by a script) is refused by the server
    page.locator('.test-list-off .q-item', has_text='y').evaluate('el => el.click()')
    # events are handled in order: once the next click has been answered, the refused one is done
    page.locator('.test-list .q-item', has_text='c').click()
    page.wait_for_function("document.querySelector('.list-status').textContent === 'list: 2 c'")
    assert status(page, 'list-off') == 'list off: untouched'
    row = page.locator('.test-list-off .q-item', has_text='y')
    assert row.evaluate('el => getComputedStyle(el).backgroundColor') == 'rgba(0, 0, 0, 0)'

