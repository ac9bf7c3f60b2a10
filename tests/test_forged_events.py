"""Events a visitor's browser forges: values out of type or range, and names that are not the
component's own, are ignored. No state changes, no handler runs and nothing is logged (the
``user`` fixture fails a test on any logged error); the same kind of event with a value the
component can take still works."""
from __future__ import annotations

import math
from dataclasses import dataclass
from typing import Any, Callable

import pytest
from nicegui import ui

from helpers.events import emit, emit_value, relay_of
from helpers.events import report as page_report
from lumvane.Lumvanemirk import (TButton, TCheckBox, TComboBox, TDateComboBox, TEdit, TImage, TListBox, TMemo,
                                 TPageControl, TRadioButton, TSlideBar, TTimeComboBox)
from lumvane.Lumvaneslide import TBanner

NAN = math.nan
VALUE = 'value report'  # the element's update:<value prop> event
# values no browser reports for any of these elements
ODD = {'dict': {'a': 1}, 'list': [1, 2], 'text': 'abc', 'nan': NAN, 'inf': math.inf, '1e308': 1e308,
       'True': True, '-1': -1, 'big int': 10 ** 30}


@dataclass
class Case:
    build: Callable[[Any], Any]          # makes the component on the form
    element: Callable[[Any], ui.element]  # the element the browser reports for
    event: str
    state: Callable[[Any], Any]           # what must not change
    handler: str                          # the event attribute that must not fire
    forged: dict                          # label -> value the browser sends
    good: Any                             # a value the component takes
    after_good: Any                       # the state after it
    good_fires: bool = True               # whether the handler runs for it


# texts that are no date in the field's format (YYYY-MM-DD) and no time in the time field's (HH:MM)
NO_DATE = {'css': '2024-13-45; background:url(/x)', 'month 13': '2024-13-01', 'day 0': '2024-01-00',
           'February 30': '2024-02-30', '29 February of no leap year': '2023-02-29', 'year 0': '0000-01-01',
           'slashes': '2024/03/04', 'one digit': '2024-3-04', 'blank before': ' 2024-03-04',
           'time': '10:00', 'other digits': '2024-\u0661\u0662-04', 'empty': '', 'None': None}
NO_TIME = {'25:99': '25:99', '24:00': '24:00', 'minute 60': '10:60', 'one digit': '1:05', 'seconds': '10:00:00',
           'blank after': '10:00 ', 'date': '2024-03-04', 'css': '10:00; color: red', 'empty': '', 'None': None}


def slide_bar(form):
    return TSlideBar(form)


def banner(form):
    b = TBanner(form)
    for url in ('a.png', 'b.png'):
        b.Medias.Add(url)
    return b


def page_control(form):
    pc = TPageControl(form)
    for caption in ('A', 'B', 'C'):
        pc.NewTabSheet(caption)
    pc.Tabs[2].Visible = False  # a hidden sheet has no tab to choose
    return pc


def combo(form):
    return TComboBox(form, ['a', 'b'])


def list_box(form):
    box = TListBox(form)
    box.Items.Add('a')
    return box


