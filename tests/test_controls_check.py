"""TCheckBox and TRadioButton in process: elements, props, groups and their events."""
from __future__ import annotations

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers.events import assert_inspectable, emit, emit_value
from helpers.components import plain_parent
from lumvane.Lumvanemirk import TCheckBox, TRadioButton


def pick(radio: TRadioButton) -> None:
    """The browser's report that the user picked the radio button's only option (index 0)."""
    emit_value(radio.ui, 0)


async def radio_pair(page) -> tuple:
    """Radios A (checked) and B in one plain holder, with their clicks recorded in a list that
    starts empty; returns (holder, a, b, clicks)."""
    def build(form):
        holder = plain_parent(form)
        return holder, TRadioButton(holder, 'A'), TRadioButton(holder, 'B')

    holder, a, b = await page(build)
    calls: list = []
    a.onClick = calls.append
    b.onClick = calls.append
    a.Checked = True
    calls.clear()
    return holder, a, b, calls


# ---------------------------------------------------------------------------------------------
# TCheckBox

async def test_checkbox_element(page) -> None:
    box = await page(TCheckBox)
    assert isinstance(box.ui, ui.checkbox)
    assert box.ui.text == 'CheckBox' and box.Caption == 'CheckBox'
    assert box.ui.props['dense'] is True
    assert box.Checked is False
    assert box.onChange is None and box.onClick is None
    # the base style, but the element's own flex layout: the caption stands beside the box
    assert box.ui.style['display'] == 'flex' and box.ui.style['color'] == 'black'
    assert_inspectable(box.ui, at_least=3)


async def test_checkbox_events_call_handlers_without_arguments(user: User, page) -> None:
    box = await page(lambda form: TCheckBox(form, 'Tick'))
    calls: list = []
    box.onChange = lambda: calls.append(('change', box.Checked))
    box.onClick = lambda: calls.append('click')
    user.find('Tick').click()  # the simulated user toggles the value and dispatches the click
    assert calls == [('change', True), 'click']
    calls.clear()
    emit_value(box.ui, False)  # the browser's report of a toggle
    emit(box.ui, 'click', {})
    assert calls == [('change', False), 'click']

    calls.clear()
    box.Enabled = False  # no enabled check: only the look keeps clicks away
    emit_value(box.ui, True)
    emit(box.ui, 'click', {})
    assert calls == [('change', True), 'click']


async def test_checkbox_handler_with_parameter_fails(page) -> None:
    box = await page(TCheckBox)
    calls: list = []
    for name in ('onChange', 'onClick'):
        with pytest.raises(TypeError, match=rf'^TCheckBox\.{name} must be a function \(a handler\) called as '
                                            r'handler\(\), not a function with the parameters \(sender\)$'):
            setattr(box, name, lambda sender: calls.append(sender))
        assert getattr(box, name) is None
    # put into the instance's __dict__ past the check: called without arguments all the same
    vars(box)['onChange'] = vars(box)['onClick'] = lambda sender: calls.append(sender)
    with pytest.raises(TypeError):
        box._handle_change()
    with pytest.raises(TypeError):
        box._handle_click(None)
    assert calls == []


async def test_checkbox_checked_and_caption(user: User, page) -> None:
    box = await page(lambda form: TCheckBox(form, 'first'))
    calls: list = []
    box.onChange = lambda: calls.append(box.Checked)
    box.Checked = 1  # passed on unconverted
    assert box.ui.value == 1 and box.Checked == 1 and calls == [1]
    box.Caption = 'second'
    assert box.Caption == 'second' and box.ui.text == 'second'
    await user.should_see('second')


# ---------------------------------------------------------------------------------------------
# TRadioButton

async def test_radio_element_props_and_style(page) -> None:
    radio = await page(TRadioButton)
    assert isinstance(radio.ui, ui.radio)
    assert radio.ui.options == {'RadioButton': 'RadioButton'}
    assert radio.ui.value is None and radio.Checked is False
    assert radio.ui.props['dense'] is True
    assert radio.ui.props['color'] == 'primary' and radio.ButtonColor == 'primary'
    assert {'whitespace-normal', 'flex-wrap'} <= set(radio.ui.classes)
    assert radio.Tag == 0 and radio.onClick is None
    style = dict(radio.ui.style)
    assert {key: style[key] for key in ('font-family', 'font-size', 'color', 'white-space', 'display',
                                        'align-items')} == {
        'font-family': 'Arial', 'font-size': '14px', 'color': 'black', 'white-space': 'normal',
        'display': 'inline-flex', 'align-items': 'center'}
    assert_inspectable(radio.ui, at_least=2)

    radio.Visible = False
    assert radio.ui.style['display'] == 'none !important'
    radio.Visible = True
    assert radio.ui.style['display'] == 'inline-flex'
    radio.FontSize = 20
    assert radio.ui.style['font-size'] == '20px'


async def test_radio_group_excludes_siblings(user: User, page) -> None:
    def build(form):
        box_panel = plain_parent(form)
        a = TRadioButton(box_panel, 'A')
        b = TRadioButton(box_panel, 'B')
        check = TCheckBox(box_panel, 'C box')
        c = TRadioButton(box_panel, 'C')
        other = TRadioButton(form, 'Other')
        return box_panel, a, b, check, c, other

    box_panel, a, b, check, c, other = await page(build)
    clicks: list = []
    for radio in (a, b, c):
        radio.onClick = lambda sender: clicks.append((sender.Caption, sender.Checked))
    other.Checked = True
    check.Checked = True
    a.Checked = True
    assert clicks == [('A', True)]
    clicks.clear()

    user.find('B').click()  # the simulated user picks B's option
    assert [r.Checked for r in (a, b, c)] == [False, True, False]
    assert other.Checked is True and check.Checked is True
    # A hears of its own change (unchecked by B), then B of its own
    assert clicks == [('A', False), ('B', True)]

    clicks.clear()
    pick(c)
    assert [r.Checked for r in (a, b, c)] == [False, False, True]
    assert ('C', True) in clicks


