"""TPanel in the simulated client: style, classes, props, dragging, the drag-end route and the size query."""
from __future__ import annotations

import asyncio
import inspect
import re

import pytest
from nicegui import background_tasks, ui
from nicegui.testing import User

from helpers.events import emit, listeners
from helpers import nested, run_pending_tasks, run_script, sent_javascript
from lumvane.Lumvanemirk import TComponent, TMouseButton, TPanel, TShiftState

DEFAULT_PANEL_STYLE = ('position: absolute; opacity: 1.0; z-index: 1; border-radius: 0px; '
                       'background-color: #f8f9fa; width: 300px; height: 200px')


def marked_panel(form) -> TPanel:
    """A panel on the form, marked "panel" for the simulated user's look-ups."""
    panel = TPanel(form)
    panel.ui.mark('panel')
    return panel


async def test_new_panel_element_classes_and_style(page, style_calls) -> None:
    form, panel = await page(lambda form: (form, TPanel(form)))
    assert panel.ui is panel.panel_ui
    assert panel.ui.tag == 'div'
    assert panel.ui.parent_slot.parent is form.ui
    assert panel.ui.classes == ['mirk-panel', 'mirk-scrollbar']
    assert panel in form.children
    # one style call: the base routine's declarations, then the panel's own ones
    calls = style_calls.of(panel.ui)
    assert len(calls) == 1 and calls[0].endswith('; ' + DEFAULT_PANEL_STYLE)
    assert panel.ui.style['opacity'] == '1.0'
    assert (panel.Width, panel.Height, panel.Opacity, panel.ZOrder, panel.BorderRadius) == (300, 200, 100, 1, 0)
    assert (panel.DragDrop, panel.Sizeable, panel.Visible) == (False, False, True)
    assert 'draggable' not in panel.ui.props
    assert set(vars(panel)) == set(vars(TComponent())) | {
        '_drag_drop', '_opacity', '_z_order', '_border_radius', '_sizeable', 'panel_ui', 'ui', '_event_bindings'}


@pytest.mark.parametrize('width, expected', [(None, None), ('50%', '50%'), (0, '0px'), ('120', '120px')])
async def test_constructor_width(page, width, expected) -> None:
    panel = await page(lambda form: TPanel(form, width=width))
    assert panel.ui.style.get('width') == expected


@pytest.mark.parametrize('prop, value, key, expected', [
    ('Opacity', 50, 'opacity', '0.5'),
    ('Opacity', 150, 'opacity', '1.5'),
    ('Opacity', 35, 'opacity', '0.35'),
    ('ZOrder', 10, 'z-index', '10'),
    ('BorderRadius', 8, 'border-radius', '8px'),
    ('Color', 'red', 'background-color', 'red'),
    ('Color', '', 'background-color', '#f8f9fa'),
    ('Color', None, 'background-color', '#f8f9fa'),
    ('Left', 12, 'left', '12px'),
    ('Top', '3em', 'top', '3em'),
])
async def test_property_reaches_inline_style(page, prop, value, key, expected) -> None:
    panel = await page(TPanel)
    setattr(panel, prop, value)
    assert getattr(panel, prop) == value
    assert panel.ui.style[key] == expected


async def test_opacity_that_is_no_number_raises_and_changes_nothing(page) -> None:
    panel = await page(TPanel)
    with pytest.raises(TypeError):
        panel.Opacity = 'half'
    assert panel.Opacity == 100  # the failed setter put the old value back
    panel.Left = 5  # later restyles keep working
    assert panel.ui.style['left'] == '5px'
    panel.Opacity = 80
    assert panel.ui.style['opacity'] == '0.8'


async def test_disabled_panel_keeps_its_own_opacity(page) -> None:
    outer, inner = await page(nested(TPanel, lambda panel: TPanel(panel, 50, 40)))
    outer.Enabled = False
    for panel in (outer, inner):
        assert panel.ui.style['pointer-events'] == 'none !important'
        assert panel.ui.style['filter'] == 'grayscale(100%)'
        assert panel.ui.style['opacity'] == '1.0'


