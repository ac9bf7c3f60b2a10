"""Slide bar and progress bar, in process with the simulated client."""
from __future__ import annotations

from decimal import Decimal
from fractions import Fraction
from types import SimpleNamespace

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers.events import assert_inspectable, emit
from lumvane.Lumvanemirk import TComponent, TProgressBar, TSlideBar


class Layout(TComponent):
    """A parent with the layout hook, recording the children it restyles and their element's style then."""

    def __init__(self, parent):
        super().__init__(parent)
        self.ui = ui.row()
        self.styled = []

    def add_child_style(self, child):
        self.styled.append((child, dict(child.ui.style)))


# ---- slide bar ------------------------------------------------------------------------------

async def test_new_slide_bar(page) -> None:
    bar = await page(TSlideBar)
    assert isinstance(bar.ui, ui.slider)
    assert (bar.Position, bar.Min, bar.Max, bar.onChange) == (50, 0, 100, None)
    assert bar.ui.props['min'] == 0 and bar.ui.props['max'] == 100 and bar.ui.value == 50
    assert bar.ui.props['selection-color'] == 'primary'
    assert 'w-full' in bar.ui.classes
    listeners = [l for l in bar.ui._event_listeners.values() if l.handler == bar._handle_change]
    assert len(listeners) == 1
    assert listeners[0].type == 'update:modelValue' and listeners[0].throttle == 0.1


async def test_layout_notification_before_the_style(page) -> None:
    layout, bar, progress = await page(lambda form: (lay := Layout(form), TSlideBar(lay), TProgressBar(lay)))
    assert [child for child, _ in layout.styled] == [bar, progress]
    # notified before the style routine ran: no declarations yet
    assert all('font-family' not in style for _, style in layout.styled)
    assert bar.ui.style['font-family'] == 'Arial'


async def test_user_moves_through_the_framework(user: User, page) -> None:
    bar = await page(TSlideBar)
    calls = []
    user.find(ui.slider).trigger('update:modelValue', 70)
    assert bar.Position == 70
    bar.onChange = lambda: calls.append(bar.Position)
    user.find(ui.slider).trigger('update:modelValue', 71.5)
    assert bar.Position == 71.5 and calls == [71.5]
    # the stored value again: nothing happens
    user.find(ui.slider).trigger('update:modelValue', 71.5)
    assert bar.Position == 71.5 and calls == [71.5]


@pytest.mark.parametrize('event, stored', [
    (SimpleNamespace(value=10, args=20), 10),   # value wins over args
    (SimpleNamespace(args=20), 20),
    (SimpleNamespace(value=50.0), 50),          # equal to the stored 50: dropped
    (SimpleNamespace(value=None, args=5), 50),
])
async def test_handle_change_reads_value_then_args(page, event, stored) -> None:
    bar = await page(TSlideBar)
    bar._handle_change(event)
    assert bar.Position == stored and type(bar.Position) is type(stored)


async def test_handler_errors_are_printed_once(page, capsys) -> None:
    bar = await page(TSlideBar)
    calls = []

    def wants_sender(sender):
        calls.append(sender)

    with pytest.raises(TypeError, match=r'^TSlideBar\.onChange must be a function \(a handler\) called as handler\(\), '):
        bar.onChange = wants_sender
    vars(bar)['onChange'] = wants_sender  # past the check: its argument error is printed
    bar._handle_change(SimpleNamespace(value=60))
    assert calls == [] and bar.Position == 60
    out = capsys.readouterr().out
    assert out.startswith('TSlideBar Error: ') and 'sender' in out and out.count('\n') == 1

    def fails():
        raise ValueError('broken')

    bar.onChange = fails
    bar._handle_change(SimpleNamespace(value=61))
    assert capsys.readouterr().out == 'TSlideBar Error: broken\n'
    assert bar.Position == 61

    def interrupts():
        raise KeyboardInterrupt

    bar.onChange = interrupts
    with pytest.raises(KeyboardInterrupt):
        bar._handle_change(SimpleNamespace(value=62))


async def test_disabled_slide_bar_keeps_its_position(user: User, page) -> None:
    bar = await page(TSlideBar)
    calls = []
    bar.onChange = lambda: calls.append(1)
    bar.Enabled = False
    user.find(ui.slider).trigger('update:modelValue', 80)
    assert bar.Position == 50 and calls == []
    bar.Enabled = True
    user.find(ui.slider).trigger('update:modelValue', 80)
    assert bar.Position == 80 and calls == [1]