CASES = {
    'slide bar': Case(slide_bar, lambda c: c.ui, VALUE, lambda c: (c.Position, c.ui.value), 'onChange',
                      {**ODD, 'below Min': -0.5, 'above Max': 100.5, 'None': None}, 70, (70, 70)),
    'slide bar after Min and Max': Case(
        lambda form: (bar := TSlideBar(form), setattr(bar, 'Min', 20), setattr(bar, 'Max', 60))[0],
        lambda c: c.ui, VALUE, lambda c: c.Position, 'onChange',
        {'below Min': 10, 'above Max': 61}, 60, 60),
    'banner': Case(banner, lambda c: c.ui, VALUE, lambda c: c.ui.value, 'onMediaChange',
                   {**ODD, 'past the last slide': 2, 'float': 1.0, 'None': None}, 1, 1),
    'page control': Case(page_control, lambda c: c.tabs_ui, VALUE,
                         lambda c: (c.ActivePageIndex, c.tabs_ui.value, c.panels_ui.value), 'onChange',
                         {**ODD, 'no such tab': 'Z', 'hidden sheet': 'C', 'None': None, 'index': 1},
                         'B', (1, 'B', 'B')),
    'edit': Case(lambda form: TEdit(form, 'start'), lambda c: c.ui, VALUE, lambda c: c.text,
                 'onChange', {k: v for k, v in ODD.items() if k != 'text'}, 'typed', 'typed',
                 good_fires=False),  # its onChange follows the browser's "change" event
    'memo': Case(lambda form: TMemo(form), lambda c: c.ui, VALUE,
                 lambda c: (c.Text, c.Lines.Strings[:]), 'onChange', {k: v for k, v in ODD.items() if k != 'text'},
                 'x\ny', ('x\ny', ['x', 'y'])),
    'check box': Case(lambda form: TCheckBox(form), lambda c: c.ui, VALUE, lambda c: c.Checked,
                      'onChange', {**{k: v for k, v in ODD.items() if k != 'True'}, 'one': 1, 'zero': 0},
                      True, True),
    'radio button': Case(lambda form: TRadioButton(form, 'r'), lambda c: c.ui, VALUE,
                         lambda c: c.Checked, 'onClick', {**ODD, 'no such option': 1, 'None': None}, 0, True),
    'combo box': Case(combo, lambda c: c.ui, VALUE, lambda c: c.ItemIndex, 'onChange',
                      {**ODD, 'no such option': {'value': 2, 'label': 'x'}, 'negative': {'value': -1},
                       'True': {'value': True}, 'no value': {'label': 'a'}, 'new text': 'c'},
                      {'value': 1, 'label': 'b'}, 1),
    'date field': Case(lambda form: TDateComboBox(form, '2024-01-02'), lambda c: c.ui, VALUE,
                       lambda c: c.Date, 'onChange', {**ODD, **NO_DATE}, '2024-03-04', '2024-03-04'),
    'date picker': Case(lambda form: TDateComboBox(form, '2024-01-02'), lambda c: c.date_picker,
                        VALUE, lambda c: c.Date, 'onChange', {**ODD, **NO_DATE}, '2024-02-29', '2024-02-29'),
    'time field': Case(lambda form: TTimeComboBox(form, '10:00'), lambda c: c.ui, VALUE,
                       lambda c: c.Time, 'onChange', {**ODD, **NO_TIME}, '23:59', '23:59'),
    # the picker holds the time being picked; the field takes it once the minute is chosen
    'time picker': Case(lambda form: TTimeComboBox(form, '10:00'), lambda c: c.time_picker,
                        VALUE, lambda c: (c.Time, c.time_picker.value), 'onChange',
                        {**ODD, **NO_TIME}, '11:30', ('10:00', '11:30'),
                        good_fires=False),
    'button press': Case(lambda form: TButton(form, 'b'), lambda c: c.ui, 'mousedown', lambda c: None,
                         'onMouseKeyDown', {'list': [1], 'text': 'abc', 'x text': {'x': 'a'}, 'x nan': {'x': NAN},
                                            'y dict': {'y': {}}, 'x True': {'x': True}}, {'x': 3, 'y': 4}, None),
    'list box key': Case(list_box, lambda c: c.ui, 'keydown', lambda c: None, 'onKeyDown',
                         {'key number': {'key': 5}, 'code list': {'code': []}, 'text': 'Enter'},
                         {'key': 'Enter', 'code': 'Enter'}, None),
    'image click': Case(lambda form: TImage(form), lambda c: c.ui, 'click', lambda c: None, 'onClick',
                        {'x inf': {'x': math.inf}, 'y text': {'y': '1'}, 'list': []}, {'x': 1, 'y': 2}, None),
}


def report(element: ui.element, event: str, value) -> None:
    """The browser's report of `event` (VALUE: of a new value) with `value` as its arguments."""
    if event == VALUE:
        emit_value(element, value)
    else:
        emit(element, event, value)


@pytest.mark.parametrize('case', CASES.values(), ids=CASES.keys())
async def test_forged_values_are_ignored(page, case: Case) -> None:
    component = await page(case.build)
    calls = []
    setattr(component, case.handler, lambda *args: calls.append(args))
    before = case.state(component)
    for label, value in case.forged.items():
        report(case.element(component), case.event, value)
        assert case.state(component) == before, f'{label}: the state changed'
        assert calls == [], f'{label}: {case.handler} ran'
    report(case.element(component), case.event, case.good)
    assert case.state(component) == case.after_good and bool(calls) == case.good_fires


DATES = ['0001-01-01', '9999-12-31', '2000-02-29', '2024-12-31']
TIMES = ['00:00', '23:59', '12:05']


@pytest.mark.parametrize('cls, element, event, values', [
    (TDateComboBox, 'ui', 'update:value', DATES),
    (TDateComboBox, 'date_picker', 'update:modelValue', DATES),
    (TTimeComboBox, 'ui', 'update:value', TIMES),
    (TTimeComboBox, 'time_picker', 'update:modelValue', TIMES),
], ids=['date field', 'date picker', 'time field', 'time picker'])
async def test_the_date_and_time_fields_take_every_value_of_their_format(page, cls, element, event, values) -> None:
    field = await page(cls)
    el = getattr(field, element)
    for value in values:
        emit(el, event, value)
        assert el.value == value
    emit(el, event, values[0] + '; background:url(/x)')
    assert el.value == values[-1]


