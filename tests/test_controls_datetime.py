"""Date and time fields, in process with the simulated client."""
from __future__ import annotations

import datetime as dt
import re

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers.events import assert_inspectable, emit, emit_value, listeners
from lumvane.Lumvanemirk import TComponent, TDateComboBox, TTimeComboBox


def slot_children(field):
    return list(field.ui.slots['append'].children)


async def test_date_field_elements(page) -> None:
    before = dt.datetime.now().strftime('%Y-%m-%d')
    field = await page(lambda form: TDateComboBox(form, caption='Birthday'))
    after = dt.datetime.now().strftime('%Y-%m-%d')
    assert field.Date in (before, after) and re.fullmatch(r'\d{4}-\d{2}-\d{2}', field.Date)
    assert isinstance(field.ui, ui.input)
    assert field.ui.props['label'] == 'Birthday' and field.Caption == 'Birthday'
    assert all(field.ui.props[p] is True for p in ('readonly', 'outline', 'dense'))
    assert (field.PopupWidth, field.PopupHeight, field.PopupCentered, field.onChange) == ('300px', 'auto', False, None)
    icon, menu = slot_children(field)
    assert icon is field.icon and isinstance(icon, ui.icon)
    assert icon.props['name'] == 'event' and 'cursor-pointer' in icon.classes
    assert menu is field.picker_container and isinstance(menu, ui.menu)
    assert menu.props['anchor'] == 'bottom left' and menu.props['self'] == 'top left'
    (card,) = menu.default_slot.children
    assert isinstance(card, ui.card)
    assert card.style == {'width': '300px', 'height': 'auto', 'padding': '0', 'overflow': 'hidden'}
    (picker,) = card.default_slot.children
    assert picker is field.date_picker and isinstance(picker, ui.date)
    assert picker.style == {'width': '100%'}
    assert picker.value == field.Date
    assert any(l.type == 'change' for l in picker._event_listeners.values())
    assert picker.props['no-unset'] is True  # a click on the picked day does not clear it
    assert field.ui.style['font-family'] == 'Arial' and field.ui.style['font-size'] == '14px'
    assert field.ui.style['color'] == 'black'


async def test_time_field_elements(page) -> None:
    before = dt.datetime.now().strftime('%H:%M')
    field = await page(TTimeComboBox)
    after = dt.datetime.now().strftime('%H:%M')
    assert field.Time in (before, after) and re.fullmatch(r'([01]\d|2[0-3]):[0-5]\d', field.Time)
    assert field.Caption == '' and not hasattr(field, 'Date') and not hasattr(field, 'date_picker')
    icon, menu = slot_children(field)
    assert icon.props['name'] == 'access_time'
    assert isinstance(menu, ui.menu) and 'anchor' not in menu.props and 'self' not in menu.props
    picker = field.time_picker
    assert isinstance(picker, ui.time) and picker.value == field.Time


@pytest.mark.parametrize('cls, arg, prop', [(TDateComboBox, 'date_str', 'Date'), (TTimeComboBox, 'time_str', 'Time')])
async def test_start_text(page, cls, arg, prop) -> None:
    fields = await page(lambda form: (cls(form, **{arg: None}), cls(form, **{arg: '31/12/2024'})))
    assert getattr(fields[0], prop)  # None: now
    assert getattr(fields[1], prop) == '31/12/2024'  # shown unchanged


async def test_popup_size_only_counts_at_construction(page) -> None:
    field = await page(TDateComboBox)
    field.PopupWidth = '500px'
    field.PopupHeight = '100px'
    field._open_picker()
    assert isinstance(field.picker_container, ui.menu)
    assert field.picker_container.default_slot.children[0].style['width'] == '300px'


