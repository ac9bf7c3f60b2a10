"""TButton in process: element, shape styles, the click and the mouse and key events."""
from __future__ import annotations

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers import nested
from helpers.events import assert_inspectable, emit, heard_events, relay_of
from helpers.components import BASE_STYLE, plain_parent
from lumvane.Lumvanemirk import TButton, TButtonShape, TMouseButton, TShiftState


async def test_button_element_and_style(user: User, page) -> None:
    form, button = await page(lambda form: (form, TButton(form)))
    assert isinstance(button.ui, ui.button)
    assert button.ui.text == 'Button' and button.Caption == 'Button'
    assert button.Shape is TButtonShape.Rectangle
    assert button.onClick is None
    assert button.ui.parent_slot.parent is form.ui
    assert dict(button.ui.style) == {
        **BASE_STYLE,
        'color': 'black !important',  # the button's own colour declaration replaces the base one
        'border-radius': '0px !important',
    }
    # the click; the five mouse and key events are reported while a handler is assigned, the
    # element's listeners staying as they are
    mouse_key = {'mousemove': 'onMouseMove', 'mousedown': 'onMouseKeyDown', 'mouseup': 'onMouseKeyUp',
                 'keydown': 'onKeyDown', 'keyup': 'onKeyUp'}
    assert [listener.type for listener in button.ui._event_listeners.values()] == ['click']
    assert heard_events(button.ui) == {}
    for event, handler in mouse_key.items():
        setattr(button, handler, lambda sender, args: None)
        assert event in heard_events(button.ui), event
    assert [listener.type for listener in button.ui._event_listeners.values()] == ['click']
    assert_inspectable(button.ui)
    assert_inspectable(relay_of(button.ui.client))
    await user.should_see('Button')


@pytest.mark.parametrize(('value', 'member', 'rule'), [
    ('Circle', TButtonShape.Circle, {'border-radius': '50% !important', 'aspect-ratio': '1/1'}),
    (TButtonShape.RoundRect, TButtonShape.RoundRect, {'border-radius': '15px !important'}),
    ('RoundRect', TButtonShape.RoundRect, {'border-radius': '15px !important'}),
    (TButtonShape.Rectangle, TButtonShape.Rectangle, {'border-radius': '0px !important'}),
    ('circle', TButtonShape.Rectangle, {'border-radius': '0px !important'}),
    (2, TButtonShape.Rectangle, {'border-radius': '0px !important'}),
    (None, TButtonShape.Rectangle, {'border-radius': '0px !important'}),
])
async def test_button_shape(page, value, member, rule) -> None:
    button = await page(lambda form: TButton(form, 'B'))
    button.Shape = value
    assert button.Shape is member
    style = dict(button.ui.style)
    assert {key: style.get(key) for key in rule} == rule
    if member is not TButtonShape.Circle:
        assert 'aspect-ratio' not in style


async def test_button_leaves_circle_without_square_aspect(page) -> None:
    button = await page(lambda form: TButton(form, 'B'))
    button.Shape = TButtonShape.Circle
    button.Shape = TButtonShape.RoundRect
    assert button.ui.style['border-radius'] == '15px !important'
    assert 'aspect-ratio' not in button.ui.style


async def test_button_keeps_an_aspect_ratio_the_application_set(page) -> None:
    button = await page(lambda form: TButton(form, 'B'))
    button.ui.style('aspect-ratio: 16/9')
    button.FontColor = 'red'
    button.Shape = 'RoundRect'
    button.Shape = 'Rectangle'
    button.Enabled = False
    assert button.ui.style['aspect-ratio'] == '16/9'
    # a circle's square aspect goes with the circle; one the application gave the circle stays
    button.Shape = 'Circle'
    assert button.ui.style['aspect-ratio'] == '1/1'
    button.Shape = 'bogus'
    assert 'aspect-ratio' not in button.ui.style
    button.Shape = 'Circle'
    button.ui.style('aspect-ratio: 2/1')
    button.Shape = 'RoundRect'
    assert button.ui.style['aspect-ratio'] == '2/1'