async def test_align_client_fills_the_parent_whatever_left_and_top(page, style_calls) -> None:
    panel = await page(TPanel)
    panel.Left, panel.Top = 40, 50
    panel.Align = 'alClient'
    assert style_calls.of(panel.ui)[-1].endswith(
        'left: 40px; top: 50px; width: 300px; height: 200px; '
        'width: 100% !important; height: 100% !important; top: 0; left: 0')
    assert (panel.ui.style['left'], panel.ui.style['top'], panel.ui.style['width']) == ('0', '0', '100% !important')
    panel.handle_sync_all(7, 8, 90, 80)
    assert (panel.ui.style['left'], panel.ui.style['top']) == ('0', '0')
    panel.Align = 'alLeft'
    assert (panel.ui.style['left'], panel.ui.style['top'], panel.ui.style['width']) == ('7px', '8px', '90px')


async def test_visible_and_sizeable(page) -> None:
    panel = await page(TPanel)
    panel.Visible = False
    assert panel.ui.style['display'] == 'none !important'
    panel.Visible = True
    assert panel.ui.style['display'] == 'block'
    panel.Sizeable = True
    assert 'mirk-panel-resizable' in panel.ui.classes
    panel.Sizeable = False
    assert 'mirk-panel-resizable' not in panel.ui.classes


DRAG_END_PROP = ('e => {   if (e.clientX === 0) return;   const rect = $el.parentElement.getBoundingClientRect();   '
                 'const newL = e.clientX - rect.left - ($el.offsetWidth / 2);   const newT = e.clientY - rect.top - 20;   '
                 '$server.handle_sync_all(newL, newT, $el.offsetWidth, $el.offsetHeight); }')


@pytest.mark.parametrize('sizeable', [False, True])
async def test_drag_drop_switches_props_classes_and_listeners(page, sizeable) -> None:
    panel = await page(TPanel)
    el = panel.ui
    [drag_end] = listeners(el, 'dragend')  # the one route of a move, there from construction on
    # browser-side only: the grab point at the drag start, and presses on controls using the mouse
    browser_side = listeners(el, 'dragstart') + listeners(el, 'pointerdown.capture')
    assert len(browser_side) == 2 and not any(listener.handler for listener in browser_side)
    panel.onMouseKeyUp = lambda: None  # the base binding listens while a handler is assigned
    fields = set(vars(panel))
    panel.Sizeable = sizeable
    panel.DragDrop = True
    assert el.props['draggable'] == 'true'
    assert el.props['v-on:dragover.prevent'] is True
    assert el.props['v-on:dragend'] == DRAG_END_PROP
    assert 'cursor-move' in el.classes
    assert ('mirk-panel-resizable' in el.classes) == sizeable
    # one release listener: the size query, then onMouseKeyUp
    [release] = listeners(el, 'mouseup')
    assert listeners(el, 'dragend') == [drag_end]
    assert f'getElement({el.id})' in drag_end.js_handler  # found by its id, whatever its HTML id

    panel.DragDrop = False
    assert not {'draggable', 'v-on:dragover.prevent', 'v-on:dragend'} & set(el.props)
    assert 'cursor-move' not in el.classes
    assert ('mirk-panel-resizable' in el.classes) == sizeable
    for _ in range(20):
        panel.DragDrop = True
        panel.DragDrop = False
    panel.DragDrop = True
    panel.DragDrop = True
    assert listeners(el, 'mouseup') == [release]  # however often it is switched
    assert listeners(el, 'dragend') == [drag_end]  # the move is reported once per drag
    assert listeners(el, 'dragstart') + listeners(el, 'pointerdown.capture') == browser_side
    assert set(vars(panel)) == fields  # switching keeps no state beyond _drag_drop


async def test_drag_drop_false_on_a_static_panel_changes_nothing(page) -> None:
    panel = await page(TPanel)
    props, classes = dict(panel.ui.props), list(panel.ui.classes)
    panel.DragDrop = False
    assert panel.DragDrop is False
    assert (dict(panel.ui.props), panel.ui.classes) == (props, classes)


async def test_handle_sync_all_stores_values_as_received(page) -> None:
    panel = await page(TPanel)
    assert panel.handle_sync_all(12.5, 40, 300, 200) is None
    assert (panel.Left, panel.Top, panel.Width, panel.Height) == (12.5, 40, 300, 200)
    assert [panel.ui.style[k] for k in ('left', 'top', 'width', 'height')] == ['12.5px', '40px', '300px', '200px']


