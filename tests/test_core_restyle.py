"""A restyle gives each element its final style in one style call.

Components whose style routine adds declarations of their own to their element send them in the
same call as the base routine's: one change reaches the element instead of two, and the element
ends up with the style that the base routine's call followed by a call with the component's own
declarations gives, property for property and in the same order.
"""
from __future__ import annotations

import pytest
from nicegui import ui
from nicegui.style import Style

from lumvane.Lumvanemirk import (TButton, TButtonShape, TCheckBox, TComboBox, TComponent, TDateComboBox, TEdit, TFrame,
                                 TGridLayout, THLayout, TImage, TLabel, TListBox, TMemo, TPageControl, TPanel, TRadioButton,
                                 TStringGrid, TTabSheet, TTimeComboBox, TVLayout)


def page_control(form):
    pages = TPageControl(form)
    TTabSheet(pages, 'One')
    return pages


def shaped(shape):
    def make(form):
        button = TButton(form, 'B')
        button.Shape = shape
        return button
    return make


def aligned_image(form):
    image = TImage(form)
    image.Align = 'alTop'
    return image


COMPONENTS = {
    'button': shaped(TButtonShape.Rectangle),
    'round button': shaped(TButtonShape.RoundRect),
    'circle button': shaped(TButtonShape.Circle),
    'radio button': lambda form: TRadioButton(form, 'R'),
    'check box': TCheckBox,
    'edit': TEdit,
    'memo': TMemo,
    'combo box': TComboBox,
    'date field': TDateComboBox,
    'time field': TTimeComboBox,
    'panel': TPanel,
    'image': aligned_image,
    'page control': page_control,
    'list box': TListBox,
    'string grid': TStringGrid,
    'frame': TFrame,
    'row layout': THLayout,
    'column layout': TVLayout,
    'grid layout': TGridLayout,
}

RESTYLES = [('Left', 5), ('Top', '3em'), ('FontColor', 'blue'), ('FontSize', 20), ('Color', 'red'),
            ('Enabled', False), ('Enabled', True), ('Left', 7)]
# the layouts' Color goes to their own layout style, not to the style routine
OWN_COLOR = {'row layout', 'column layout', 'grid layout'}


class Recorder:
    """Every style call, as (element, add, remove); `applying` False only records."""

    def __init__(self, monkeypatch) -> None:
        self.calls: list = []
        self.applying = True
        original = Style.__call__

        def record(style, add=None, *, remove=None, replace=None):
            self.calls.append((style.element, add, remove))
            if self.applying:
                return original(style, add, remove=remove, replace=replace)
            return style.element
        monkeypatch.setattr(Style, '__call__', record)

    def of(self, element) -> list:
        return [(add, remove) for el, add, remove in self.calls if el is element]


def styled(element, before: dict, *calls) -> dict:
    """The style a plain element of the page ends up with, starting from `before`, after NiceGUI's
    style() calls with each (add, remove) of `calls` in turn."""
    with element.client:
        scratch = ui.element()
    try:
        scratch.style(replace='; '.join(f'{key}: {value}' for key, value in before.items()))
        assert dict(scratch.style) == before
        for add, remove in calls:
            scratch.style(add, remove=remove)
        return dict(scratch.style)
    finally:
        scratch.delete()


@pytest.mark.parametrize('kind', COMPONENTS)
async def test_each_restyle_is_one_call_with_the_style_of_two(page, monkeypatch, kind) -> None:
    make = COMPONENTS[kind]
    component = await page(make)
    element = component.ui
    recorder = Recorder(monkeypatch)
    for name, value in RESTYLES:
        if name == 'Color' and kind in OWN_COLOR:
            continue
        before = dict(element.style)
        start = len(recorder.calls)
        setattr(component, name, value)
        calls = [(add, remove) for el, add, remove in recorder.calls[start:] if el is element]
        assert len(calls) == 1, name
        (text, remove), = calls
        # the base routine's declarations for the same state, recorded without being applied
        recorder.applying = False
        TComponent._apply_visual_style(component)
        recorder.applying = True
        (_, base, _), = recorder.calls[-1:]
        assert text == base or text.startswith(base + '; '), name
        expected = styled(element, before, (base, None), (text[len(base) + 2:], remove))
        assert list(element.style.items()) == list(expected.items()), name


# Controls whose framework element lays out its parts with a flex layout of its own keep it while
# shown (the base routine's "display: block" would stack a check box's caption under its box,
# keep a memo's text area from filling its height and let a grid's rows spill out of its height);
# hidden, they keep the base routine's "display: none !important". The controls built on the
# framework's input field hand their font colour to the text inside it.
OWN_LOOK = {
    # kind: (make, shown display, class of the element, hands on its font colour)
    'check box': (TCheckBox, 'flex', None, False),
    'memo': (TMemo, 'flex', 'mirk-field', True),
    'string grid': (TStringGrid, 'flex', 'mirk-string-grid', False),
    'edit': (TEdit, 'block', 'mirk-field', True),
    'combo box': (TComboBox, 'block', 'mirk-field', True),
    'date field': (TDateComboBox, 'block', 'mirk-field', True),
    'time field': (TTimeComboBox, 'block', 'mirk-field', True),
    'radio button': (lambda form: TRadioButton(form, 'R'), 'inline-flex', None, False),
    'label': (lambda form: TLabel(form, 'L'), 'block', None, False),
}


@pytest.mark.parametrize('kind', OWN_LOOK)
async def test_own_display_and_text_colour(page, kind) -> None:
    make, display, css_class, hands_on_colour = OWN_LOOK[kind]
    control = await page(make)
    style = control.ui.style
    assert style['display'] == display
    assert css_class is None or css_class in control.ui.classes
    assert ('--mirk-font-color' in style) == hands_on_colour
    control.FontColor = 'rgb(1, 2, 3)'
    assert style['color'] == 'rgb(1, 2, 3)'
    if hands_on_colour:
        assert style['--mirk-font-color'] == 'rgb(1, 2, 3)'
    control.Visible = False
    assert style['display'] == 'none !important'
    control.Visible = True
    assert style['display'] == display