async def test_button_restyle_keeps_own_declarations(page) -> None:
    button = await page(lambda form: TButton(form, 'B'))
    button.Shape = 'RoundRect'
    button.FontColor = 'white'
    button.Color = 'navy'
    assert button.ui.style['color'] == 'white !important'
    assert button.ui.style['border-radius'] == '15px !important'
    assert button.ui.style['background-color'] == 'navy !important'


async def test_button_caption_changes_text_without_restyle(user: User, page) -> None:
    button = await page(lambda form: TButton(form, 'Old'))
    button._top = 5
    button.Caption = 'New'
    assert button.Caption == 'New' and button.ui.text == 'New'
    assert 'top' not in button.ui.style
    await user.should_see('New')


async def test_button_click_calling_conventions(user: User, page) -> None:
    calls: list = []

    def with_sender(sender):
        calls.append(sender)

    button = await page(lambda form: TButton(form, 'Press', with_sender))
    user.find('Press').click()  # the framework's click path: listener -> _click
    assert calls == [button]

    calls.clear()
    button.onClick = lambda: calls.append('no args')
    emit(button.ui, 'click', {})
    assert calls == ['no args']

    calls.clear()

    def raises_inside(*args):
        calls.append(args)
        if args:
            raise TypeError('first call')

    button.onClick = raises_inside
    with pytest.raises(TypeError, match='first call'):  # its own error, after one call
        button._click(None)
    assert calls == [(button,)]

    calls.clear()
    button.onClick = None
    emit(button.ui, 'click', {})
    assert calls == []


async def test_button_click_errors_propagate(page) -> None:
    button = await page(TButton)
    calls: list = []

    def type_error_twice(sender):
        calls.append(sender)
        raise TypeError('inside')

    button.onClick = type_error_twice
    with pytest.raises(TypeError, match='inside'):  # its own error: no second call
        button._click()
    assert calls == [button]

    def value_error(sender):
        calls.append('value')
        raise ValueError('not caught')

    calls.clear()
    button.onClick = value_error
    with pytest.raises(ValueError):
        button._click(None)
    assert calls == ['value']


async def test_button_click_refused_while_disabled(page) -> None:
    holder, button = await page(nested(plain_parent, lambda holder: TButton(holder, 'Inner')))
    calls: list = []
    button.onClick = calls.append
    button.Enabled = False
    assert button.ui.style['pointer-events'] == 'none !important'
    emit(button.ui, 'click', {})
    button.Enabled = True
    holder.Enabled = False
    emit(button.ui, 'click', {})
    assert calls == []
    holder.Enabled = True
    emit(button.ui, 'click', {})
    assert calls == [button]


async def test_button_mouse_and_key_events_arrive(page) -> None:
    button = await page(lambda form: TButton(form, 'Events'))
    seen: list = []
    button.onMouseKeyDown = lambda sender, args: seen.append((sender, args.X, args.Y, args.Button, args.Shift))
    button.onKeyUp = lambda sender, args: seen.append((sender, args.Key, args.Code, args.Shift))
    emit(button.ui, 'mousedown', {'x': 12, 'y': 34, 'button': 2, 'shiftKey': True, 'metaKey': True})
    emit(button.ui, 'keyup', {'key': 'a', 'code': 'KeyA', 'ctrlKey': True})
    assert seen == [
        (button, 12, 34, TMouseButton.mbRight, {TShiftState.ssShift, TShiftState.ssMeta}),
        (button, 'a', 'KeyA', {TShiftState.ssCtrl}),
    ]
    seen.clear()
    button.Enabled = False
    emit(button.ui, 'mousedown', {'x': 1, 'y': 1})
    assert seen == []


async def test_button_subclass_class_name(page) -> None:
    class OkButton(TButton):
        pass

    button = await page(lambda form: OkButton(form, 'OK'))
    assert button.ClassName == 'OkButton'
    assert button.ui.style['border-radius'] == '0px !important'
