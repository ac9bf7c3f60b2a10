"""The C++/Python boundary: the library's coroutine objects, C++ exceptions inside `with`
blocks, checked interpreter calls, failed setters and importing a module a second time."""
from __future__ import annotations

from types import SimpleNamespace

import pytest
from nicegui import ui

from helpers.events import heard_events
from helpers.interpreter import run_python_json
from lumvane.Lumvanemirk import (TButton, TImage, TImageDisplayStyle, TLabel, TListBox, TPageControl, TPanel, TProgressBar,
                                 TRadioButton, TSlideBar, TStrings)
from lumvane.Lumvaneplot import TChart
from lumvane.Lumvaneslide import TBanner

# ---- coroutine objects --------------------------------------------------------------------------


def load_finish(awaitable_for):
    """A library coroutine (the image's load completion) whose one await is `awaitable_for(coro)`.

    The image is a stand-in with just what the completion reads; the coroutine adds the class of
    its display style to `img.added` once the awaited object has finished."""
    holder: dict = {}
    img = SimpleNamespace(added=[])
    img.classes = lambda add=None, remove=None: img.added.append(add) if add else None
    img.client = SimpleNamespace(run_javascript=lambda script: awaitable_for(holder['coro']))
    image = SimpleNamespace(_set_loading=lambda loading: None, DisplayStyle=TImageDisplayStyle.FadeIn,
                            img_obj=img, onLoadImageFinish=None)
    holder['coro'] = TImage._handle_load_finish(image, None)  # pylint: disable=protected-access
    return holder['coro'], img


class Step:
    """An awaitable that calls `action()` when it is driven and then finishes with 'done'."""

    def __init__(self, action):
        self.action = action

    def __await__(self):
        self.action()
        return 'done'
        yield  # pylint: disable=unreachable


def test_a_coroutine_awaiting_itself_raises_runtime_error() -> None:
    coro, _ = load_finish(lambda coro: coro)
    with pytest.raises(RuntimeError, match='await itself'):
        coro.send(None)
    with pytest.raises(RuntimeError, match='cannot reuse'):
        coro.send(None)


@pytest.mark.parametrize('reenter', [
    lambda coro: coro.send(None),
    lambda coro: coro.throw(KeyError),
    lambda coro: coro.close(),
], ids=['send', 'throw', 'close'])
def test_reentry_from_the_awaited_object_is_refused(reenter) -> None:
    seen = []

    def action():
        seen.append(coro.cr_running)
        with pytest.raises(ValueError, match='coroutine already executing'):
            reenter(coro)

    coro, img = load_finish(lambda _: Step(action))
    assert coro.cr_running is False
    with pytest.raises(StopIteration):
        coro.send(None)
    # the awaited object survived the attempt and the coroutine went on to its end
    assert seen == [True] and img.added == ['fade-in'] and coro.cr_running is False


def test_an_error_of_the_awaited_object_ends_the_coroutine() -> None:
    def action():
        raise LookupError('awaited object failed')

    coro, img = load_finish(lambda _: Step(action))
    with pytest.raises(LookupError, match='awaited object failed'):
        coro.send(None)
    assert img.added == []
    with pytest.raises(RuntimeError, match='cannot reuse'):
        coro.send(None)


def test_a_cpp_error_of_a_step_ends_the_coroutine_with_the_python_error_it_stands_for() -> None:
    panel = SimpleNamespace(panel_ui=SimpleNamespace(id='not a number'))
    coro = TPanel._handle_mouseup_sync(panel, None)  # pylint: disable=protected-access
    with pytest.raises(RuntimeError):  # pybind11's cast_error
        coro.send(None)
    with pytest.raises(RuntimeError, match='cannot reuse'):
        coro.send(None)


# ---- C++ exceptions inside `with` blocks ----------------------------------------------------------


async def test_a_cpp_error_inside_an_element_context_leaves_the_slot_stack_as_it_was(page) -> None:
    def build(form) -> dict:
        made = {}
        control = TPageControl(form)
        control.NewTabSheet('one')
        control.Tabs = SimpleNamespace(Count='2')  # not a number C++ can count with
        made['slot'] = ui.context.slot
        with pytest.raises(RuntimeError):
            control._update_tabs()  # pylint: disable=protected-access
        made['slot after'] = ui.context.slot
        made['label'] = ui.label('after')
        return made

    made = await page(build)
    assert made['slot after'] is made['slot']  # the tab row's context was left again
    assert made['label'].parent_slot is made['slot']


# ---- checked interpreter calls ----------------------------------------------------------------------


@pytest.mark.parametrize('call', [lambda s: s[0], lambda s: s.Delete(0), len], ids=['index', 'Delete', 'len'])
def test_a_string_list_without_length_raises_type_error_not_system_error(call) -> None:
    strings = TStrings(None, None)
    strings._items = 5  # pylint: disable=protected-access
    with pytest.raises(TypeError, match=r"^object of type 'int' has no len\(\)$"):  # the interpreter's own error
        call(strings)


# ---- importing a module again ------------------------------------------------------------------------