@pytest.mark.parametrize('cls, picker_attr, menu_props, value', [
    (TDateComboBox, 'date_picker', {'anchor': 'bottom left', 'self': 'top left'}, '2030-01-02'),
    (TTimeComboBox, 'time_picker', {}, '23:59'),
])
async def test_popup_centered_takes_effect_from_the_next_opening(user: User, page, cls, picker_attr, menu_props,
                                                                 value) -> None:
    field = await page(cls)
    picker, menu = getattr(field, picker_attr), field.picker_container
    card = menu.default_slot.children[0]
    field.PopupCentered = True
    assert field.picker_container is menu  # nothing changes before the popup opens
    user.find(ui.icon).trigger('click')
    dialog = field.picker_container
    assert isinstance(dialog, ui.dialog) and dialog.value is True
    # the same card and picker, moved into the dialog, which stands where the menu stood
    assert dialog.default_slot.children == [card] and card.default_slot.children == [picker]
    # the menu is gone; the dialog lives in the page's layout, its marker in the field's slot
    assert menu.is_deleted and [el.visible for el in slot_children(field)] == [True, False]
    assert card.style['width'] == '300px'
    assert_inspectable(dialog, at_least=0)
    calls = []
    field.onChange = lambda sender: calls.append(sender)
    emit_value(picker, value)
    if cls is TTimeComboBox:
        emit(picker, 'click.capture')  # the minute chosen
    assert calls == [field] and dialog.value is False and field.ui.value == value
    field._open_picker()  # the same setting: the same dialog
    assert field.picker_container is dialog
    dialog.close()
    field.PopupCentered = False
    field._open_picker()
    again = field.picker_container
    assert isinstance(again, ui.menu) and again.value is True and dialog.is_deleted
    assert {k: again.props.get(k) for k in menu_props} == menu_props
    assert again.default_slot.children == [card] and slot_children(field) == [field.icon, again]
    for _ in range(3):  # toggled again and again: nothing piles up
        field.PopupCentered = not field.PopupCentered
        field._open_picker()
        field.picker_container.close()
    assert len(slot_children(field)) == 2 and field.picker_container.default_slot.children == [card]


async def test_centered_popup_from_a_subclass(page) -> None:
    class Centered(TDateComboBox):
        def _get_container(self):
            self.PopupCentered = True  # read after the constructor set the attribute
            self.PopupWidth = '20em'
            return super()._get_container()

    field = await page(Centered)
    assert isinstance(field.picker_container, ui.dialog)
    assert field.picker_container.default_slot.children[0].style['width'] == '20em'


async def test_picking_a_date_through_the_framework(user: User, page) -> None:
    field = await page(lambda form: TDateComboBox(form, '2024-01-01'))
    calls = []
    field.onChange = lambda sender: calls.append((sender, sender.Date))
    user.find(ui.icon).click()
    assert field.picker_container.value is True
    with user.client:
        field.date_picker.value = '2024-02-29'  # the picker's value reaches the field through the binding
    assert field.Date == '2024-02-29'
    assert calls == [(field, '2024-02-29')]
    assert field.picker_container.value is False


async def test_icon_click_opens_the_popup(user: User, page) -> None:
    field = await page(TTimeComboBox)
    assert field.picker_container.value is False
    user.find(ui.icon).trigger('click')
    assert field.picker_container.value is True
    user.find(ui.time).trigger('change')
    assert field.picker_container.value is False


async def test_date_setter_reaches_picker_and_handler(page) -> None:
    field = await page(TDateComboBox)
    calls = []
    field.onChange = lambda: calls.append('no args')
    field.Date = '2020-05-06'
    assert field.date_picker.value == '2020-05-06' and calls == ['no args']


async def test_handler_fallbacks(page) -> None:
    field = await page(TDateComboBox)
    calls = []

    def raises_inside(sender):
        calls.append(sender)
        raise TypeError('inside')

    field.onChange = raises_inside
    field.picker_container.open()
    with pytest.raises(TypeError):
        field._handle_change(None)
    assert calls == [field]
    assert field.picker_container.value is False  # closed first, in every case


async def test_disabled_field_still_fires(page) -> None:
    def make(form):
        holder = TComponent(form)
        holder.ui = ui.column()
        return holder, TDateComboBox(holder)

    holder, field = await page(make)
    calls = []
    field.onChange = lambda sender: calls.append(sender)
    holder.Enabled = False
    field.Enabled = False
    field.Date = '2021-01-01'
    assert calls == [field]
    assert field.ui.style['pointer-events'] == 'none !important'