async def test_drag_end_event_reaches_handle_sync_all(page, user: User) -> None:
    seen = []
    panel = await page(marked_panel)
    panel.onMouseKeyUp = lambda sender, args: seen.append(args)
    panel.DragDrop = True
    user.find(marker='panel').trigger('dragend', [110.5, 64, 300, 200])
    assert (panel.Left, panel.Top, panel.Width, panel.Height) == (110.5, 64, 300, 200)
    assert panel.ui.style['left'] == '110.5px'
    assert not seen  # no release came with it


async def test_the_release_ending_a_drag_reaches_on_mouse_key_up_after_the_move(page, user: User) -> None:
    seen = []
    panel = await page(marked_panel)
    panel.onMouseKeyUp = lambda sender, args: seen.append(
        (sender.Left, sender.Top, args.X, args.Y, args.Button, args.Shift))
    panel.DragDrop = True
    user.find(marker='panel').trigger('dragend', [110.5, 64, 300, 200, {
        'x': 400, 'y': 300, 'button': 0, 'shiftKey': True, 'altKey': False, 'ctrlKey': False, 'metaKey': False}])
    assert seen == [(110.5, 64, 400, 300, TMouseButton.mbLeft, {TShiftState.ssShift})]
    panel.Enabled = False  # the handler is not called while disabled, as for every mouse event
    user.find(marker='panel').trigger('dragend', [5, 6, 300, 200, {'x': 1, 'y': 2, 'button': 0}])
    assert len(seen) == 1 and (panel.Left, panel.Top) == (5, 6)


@pytest.mark.parametrize('args', [
    ['10px; color: red', 5, 300, 200],
    [float('nan'), 5, 300, 200],
    [10, float('inf'), 300, 200],
    [10, 5, None, 200],
    [10, 5, 300, True],
    [10, 5, 300],
    [10, 5, 300, 200, 1],
    [10, 5, 300, 200, {'x': float('nan'), 'y': 1}],
    [10, 5, 300, 200, {'x': 'left', 'y': 1}],
    [10, 5, 300, 200, {}, 1],
    {'clientX': 10},
    None,
])
async def test_drag_end_ignores_values_that_are_no_finite_numbers(page, user: User, args) -> None:
    panel = await page(marked_panel)
    panel.DragDrop = True
    before = dict(panel.ui.style)
    user.find(marker='panel').trigger('dragend', args)
    assert (panel.Left, panel.Top, panel.Width, panel.Height) == (None, None, 300, 200)
    assert dict(panel.ui.style) == before


@pytest.mark.parametrize('switches', [(), (True, False)])
async def test_drag_end_of_a_panel_that_is_not_draggable_is_ignored(page, user: User, switches) -> None:
    panel = await page(marked_panel)
    for value in switches:
        panel.DragDrop = value
    user.find(marker='panel').trigger('dragend', [1, 2, 3, 4])
    assert (panel.Left, panel.Top, panel.Width, panel.Height) == (None, None, 300, 200)


# the size query's script, as the simulated user's browser recognises it (from its start)
SIZE_QUERY = re.compile(r'var el = .*; return el \? \{w:el\.offsetWidth, h:el\.offsetHeight\}')


def answer_size(user: User, answer) -> None:
    user.javascript_rules[SIZE_QUERY] = lambda _: answer


def size_queries(user: User) -> list[str]:
    """The size queries sent to the browser so far."""
    return [code for code in sent_javascript(user) if 'offsetWidth' in code]


def size_query_tasks() -> list:
    return [task for task in background_tasks.running_tasks
            if '_handle_mouseup_sync' in task.get_name() or '_panel_release' in task.get_name()]


async def release_mouse(user: User) -> None:
    """Releases the mouse on the panel and waits until every size query it started has ended."""
    user.find(marker='panel').trigger('mouseup', {'x': 1, 'y': 1, 'button': 0})
    await run_pending_tasks()
    for _ in range(500):
        if not size_query_tasks():
            break
        await asyncio.sleep(0.01)
    assert not size_query_tasks()