def test_a_second_import_after_removal_from_sys_modules_is_the_same_module() -> None:
    out = run_python_json('''
        import json, sys
        from nicegui import Client
        import lumvane.Lumvanemirk as core, lumvane.Lumvaneplot as plot, lumvane.Lumvaneslide as slide
        first = (core, plot, slide)
        OldButton, OldShape = core.TButton, core.TButtonShape
        for name in ('lumvane.Lumvanemirk', 'lumvane.Lumvaneplot', 'lumvane.Lumvaneslide'):
            del sys.modules[name]
        import lumvane.Lumvanemirk as core2, lumvane.Lumvaneplot as plot2, lumvane.Lumvaneslide as slide2
        button = OldButton.__new__(OldButton)
        button.__dict__.update(_shape=None, ui=None)
        button.Shape = OldShape.Circle
        print(json.dumps({
            'same': [a is b for a, b in zip(first, (core2, plot2, slide2))],
            'sheets': Client.shared_head_html.count('.mirk-panel {'),
            'shape': repr(button.Shape),
            'chart core': plot2.TComponent is core.TComponent,
        }))
    ''')
    assert out == {'same': [True, True, True], 'sheets': 1, 'shape': '<TButtonShape.Circle: \'Circle\'>',
                   'chart core': True}


def test_every_module_readies_its_own_coroutine_type() -> None:
    """Each module holds its own copy of the coroutine type (and of the code that makes coroutines):
    importing the chart or the carousel module readies and registers theirs, so that a coroutine
    made there never uses a type that was never readied."""
    out = run_python_json('''
        import collections.abc, json

        def readied():
            return [t for t in object.__subclasses__() if t.__module__ == 'lumvane' and t.__name__ == 'coroutine']

        import lumvane.Lumvaneslide  # and with it the core module
        counts = [len(readied())]
        import lumvane.Lumvaneplot
        counts.append(len(readied()))
        print(json.dumps({'counts': counts, 'registered': [issubclass(t, collections.abc.Coroutine) for t in readied()]}))
    ''')
    assert out == {'counts': [2, 3], 'registered': [True, True, True]}


# ---- failed setters -------------------------------------------------------------------------------


def element_state(component) -> dict:
    """What a setter may change of a component: its attributes (the very objects) and its
    element's props, classes and style."""
    el = component.ui
    return {'attrs': [(k, id(v)) for k, v in vars(component).items()], 'props': dict(el.props),
            'classes': list(el.classes), 'style': dict(el.style)}


@pytest.mark.parametrize(('cls', 'name', 'refused'), [
    (TBanner, 'Interval', 0), (TPanel, 'Opacity', '50%'), (TListBox, 'ItemHeight', '30px'),
    (TRadioButton, 'ButtonColor', 'red blink'), (TSlideBar, 'Min', '0'), (TSlideBar, 'Max', None),
    (TProgressBar, 'Position', '5'), (TProgressBar, 'Min', []), (TProgressBar, 'Max', 'x'),
    (TProgressBar, 'BarColor', 'a\nb'), (TChart, 'AxisX_Position', 'left'), (TChart, 'AxisY_Position', None),
], ids=lambda v: v.__name__ if isinstance(v, type) else None)
async def test_a_refused_value_leaves_the_property_and_its_element_as_they_were(page, cls, name, refused) -> None:
    def build(form) -> tuple:
        component = cls(form)
        value, before = getattr(component, name), element_state(component)
        with pytest.raises((TypeError, ValueError)):
            setattr(component, name, refused)
        return value, getattr(component, name), before, element_state(component)

    value, after, before, state = await page(build)
    assert after is value and state == before


def no_reaction() -> None:
    raise LookupError('no reaction')


@pytest.mark.parametrize(('cls', 'reaction', 'name', 'value'), [
    (TLabel, '_apply_visual_style', 'Width', 120),  # the relative size ends too
    (TLabel, '_apply_visual_style', 'HeightR', 30),  # stored with the size in percent
    (TProgressBar, '_update_ui', 'Position', 40),
    (TProgressBar, '_update_ui', 'Max', 80),
    (TChart, '_refresh', 'AxisX_Position', 50),
    (TBanner, '_refresh_ui', 'Interval', 5),
    (TPanel, '_apply_visual_style', 'Opacity', 50),
], ids=lambda v: v.__name__ if isinstance(v, type) else None)
async def test_a_setter_whose_reaction_fails_puts_back_what_it_stored(page, cls, reaction, name, value) -> None:
    def build(form) -> tuple:
        component = cls(form)
        component.WidthR = component.HeightR = 50
        setattr(component, reaction, no_reaction)  # the instance's own, as a restyle calls it
        before = dict(vars(component))
        with pytest.raises(LookupError, match='no reaction'):
            setattr(component, name, value)
        return before, dict(vars(component))

    before, after = await page(build)
    assert after.keys() == before.keys() and all(after[k] is before[k] for k in before)


@pytest.mark.parametrize('before', [None, lambda sender, e: None], ids=['none before', 'one before'])
async def test_a_mouse_handler_the_page_cannot_follow_leaves_the_one_before(page, monkeypatch, before) -> None:
    def build(form) -> tuple:
        button = TButton(form)
        button.onMouseMove = before
        heard = heard_events(button.ui)
        refusals = [LookupError('no change')]
        props_type = type(button.ui.props)
        store = props_type.__setitem__

        def once_refused(props, key, value):  # the element takes no new prop, once
            if props is button.ui.props and refusals:
                raise refusals.pop()
            store(props, key, value)

        monkeypatch.setattr(props_type, '__setitem__', once_refused)
        attributes = dict(vars(button))
        with pytest.raises(LookupError, match='no change'):
            button.onMouseMove = lambda: None
        monkeypatch.undo()
        return heard, button.onMouseMove, heard_events(button.ui), attributes, dict(vars(button))

    heard, handler, after, attributes, attributes_after = await page(build)
    assert handler is before and after == heard  # reported as before
    # what was kept with the handler too
    assert attributes_after.keys() == attributes.keys() and all(attributes_after[k] is attributes[k] for k in attributes)