@pytest.mark.parametrize(('cls', 'picker_attr'), [(TDateComboBox, 'date_picker'), (TTimeComboBox, 'time_picker')])
async def test_picker_is_inert_with_its_disabled_field(page, cls, picker_attr) -> None:
    def make(form):
        holder = TComponent(form)
        holder.ui = ui.column()
        return holder, cls(holder)

    holder, field = await page(make)
    picker = getattr(field, picker_attr)
    assert 'inert' not in picker.props
    field.Enabled = False  # the popup is shown outside the field: it needs the mark of its own
    assert picker.props['inert'] is True and field.ui.props['inert'] is True
    field.Enabled = True
    assert 'inert' not in picker.props
    holder.Enabled = False
    assert picker.props['inert'] is True
    holder.Enabled = True
    assert 'inert' not in picker.props and 'inert' not in field.ui.props


async def test_caption_and_font(page) -> None:
    field = await page(TTimeComboBox)
    field.Caption = 'Start'
    assert field.ui.props['label'] == 'Start' and field.Caption == 'Start'
    field.FontSize = 20
    field.FontColor = 'red'
    field.FontName = 'Courier'
    assert field.ui.style['font-size'] == '20px' and field.ui.style['color'] == 'red'
    assert field.ui.style['font-family'] == 'Courier'


@pytest.mark.parametrize('cls, picker_attr', [(TDateComboBox, 'date_picker'), (TTimeComboBox, 'time_picker')])
async def test_callbacks_are_inspectable_and_fire_from_browser_messages(page, cls, picker_attr) -> None:

    field = await page(cls)
    picker = getattr(field, picker_attr)
    for element in (field.ui, field.icon, picker, field.picker_container):
        assert_inspectable(element)
    calls = []
    field.onChange = lambda sender: calls.append(sender)
    emit(field.icon, 'click', {})
    assert field.picker_container.value is True
    emit_value(picker, '2030-01-02' if cls is TDateComboBox else '23:59')
    if cls is TTimeComboBox:  # the hour alone: nothing yet
        assert calls == [] and field.picker_container.value is True
        emit(picker, 'click.capture')  # the click that chose the minute
    assert calls == [field] and field.picker_container.value is False
    assert field.ui.value == picker.value


async def test_date_picker_click_on_a_day_closes_the_popup(page) -> None:
    field = await page(lambda form: TDateComboBox(form, '2024-03-10'))
    calls = []
    field.onChange = lambda sender: calls.append(sender.Date)
    picker = field.date_picker
    (day_click,) = listeners(picker, 'click')
    assert '.q-date__calendar-item--in' in day_click.js_handler  # only a click on a day reports
    field._open_picker()
    emit(picker, 'click')  # the picked day clicked again: the picker keeps it, the popup closes
    assert field.picker_container.value is False
    assert field.Date == '2024-03-10' and calls == []


async def test_time_picker_reports_once_the_minute_is_chosen(page) -> None:
    field = await page(lambda form: TTimeComboBox(form, '08:30'))
    calls = []
    field.onChange = lambda sender: calls.append(sender.Time)
    picker, popup = field.time_picker, field.picker_container
    (minute_click,) = listeners(picker, 'click.capture')
    (minute_drag,) = listeners(picker, 'mousedown.capture')  # a drag of the hand ends in no click
    assert '.q-time__clock' in minute_click.js_handler and '.q-time__clock' in minute_drag.js_handler
    field._open_picker()
    emit_value(picker, '10:30')  # the hour is clicked: the picker shows 10:30 and turns to the minutes
    assert field.Time == '08:30' and calls == [] and popup.value is True
    emit_value(picker, '10:45')  # the minute is pressed on the clock
    assert field.Time == '08:30' and calls == []
    emit(picker, 'click.capture')  # ... and the click ends: the pick is done
    assert field.Time == '10:45' and calls == ['10:45'] and popup.value is False

    # the same time picked again: the popup closes, nothing is reported
    field._open_picker()
    emit(picker, 'mousedown.capture')  # the release of a drag in the minutes
    assert popup.value is False and calls == ['10:45']

    # an hour, then the popup closed by the user: the time the picker shows is taken
    field._open_picker()
    emit_value(picker, '11:45')
    emit_value(popup, False)
    emit(popup, 'hide')
    assert field.Time == '11:45' and calls == ['10:45', '11:45']
    emit(popup, 'hide')  # nothing new to take
    assert calls == ['10:45', '11:45']

    # the program's time reaches the picker; the picker's own report does not reach the field
    field.Time = '12:00'
    assert picker.value == '12:00' and calls[-1] == '12:00'
    emit_value(picker, '13:00')
    assert field.Time == '12:00'