async def test_size_query_on_mouse_release(page, user: User) -> None:
    panel = await page(marked_panel)
    answer_size(user, {'w': 340, 'h': 215.5})
    panel.DragDrop = True
    await release_mouse(user)
    assert (panel.Width, panel.Height) == (340, 215.5)
    assert (panel.ui.style['width'], panel.ui.style['height']) == ('340px', '215.5px')
    # the size of the panel's element, whatever HTML id the application gave it; none when it is gone
    [query] = size_queries(user)
    size, own = {'offsetWidth': 340, 'offsetHeight': 215.5}, panel.ui.id
    for elements, result in [({f'c{own}': size}, {'w': 340, 'h': 215.5}),
                             ({'notes': {'ref': own, **size}, f'c{own + 1}': {}}, {'w': 340, 'h': 215.5}),
                             # another element given the HTML id the panel's would have
                             ({f'c{own}': {'ref': own + 1, **size}}, None),
                             ({}, None)]:
        assert run_script(query, elements=elements)['result'] == result, elements


@pytest.mark.parametrize('sizeable', [False, True])
async def test_one_size_query_per_release_however_often_dragging_is_switched_on(page, user: User, sizeable) -> None:
    panel = await page(marked_panel)
    answer_size(user, {'w': 10, 'h': 20})
    panel.Sizeable = sizeable
    for _ in range(20):
        panel.DragDrop = True
        panel.DragDrop = False
    panel.DragDrop = True
    panel.DragDrop = True
    await release_mouse(user)
    assert len(size_queries(user)) == 1
    assert (panel.Width, panel.Height) == (10, 20)


async def test_static_panel_sends_no_size_query(page, user: User) -> None:
    panel = await page(marked_panel)
    await release_mouse(user)
    assert not size_queries(user)
    assert panel.Width == 300


@pytest.mark.parametrize('sizeable, drag_drop, queries', [
    (True, False, 1),  # resized by the user without dragging: the size still comes back
    (True, True, 1),  # DragDrop's listener asks; the Sizeable one does not ask a second time
    (False, False, 0),
])
async def test_size_query_of_a_sizeable_panel(page, user: User, sizeable, drag_drop, queries) -> None:
    panel = await page(marked_panel)
    answer_size(user, {'w': 377, 'h': 233})
    panel.Sizeable = sizeable
    panel.DragDrop = drag_drop
    await release_mouse(user)
    assert len(size_queries(user)) == queries
    assert (panel.Width, panel.Height) == ((377, 233) if queries else (300, 200))
    panel.Opacity = 80  # a later restyle keeps the size the user gave it
    assert (panel.ui.style['width'], panel.ui.style['height']) == (('377px', '233px') if queries else ('300px', '200px'))


@pytest.mark.parametrize('sizeable, drag_drop', [(True, False), (False, True), (True, True)])
async def test_mouse_up_handler_sees_the_size_the_release_brought(page, user: User, sizeable, drag_drop) -> None:
    seen = []
    panel = await page(marked_panel)
    panel.onMouseKeyUp = lambda sender, args: seen.append((sender.Width, sender.Height, args.X))
    answer_size(user, {'w': 377, 'h': 233})
    panel.Sizeable, panel.DragDrop = sizeable, drag_drop
    await release_mouse(user)
    assert seen == [(377, 233, 1)]


async def test_mouse_up_handler_runs_when_the_size_query_fails(page, user: User, caplog) -> None:
    seen = []
    panel = await page(marked_panel)
    panel.onMouseKeyUp = lambda sender, args: seen.append(sender.Width)

    def fail(_):
        raise TimeoutError('no answer')
    user.javascript_rules[SIZE_QUERY] = fail
    panel.Sizeable = True
    await release_mouse(user)
    assert seen == [300]
    # the query's own error still reaches the framework, after the handler ran
    assert any(record.levelname == 'ERROR' and record.exc_info and record.exc_info[0] is TimeoutError
               for record in caplog.get_records('call'))
    caplog.clear()


async def test_size_query_of_a_sizeable_panel_stops_with_sizeable(page, user: User) -> None:
    panel = await page(marked_panel)
    answer_size(user, {'w': 377, 'h': 233})
    panel.Sizeable = True
    panel.Sizeable = False
    await release_mouse(user)
    assert not size_queries(user)
    assert panel.Width == 300