async def test_a_refused_value_leaves_the_slide_bar_element_as_it_was(page) -> None:
    bar = await page(slide_bar)
    bar.Position = 30
    report(bar.ui, VALUE, {'a': 1})
    assert bar.ui.value == 30 and bar.ui.props['model-value'] == 30


async def test_the_page_control_stays_on_its_page_and_panel(page) -> None:
    pc = await page(page_control)
    pc.ActivePageIndex = 1
    changes = []
    pc.onChange = lambda *args: changes.append(args)
    report(pc.tabs_ui, VALUE, 'Z')
    assert (pc.ActivePageIndex, pc.tabs_ui.value, pc.panels_ui.value, changes) == (1, 'B', 'B', [])


async def test_program_values_are_not_checked(page) -> None:
    """The checks stand between the browser and the elements: the program still assigns what it likes."""
    def build(form):
        return TSlideBar(form), TCheckBox(form), TEdit(form), banner(form)
    bar, box, edit, ban = await page(build)
    bar.Position = 150
    box.Checked = 'yes'
    edit.text = 42
    ban.ui.value = 1.0
    assert (bar.Position, bar.ui.value, box.Checked, edit.text, ban.ui.value) == (150, 150, 'yes', 42, 1.0)


def hearing_buttons(form) -> dict:
    """Buttons whose mouse and key events the page reports, or once did, and one that never heard any."""
    buttons = {name: TButton(form, name) for name in ('heard', 'keys', 'disabled', 'gone', 'deaf')}
    buttons['disabled'].Enabled = False
    buttons['gone'].onMouseKeyDown = lambda sender, args: None
    buttons['gone'].onMouseKeyDown = None
    return buttons


# reports of the page's script no page makes: each gets the ids of the buttons by name
FORGED_REPORTS = {
    'no list': lambda ids: {'type': 'mousedown', 'ids': [ids['heard']]},
    'two items': lambda ids: ['mousedown', [ids['heard']]],
    'four items': lambda ids: ['mousedown', [ids['heard']], {}, {}],
    'no such event': lambda ids: ['click', [ids['heard']], {}],
    'event in capitals': lambda ids: ['MouseDown', [ids['heard']], {}],
    'event not text': lambda ids: [1, [ids['heard']], {}],
    'ids no list': lambda ids: ['mousedown', ids['heard'], {}],
    'id as text': lambda ids: ['mousedown', [str(ids['heard'])], {}],
    'id as float': lambda ids: ['mousedown', [float(ids['heard'])], {}],
    'id twice': lambda ids: ['mousedown', [ids['heard'], ids['heard']], {}],
    'no such element': lambda ids: ['mousedown', [10 ** 9], {}],
    'element that hears nothing': lambda ids: ['mousedown', [ids['deaf']], {}],
    'element that heard once': lambda ids: ['mousedown', [ids['gone']], {}],
    'element that hears another event': lambda ids: ['mousedown', [ids['keys']], {}],
    'disabled element': lambda ids: ['mousedown', [ids['disabled']], {}],
    'the relay itself': lambda ids: ['mousedown', [ids['relay']], {}],
    'fields no dict': lambda ids: ['mousedown', [ids['heard']], 'x'],
    'x as text': lambda ids: ['mousedown', [ids['heard']], {'x': 'a'}],
    'key as number': lambda ids: ['keyup', [ids['keys']], {'key': 5}],
}


@pytest.mark.parametrize('forged', FORGED_REPORTS.values(), ids=FORGED_REPORTS.keys())
async def test_forged_reports_of_mouse_and_key_events_are_ignored(page, forged) -> None:
    buttons = await page(hearing_buttons)
    calls = []
    for name, button in buttons.items():
        if name == 'keys':
            button.onKeyUp = lambda sender, args: calls.append(sender)
        elif name not in ('gone', 'deaf'):
            button.onMouseKeyDown = lambda sender, args: calls.append(sender)
    client = buttons['heard'].ui.client
    ids = {name: button.ui.id for name, button in buttons.items()} | {'relay': relay_of(client).id}
    page_report(client, forged(ids))
    assert calls == []
    page_report(client, ['mousedown', [ids['heard']], {'x': 1}])
    assert calls == [buttons['heard']]