async def test_position_setter(page) -> None:
    bar = await page(TSlideBar)
    calls = []
    bar.onChange = lambda: calls.append(1)
    bar.Position = 150  # no clamping
    assert bar.Position == 150 and bar.ui.value == 150
    bar.ui.value = 10
    bar.Position = 150.0  # equal to the stored value: nothing is sent
    assert bar.ui.value == 10 and bar.Position == 150
    assert calls == []


@pytest.mark.parametrize('value', [20, 20.5])
async def test_min_and_max_props_keep_the_value_as_given(page, value) -> None:
    bar = await page(TSlideBar)
    keys = set(bar.ui.props)
    bar.Min = value
    assert bar.Min == value and bar.ui.props['min'] == value
    assert type(bar.ui.props['min']) is type(value)
    bar.Max = value
    assert bar.Max == value and bar.ui.props['max'] == value
    assert set(bar.ui.props) == keys  # a blank or a quote in the value adds no other prop
    assert bar.Position == 50 and bar.ui.value == 50


@pytest.mark.parametrize('value', ['20', 'a b', 'x" max="1', None, [20]])
async def test_min_max_and_position_take_numbers_only(page, value) -> None:
    bar = await page(TSlideBar)
    props = dict(bar.ui.props)
    for name in ('Min', 'Max', 'Position'):
        with pytest.raises(TypeError, match=rf'^TSlideBar\.{name} must be a number, not '):
            setattr(bar, name, value)
    assert (bar.Min, bar.Max, bar.Position) == (0, 100, 50)
    assert dict(bar.ui.props) == props and bar.ui.value == 50


# ---- progress bar ---------------------------------------------------------------------------

async def test_new_progress_bar(page) -> None:
    bar = await page(TProgressBar)
    assert isinstance(bar.ui, ui.linear_progress)
    assert (bar.Position, bar.Min, bar.Max, bar.BarColor) == (0, 0, 100, 'primary')
    assert bar.ui.value == 0 and 'w-full' in bar.ui.classes


@pytest.mark.parametrize('settings, shown', [
    ({'Position': 25}, 0.25),
    ({'Position': 50}, 0.5),
    ({'Position': 100}, 1.0),
    ({'Position': 150}, 1.0),
    ({'Position': -10}, 0.0),
    ({'Position': 25, 'Min': 50}, 0.0),
    ({'Min': 10, 'Max': 10, 'Position': 10}, 0),
    ({'Max': -5, 'Position': 3}, 0),
    ({'Position': Fraction(1, 3), 'Max': 1}, 1 / 3),
    ({'Position': Decimal('2.5'), 'Min': Decimal(0), 'Max': Decimal(10)}, 0.25),
])
async def test_shown_fraction(page, settings, shown) -> None:
    bar = await page(TProgressBar)
    for name, value in settings.items():
        setattr(bar, name, value)
    assert bar.ui.value == pytest.approx(shown)
    for name, value in settings.items():
        assert getattr(bar, name) == value  # stored unchanged


async def test_fraction_is_a_true_division(page) -> None:
    bar = await page(TProgressBar)
    bar.Position = 1
    assert bar.ui.value == 0.01 and isinstance(bar.ui.value, float)


async def test_text_position_fails_and_changes_nothing(page) -> None:
    bar = await page(TProgressBar)
    bar.Position = 30
    value = bar.ui.value
    with pytest.raises(TypeError):
        bar.Position = 'half'
    assert bar.Position == 30 and bar.ui.value == value


@pytest.mark.parametrize('color', ['red', '#ff0000', 'red,size=99px'])
async def test_bar_color_prop(page, color) -> None:
    bar = await page(TProgressBar)
    size = bar.ui.props['size']
    bar.BarColor = color
    assert bar.BarColor == color and bar.ui.props['color'] == color
    assert bar.ui.props['size'] == size  # '=' in the value sets no other prop


async def test_callbacks_are_inspectable_and_fire_from_browser_messages(page) -> None:

    bar = await page(TSlideBar)
    assert_inspectable(bar.ui)
    calls = []
    bar.onChange = lambda: calls.append(bar.Position)
    emit(bar.ui, 'update:model-value', 64)
    assert calls == [64]