async def test_no_size_query_after_switching_dragging_off(page, user: User) -> None:
    panel = await page(marked_panel)
    panel.WidthR = 50
    answer_size(user, {'w': 640, 'h': 200})
    panel.DragDrop = True
    panel.DragDrop = False
    await release_mouse(user)
    assert not size_queries(user)
    assert (panel.Width, panel.WidthR) == ('50%', 50)  # the relative size stays


@pytest.mark.parametrize('answer, expected', [
    (None, (300, 200)),
    ({'w': '100px; color: red', 'h': 50}, (300, 50)),
    ({'w': float('inf'), 'h': float('nan')}, (300, 200)),
    ({'w': True, 'h': [1]}, (300, 200)),
    ('w', (300, 200)),
])
async def test_size_query_takes_only_finite_numbers(page, user: User, answer, expected) -> None:
    panel = await page(marked_panel)
    answer_size(user, answer)
    panel.DragDrop = True
    await release_mouse(user)
    assert (panel.Width, panel.Height) == expected
    assert panel.ui.style['width'] == '300px'


async def test_size_query_is_a_real_coroutine(page, user: User) -> None:
    panel = await page(marked_panel)
    answer_size(user, {'w': 21, 'h': 22})
    coro = panel._handle_mouseup_sync(None)  # pylint: disable=protected-access
    assert asyncio.iscoroutine(coro)
    assert await coro is None
    assert (panel.Width, panel.Height) == (21, 22)
    # the framework can run it as a task of its own
    answer_size(user, {'w': 31, 'h': 32})
    await asyncio.create_task(panel._handle_mouseup_sync(None))  # pylint: disable=protected-access
    assert (panel.Width, panel.Height) == (31, 32)


async def test_mouse_handlers_fire_but_click_does_not(page, user: User) -> None:
    seen = []
    panel = await page(marked_panel)
    panel.onMouseKeyUp = lambda sender, args: seen.append(('up', sender, args.X, args.Y))
    panel.onClick = lambda *a: seen.append('click')
    user.find(marker='panel').trigger('mouseup', {'x': 5, 'y': 6, 'button': 0})
    user.find(marker='panel').trigger('click')
    assert seen == [('up', panel, 5, 6)]
    panel.Enabled = False
    user.find(marker='panel').trigger('mouseup', {'x': 5, 'y': 6, 'button': 0})
    assert len(seen) == 1


async def test_children_are_created_inside_the_panel(page) -> None:
    def build(form):
        panel = TPanel(form)
        child = TPanel(panel, 20, 20)
        with panel:
            label = ui.label('inside')
        return panel, child, label

    panel, child, label = await page(build)
    assert child in panel.children
    assert child.ui.parent_slot.parent is panel.ui
    assert label.parent_slot.parent is panel.ui
    assert panel._get_container() is panel.ui  # pylint: disable=protected-access


def test_signatures_and_class() -> None:
    assert TPanel.__bases__ == (TComponent,)
    assert str(inspect.signature(TPanel.__init__)) == '(self, parent=None, width=300, height=200)'
    assert str(inspect.signature(TPanel)) == '(parent=None, width=300, height=200)'
    assert str(inspect.signature(TPanel.handle_sync_all)) == '(self, l, t, w, h)'
    # the library's own handler: its parameters are the library's, but the framework can inspect it
    assert 'self' in inspect.signature(TPanel._handle_mouseup_sync).parameters  # pylint: disable=protected-access
    for name, param in [('Visible', 'v'), ('Sizeable', 'v'), ('DragDrop', 'value'), ('Opacity', 'value'),
                        ('ZOrder', 'value'), ('BorderRadius', 'value')]:
        assert list(inspect.signature(getattr(TPanel, name).fset).parameters) == ['self', param]


async def test_a_panel_move_takes_the_four_values_the_browser_list_holds(page) -> None:
    class Counted(list):
        def __len__(self):
            return 4

    panel = await page(lambda form: TPanel(form))
    panel.DragDrop = True
    for args in (Counted([1]), Counted([1, 2, 3, 4, 5] * 20)):
        emit(panel.panel_ui, 'dragend', args)
    assert (panel.Left, panel.Top, panel.Width, panel.Height) == (None, None, 300, 200)
    emit(panel.panel_ui, 'dragend', Counted([5, 6, 70, 80]))
    assert (panel.Left, panel.Top, panel.Width, panel.Height) == (5, 6, 70, 80)