@pytest.mark.parametrize('where', ['no parent', 'cell parent'])
async def test_radio_without_group_excludes_nobody(page, where: str) -> None:
    def build(form):
        sibling = TRadioButton(form, 'Sibling')
        sibling.Checked = True
        if where == 'no parent':
            with form.ui:
                radio = TRadioButton(None, 'Lonely')
        else:
            grid = plain_parent(form)
            radio = TRadioButton({'ui': grid.ui, 'owner': grid}, 'Lonely')
            assert radio in grid.children
        return sibling, radio

    sibling, radio = await page(build)
    calls: list = []
    radio.onClick = calls.append
    pick(radio)
    assert radio.Checked is True and sibling.Checked is True
    assert calls == [radio]


async def test_radio_disabled_refuses_the_check(page) -> None:
    holder, a, b, calls = await radio_pair(page)
    b.Enabled = False
    pick(b)
    assert b.ui.value is None and b.Checked is False
    assert a.Checked is True and calls == []

    b.Enabled = True
    holder.Enabled = False
    pick(b)
    assert b.Checked is False and a.Checked is True and calls == []

    holder.Enabled = True
    pick(b)
    assert b.Checked is True and a.Checked is False
    assert calls == [a, b]


async def test_disabled_radio_can_be_checked_by_the_program(user: User, page) -> None:
    holder, a, b, calls = await radio_pair(page)
    # disabled itself (a, enabled, hears of its changes), then through the parent of both
    for disable, heard in ((b, [a, a]), (holder, [])):
        disable.Enabled = False
        b.Checked = True
        assert b.Checked is True and b.ui.value == 'B'
        assert a.Checked is False  # the group still excludes
        b.Caption = 'B2'  # keeps its check under the new caption
        assert b.Checked is True and b.ui.value == 'B2'
        b.Checked = False
        pick(b)  # the user's pick is still undone
        assert b.ui.value is None and b.Checked is False
        b.Caption = 'B'
        a.Checked = True
        assert a.Checked is True and b.Checked is False
        disable.Enabled = True
        assert calls == heard  # a disabled radio button's onClick stays silent
        calls.clear()
    assert '_program_change' not in vars(b)


async def test_radio_handler_that_changes_the_check_again(page) -> None:
    # the onClick handler refuses the check its button just got: the assignment that called it
    # ends without an error, with the handler's change in place
    holder, a, b, calls = await radio_pair(page)
    heard: list = []

    def refuse(sender):
        heard.append(sender.Checked)
        if sender.Checked:
            sender.Checked = False

    b.onClick = refuse
    b.Checked = True
    assert heard == [True, False]
    assert b.Checked is False and b.ui.value is None and a.Checked is False
    assert '_program_change' not in vars(b)
    b.Enabled = False
    pick(b)  # a user's pick on the disabled button is undone as before
    assert b.Checked is False and heard == [True, False]


async def test_radio_handler_fallback(page) -> None:
    radio = await page(lambda form: TRadioButton(form, 'R'))
    calls: list = []
    radio.onClick = lambda: calls.append('no args')
    pick(radio)
    assert calls == ['no args']

    def raising(sender):
        calls.append(sender)
        raise TypeError('inside')

    calls.clear()
    radio.onClick = raising

    class Change:
        value = None

    with pytest.raises(TypeError):
        radio._handle_change(Change())
    assert calls == [radio]


async def test_radio_checked_setter(page) -> None:
    radio = await page(lambda form: TRadioButton(form, 'R'))
    radio.Checked = 'yes'
    assert radio.ui.value == 'R' and radio.Checked is True
    radio.Checked = 0
    assert radio.ui.value is None and radio.Checked is False


@pytest.mark.parametrize('checked', [True, False])
async def test_radio_caption_keeps_state_and_reaches_browser(user: User, page, checked: bool) -> None:
    radio = await page(lambda form: TRadioButton(form, 'Before'))
    radio.Checked = checked
    radio.Caption = 'After'
    assert radio.Caption == 'After' and radio.Checked is checked
    assert radio.ui.options == {'After': 'After'}
    assert radio.ui.value == ('After' if checked else None)
    # what the browser is sent: the new option, and the selection it had
    assert radio.ui.props['options'] == [{'value': 0, 'label': 'After'}]
    assert radio.ui.props['model-value'] == (0 if checked else None)
    await user.should_see('After')
    await user.should_not_see('Before')


@pytest.mark.parametrize('color', ['red', 'deep-orange-5', 'red,text-color=white', "x'flat", 7])
async def test_radio_button_color_is_its_own_prop(page, color) -> None:
    radio = await page(lambda form: TRadioButton(form, 'R'))
    before = set(radio.ui.props)
    radio.ButtonColor = color
    assert radio.ButtonColor == color
    assert radio.ui.props['color'] == color  # the value as given, numbers included
    assert set(radio.ui.props) == before  # a quote or '=' adds no other prop
