"""Event records, event binding and the dispatcher with its fallbacks."""
from __future__ import annotations

import functools
import inspect
from types import FunctionType, MethodType, SimpleNamespace

import pytest
from nicegui import ui

from helpers.components import Box, Plain, event_args
from helpers.events import emit, fire, heard_events, relay_of, report
from helpers.fuzz_cases import hostile_handlers
from lumvane.Lumvanemirk import (TButton, TCheckBox, TComboBox, TEdit, TKeyEventArgs, TLabel, TListBox, TMouseButton,
                                 TMouseEventArgs, TPanel, TShiftState)

ALL_SHIFT = {TShiftState.ssShift, TShiftState.ssAlt, TShiftState.ssCtrl, TShiftState.ssMeta}


# ---- records -----------------------------------------------------------------------------------

@pytest.mark.parametrize(('event', 'x', 'y', 'button', 'shift'), [
    (SimpleNamespace(), 0, 0, TMouseButton.mbLeft, set()),
    (SimpleNamespace(x=3, y='4', button=1), 3, '4', TMouseButton.mbMiddle, set()),
    (SimpleNamespace(button=2, meta_key=True), 0, 0, TMouseButton.mbRight, {TShiftState.ssMeta}),
    (SimpleNamespace(button=3), 0, 0, TMouseButton.mbLeft, set()),
    (SimpleNamespace(button=-1), 0, 0, TMouseButton.mbLeft, set()),
    (SimpleNamespace(button='left'), 0, 0, TMouseButton.mbLeft, set()),
    (SimpleNamespace(button=1.0), 0, 0, TMouseButton.mbMiddle, set()),
    (SimpleNamespace(shift_key=1, alt_key='yes', ctrl_key=[0], meta_key=True), 0, 0, TMouseButton.mbLeft, ALL_SHIFT),
    (SimpleNamespace(shift_key=0, alt_key='', ctrl_key=None, meta_key=False), 0, 0, TMouseButton.mbLeft, set()),
    # the framework's own event object: browser values in `args`
    (SimpleNamespace(args={'x': 10.5, 'y': 20, 'button': 2, 'shiftKey': True, 'altKey': False, 'ctrlKey': True,
                           'metaKey': True}), 10.5, 20, TMouseButton.mbRight,
     {TShiftState.ssShift, TShiftState.ssCtrl, TShiftState.ssMeta}),
    # an attribute wins over the `args` entry; a missing entry gives the default
    (SimpleNamespace(x=1, args={'x': 99, 'y': 7}), 1, 7, TMouseButton.mbLeft, set()),
    (SimpleNamespace(args=None), 0, 0, TMouseButton.mbLeft, set()),
    (SimpleNamespace(args=['x', 'y']), 0, 0, TMouseButton.mbLeft, set()),
])
def test_mouse_record(event, x, y, button, shift):
    record = TMouseEventArgs(event)
    assert record.raw is event
    assert (record.X, record.Y, record.Button, record.Shift) == (x, y, button, shift)
    assert isinstance(record.Shift, set)
    assert list(vars(record)) == ['raw', 'X', 'Y', 'Button', 'Shift']


@pytest.mark.parametrize(('event', 'key', 'code', 'shift'), [
    (SimpleNamespace(), '', '', set()),
    (SimpleNamespace(key='a', code='KeyA'), 'a', 'KeyA', set()),
    (SimpleNamespace(key=5, meta_key=True), 5, '', set()),
    (SimpleNamespace(shift_key=True, alt_key=True, ctrl_key=True, meta_key=True), '', '',
     {TShiftState.ssShift, TShiftState.ssAlt, TShiftState.ssCtrl}),
    (SimpleNamespace(args={'key': 'Enter', 'code': 'Enter', 'shiftKey': True, 'metaKey': True}), 'Enter', 'Enter',
     {TShiftState.ssShift}),
    (SimpleNamespace(key='b', args={'key': 'c', 'altKey': 1}), 'b', '', {TShiftState.ssAlt}),
])
def test_key_record(event, key, code, shift):
    record = TKeyEventArgs(event)
    assert record.raw is event
    assert (record.Key, record.Code, record.Shift) == (key, code, shift)
    assert list(vars(record)) == ['raw', 'Key', 'Code', 'Shift']


def test_record_errors_other_than_missing_attributes_propagate():
    class Broken:
        @property
        def x(self):
            raise RuntimeError('broken')

    with pytest.raises(RuntimeError):
        TMouseEventArgs(Broken())


# ---- dispatcher --------------------------------------------------------------------------------

def two(calls):
    def handler(sender, args):
        calls.append(('two', sender, args))
    return handler


def one(calls):
    def handler(sender):
        calls.append(('one', sender))
    return handler


def none_(calls):
    def handler():
        calls.append(('none',))
    return handler


def optional(calls):
    def handler(sender=None, args=None):
        calls.append(('opt', sender, args))
    return handler


def star(calls):
    return lambda *args: calls.append(('star',) + args)


def method_one(calls):
    class Form:
        def Clicked(self, sender):
            calls.append(('one', sender))
    return Form().Clicked


def partial_none(calls):
    return functools.partial(lambda tag: calls.append((tag,)), 'none')


def callable_two(calls):
    class Handler:
        def __call__(self, sender, args):
            calls.append(('two', sender, args))
    return Handler()


def wrapped_one(calls):
    @functools.wraps(one(calls))
    def wrapper(*args, **kwargs):  # the framework reads the wrapped function's parameters
        calls.append(('one',) + args)
    return wrapper


SENDER, ARGS = object(), object()


# the documented forms of a handler, and what its call gets
DOCUMENTED_FORMS = [
    (two, [('two', SENDER, ARGS)]),
    (one, [('one', SENDER)]),
    (none_, [('none',)]),
    (optional, [('opt', SENDER, ARGS)]),
    (star, [('star', SENDER, ARGS)]),
    (method_one, [('one', SENDER)]),
    (partial_none, [('none',)]),
    (callable_two, [('two', SENDER, ARGS)]),
    (wrapped_one, [('one', SENDER)]),
]


@pytest.mark.parametrize(('make', 'expected'), DOCUMENTED_FORMS)
def test_dispatch_calls_the_form_the_signature_takes_once(make, expected):
    calls = []
    component = Plain()
    result = component._trigger_event(make(calls), ARGS)
    assert result is None
    assert calls == [tuple(component if item is SENDER else item for item in call) for call in expected]


@pytest.mark.parametrize('error', [TypeError, NameError, ValueError, KeyError, RuntimeError])
@pytest.mark.parametrize('make', [two, one, optional, star])
def test_a_handlers_own_error_surfaces_unchanged_after_one_call(make, error):
    calls = []
    inner = make(calls)
    raised = error('its own')

    @functools.wraps(inner)
    def handler(*args):
        inner(*args)
        raise raised

    with pytest.raises(error) as info:
        Plain()._trigger_event(handler, ARGS)
    assert info.value is raised and len(calls) == 1


def test_a_handler_that_takes_no_documented_form_gets_its_argument_error():
    calls = []

    def three(a, b, c):
        calls.append('ran')

    with pytest.raises(TypeError, match="missing 1 required positional argument: 'c'"):
        Plain()._trigger_event(three, ARGS)  # called once, with (Sender, Args)
    assert calls == []


def test_without_a_readable_signature_the_forms_are_tried_while_the_call_raises_type_error():
    calls = []

    class Unreadable:  # inspect.signature cannot read it
        __signature__ = 'not a signature'

        def __call__(self, *args):
            calls.append(args)
            if len(args) > 1:
                raise TypeError('takes the sender at most')

    component = Plain()
    with pytest.raises((TypeError, ValueError)):  # which of them depends on the Python version
        inspect.signature(Unreadable())
    component._trigger_event(Unreadable(), ARGS)
    assert calls == [(component, ARGS), (component,)]


_SEEN = []


def test_what_a_function_takes_is_read_again_when_its_signature_changes():
    def handler(*args):
        _SEEN.append(len(args))

    _SEEN.clear()
    component = Plain()
    component._trigger_event(handler, ARGS)
    handler.__signature__ = inspect.signature(lambda sender: None)
    component._trigger_event(handler, ARGS)
    del handler.__signature__
    handler.__code__ = (lambda: _SEEN.append(0)).__code__
    component._trigger_event(handler, ARGS)
    assert _SEEN == [2, 1, 0]


@pytest.mark.parametrize('handler', [None, 0, ''])
def test_dispatch_without_handler(handler):
    assert Plain()._trigger_event(handler, ARGS) is None


def test_dispatch_refused_when_disabled_or_inside_disabled_ancestor():
    calls = []
    outer = Plain()
    inner = Plain(outer)
    in_cell = Plain({'ui': None, 'owner': inner})
    outer.Enabled = False
    for component in (outer, inner, in_cell):
        assert component._trigger_event(two(calls), ARGS) is None
    assert calls == []
    outer.Enabled = True
    in_cell._trigger_event(two(calls), ARGS)
    assert calls == [('two', in_cell, ARGS)]


def test_coroutine_results_are_not_awaited():
    async def handler(sender, args):
        raise AssertionError('never runs')

    component = Plain()
    with pytest.warns(RuntimeWarning, match='never awaited'):
        component._trigger_event(handler, ARGS)
        import gc
        gc.collect()


# ---- the form decided when a handler is assigned -------------------------------------------------

MOUSE_FIELDS = ['x', 'y', 'button', 'shiftKey', 'altKey', 'ctrlKey', 'metaKey']


def _move(box) -> None:
    """The browser's report of a mouse move over the box."""
    fire(box.ui, 'mousemove', {'x': 1, 'y': 2})


def _fields(box) -> list:
    """What the browser is told to send of a mouse move (the fields in the element's mark)."""
    return heard_events(box.ui)['mousemove']


@pytest.mark.parametrize(('make', 'expected'), DOCUMENTED_FORMS)
async def test_a_handler_assigned_is_called_in_the_form_its_parameters_take(client, make, expected):
    with client:
        box = Box(bind=True)
    calls = []
    box.onMouseMove = handler = make(calls)
    assert vars(box)['onMouseMove'] is handler  # the instance holds the very handler
    _move(box)
    _move(box)
    assert len(calls) == 2  # once per event, each in the same form
    for call in calls:
        assert len(call) == len(expected[0]) and call[0] == expected[0][0]
        assert all(got is box for got, want in zip(call, expected[0]) if want is SENDER)
        assert all(isinstance(got, TMouseEventArgs) for got, want in zip(call, expected[0]) if want is ARGS)
    assert _fields(box) == (MOUSE_FIELDS if ARGS in expected[0] else [])  # as the form tells


def _kwonly(calls, tag):
    def handler(sender, args, *, key):
        calls.append(tag)
    return handler


@pytest.mark.parametrize('refused_first', [False, True])
async def test_functions_of_one_code_object_each_get_their_own_form(client, refused_first):
    """Two functions of one code object, each with one keyword-only default, on different names:
    one takes (Sender, Args), the other no call with positional arguments at all."""
    with client:
        box = Box(bind=True)
    calls = []
    fits, refused = _kwonly(calls, 'fits'), _kwonly(calls, 'refused')
    assert fits.__code__ is refused.__code__
    fits.__kwdefaults__ = {'key': None}
    refused.__kwdefaults__ = {'other': None}
    for handler in ([refused, fits] if refused_first else [fits, refused]):
        if handler is fits:
            box.onMouseMove = fits
            continue
        with pytest.raises(TypeError, match=r'^Box\.onMouseMove must be a function \(a handler\) called as '
                                            r'handler\(Sender, Args\), handler\(Sender\) or handler\(\), not a '
                                            r'function with the parameters \(sender, args, \*, key\)$'):
            box.onMouseMove = refused
    _move(box)
    assert box.onMouseMove is fits and calls == ['fits'] and _fields(box) == MOUSE_FIELDS
    # handed to the dispatcher itself (no assignment): read when it is called
    with pytest.raises(TypeError, match="missing 1 required keyword-only argument: 'key'"):
        box._trigger_event(refused, ARGS)
    box._trigger_event(fits, ARGS)
    assert calls == ['fits', 'fits']


class OwnCall(functools.partial):
    """A partial with a __call__ of its own, written in Python: inspect reads the partial's
    function, not this method."""

    def __call__(self, *args):
        return functools.partial.__call__(self, *args)


@pytest.mark.parametrize('order', [(0, 1), (1, 0)])
async def test_partials_with_a_call_of_their_own_each_get_their_own_form(client, order):
    with client:
        boxes = Box(bind=True), Box(bind=True)
    calls = []
    handlers = OwnCall(lambda sender, args: calls.append(sender)), OwnCall(lambda: calls.append('none'))
    for i in order:
        boxes[i].onMouseMove = handlers[i]
    for box in boxes:
        _move(box)
    assert calls == [boxes[0], 'none']
    assert [_fields(box) for box in boxes] == [MOUSE_FIELDS, []]


async def test_a_handler_put_into_the_instance_dict_is_read_when_it_is_called(client):
    with client:
        box = Box(bind=True)
    calls = []

    def two_args(sender, args):
        calls.append(('two', sender))

    def no_args():
        calls.append(('none',))

    box.onMouseMove = no_args
    vars(box)['onMouseMove'] = two_args  # past the property: not the handler whose form was decided
    _move(box)
    vars(box)['onMouseMove'] = no_args  # the one it was decided for: its form again
    _move(box)
    box.onMouseMove = two_args
    vars(box)['onMouseMove'] = lambda sender: calls.append(('one', sender))
    _move(box)
    assert calls == [('two', box), ('none',), ('one', box)]


async def test_a_never_called_event_takes_any_callable_and_keeps_nothing_else(client):
    with client:
        box = Box(bind=True)
    before = set(vars(box))
    box.onClick = four_args = lambda a, b, c, d: None
    assert box.onClick is four_args and set(vars(box)) == before


@pytest.mark.parametrize('label', list(hostile_handlers()))
async def test_hostile_handlers_on_every_mouse_and_key_event_change_nothing_but_their_own(client, caplog, label):
    """A handler whose parameters run code of its own while they are read (which replaces, frees
    or changes what is being read) assigned to, or put past the check into, every mouse and key
    event, each event then fired: nothing faults, and the component takes a handler afterwards."""
    with client:
        box = Box(bind=True)
    for _, attribute, _ in BINDINGS:
        setattr(box, attribute, lambda sender, args: None)  # listened to
        handler = hostile_handlers()[label]
        try:
            setattr(box, attribute, handler)
        except Exception:  # pylint: disable=broad-except  # refused: put past the check
            vars(box)[attribute] = handler
    assert list(heard_events(box.ui)) == [row[0] for row in BINDINGS]  # each event reaches the server
    for event_type, _, _ in BINDINGS:
        for _ in range(3):
            try:
                report(client, [event_type, [box.ui.id], {'x': 1, 'key': 'a'}])
            except Exception:  # pylint: disable=broad-except
                pass
    # a handler's own error goes to the framework's error handling, as any handler's does
    assert not [r for r in caplog.get_records('call') if r.exc_info and r.exc_info[0] is SystemError]
    caplog.clear()
    calls = []
    for event_type, attribute, record in BINDINGS:
        setattr(box, attribute, lambda sender, args, attribute=attribute: calls.append((sender, attribute)))
        fire(box.ui, event_type, {'x': 1, 'key': 'a'})
    assert calls == [(box, attribute) for _, attribute, _ in BINDINGS]


# ---- binding and the framework's event path ----------------------------------------------------------

BINDINGS = [('mousemove', 'onMouseMove', TMouseEventArgs), ('mousedown', 'onMouseKeyDown', TMouseEventArgs),
            ('mouseup', 'onMouseKeyUp', TMouseEventArgs), ('keydown', 'onKeyDown', TKeyEventArgs),
            ('keyup', 'onKeyUp', TKeyEventArgs)]


MOUSE_FIELDS = ['x', 'y', 'button', 'shiftKey', 'altKey', 'ctrlKey', 'metaKey']
KEY_FIELDS = ['key', 'code', 'shiftKey', 'altKey', 'ctrlKey']


async def test_bound_events_are_heard_while_a_handler_is_assigned(client):
    with client:
        box = Box(bind=True)
    listeners = dict(box.ui._event_listeners)
    assert heard_events(box.ui) == {} and relay_of(client) is None  # nothing heard: the browser reports nothing
    calls = []
    for event, attribute, _ in BINDINGS:
        setattr(box, attribute, lambda sender, args, event=event: calls.append(event))
    assert list(heard_events(box.ui)) == [row[0] for row in BINDINGS]
    assert relay_of(client) is not None
    # the element's listeners never change: the browser keeps the element as it is drawn
    assert box.ui._event_listeners == listeners
    box._bind_events()  # a second binding: each event reaches its handler twice
    assert list(heard_events(box.ui)) == [row[0] for row in BINDINGS]
    for event, _, _ in BINDINGS:
        assert fire(box.ui, event) == 1
    assert calls == [event for event, _, _ in BINDINGS for _ in range(2)]
    for _, attribute, _ in BINDINGS:
        setattr(box, attribute, None)
    assert heard_events(box.ui) == {} and box.ui._event_listeners == listeners
    with client:
        bound_later = Box(bind=False)
    bound_later.onKeyDown = lambda: None  # not bound: never heard
    assert heard_events(bound_later.ui) == {}


@pytest.mark.parametrize(('handler', 'fields'), [
    (lambda sender, args: None, {'mousemove': MOUSE_FIELDS, 'keydown': KEY_FIELDS}),
    (lambda *args: None, {'mousemove': MOUSE_FIELDS, 'keydown': KEY_FIELDS}),
    (lambda sender: None, {'mousemove': [], 'keydown': []}),
    (lambda: None, {'mousemove': [], 'keydown': []}),
])
async def test_the_browser_sends_only_the_fields_the_handler_uses(client, handler, fields):
    with client:
        box = Box(bind=True)
    box.onMouseMove = box.onKeyDown = handler
    assert heard_events(box.ui) == fields


def test_bind_events_without_element_registers_nothing():
    component = Plain()
    component.ui = None
    assert component._bind_events() is None
    assert Plain()._bind_events() is None  # no `ui` at all


@pytest.mark.parametrize(('event_type', 'attribute', 'record'), BINDINGS)
async def test_events_reach_handlers_through_the_framework(client, event_type, attribute, record):
    with client:
        box = Box(bind=True)
    calls = []
    setattr(box, attribute, lambda sender, args: calls.append((sender, args)))  # assigned after binding
    browser = {'x': 12, 'y': 34, 'button': 2, 'shiftKey': True, 'ctrlKey': False, 'altKey': True, 'metaKey': True,
               'key': 'q', 'code': 'KeyQ'}
    assert fire(box.ui, event_type, browser) == 1
    (sender, args), = calls
    assert sender is box and type(args) is record
    assert args.raw.sender is box.ui and args.raw.args == browser
    if record is TMouseEventArgs:
        assert (args.X, args.Y, args.Button) == (12, 34, TMouseButton.mbRight)
        assert args.Shift == {TShiftState.ssShift, TShiftState.ssAlt, TShiftState.ssMeta}
    else:
        assert (args.Key, args.Code, args.Shift) == ('q', 'KeyQ', {TShiftState.ssShift, TShiftState.ssAlt})


async def test_listener_reads_handler_and_enabled_state_when_the_event_fires(client):
    with client:
        box = Box(bind=True)
    calls = []
    fire(box.ui, 'mousedown')  # no handler yet
    box.onMouseKeyDown = lambda: calls.append('first')
    fire(box.ui, 'mousedown')
    box.onMouseKeyDown = lambda sender: calls.append('second')
    fire(box.ui, 'mousedown')
    box.Enabled = False
    fire(box.ui, 'mousedown')
    box.Enabled = True
    box.onMouseKeyDown = None
    fire(box.ui, 'mousedown')
    assert calls == ['first', 'second']


async def test_the_pages_listener_is_inspectable_by_the_framework(client):
    import inspect

    from nicegui import helpers
    with client:
        box = Box(bind=True)
    for _, attribute, _ in BINDINGS:
        setattr(box, attribute, lambda: None)
    [listener] = relay_of(client)._event_listeners.values()
    assert str(inspect.signature(listener.handler)) == '(e)'
    assert helpers.expects_arguments(listener.handler)


async def test_the_pages_report_builds_the_record_from_the_framework_event(client):
    with client:
        box = Box(bind=True)
    seen = []
    box.onMouseMove = lambda sender, args: seen.append(args)
    report(client, ['mousemove', [box.ui.id], {'x': 1, 'y': 2}])
    (args,) = seen
    assert args.raw.sender is box.ui and args.raw.client is client and args.raw.args == {'x': 1, 'y': 2}
    assert (args.X, args.Y) == (1, 2)


async def test_the_pages_report_reaches_the_hearing_elements_from_the_innermost_out(page, caplog):
    def build(form):
        outer = Box(form, bind=True)
        with outer.ui:
            inner = Box(outer, bind=True)
        return outer, inner

    outer, inner = await page(build)
    calls = []

    def failing(sender, args):
        calls.append(('inner', args.raw.sender))
        raise ValueError('its own')
    inner.onMouseKeyDown = failing
    outer.onMouseKeyDown = lambda sender, args: calls.append(('outer', args.raw.sender))
    report(outer.ui.client, ['mousedown', [inner.ui.id, outer.ui.id], {'x': 3}])
    # the inner handler's error goes to the framework, and the outer handler still gets the event
    assert calls == [('inner', inner.ui), ('outer', outer.ui)]
    assert [r.exc_info[0] for r in caplog.get_records('call') if r.levelname == 'ERROR'] == [ValueError]
    caplog.clear()


async def test_component_with_bound_events_is_collected_with_its_element(client):
    import gc
    import weakref
    with client:
        box = Box(bind=True)
    box.onMouseMove = lambda sender, args: None
    component_ref, element_ref = weakref.ref(box), weakref.ref(box.ui)
    box.ui.delete()
    del box
    gc.collect()
    assert component_ref() is None and element_ref() is None


# ---- what the framework inspects before every event ---------------------------------------------

def _listbox(form):
    box = TListBox(form)
    box.Items.Add('first')
    return box


# (control, the element that receives the event, event, what the browser sends)
INSPECTED_EVENTS = [
    ('button click', lambda form: TButton(form), lambda c: c.ui, 'click', None),
    ('button keydown', lambda form: TButton(form), lambda c: c.ui, 'keydown', {'key': 'a'}),
    ('button mousemove', lambda form: TButton(form), lambda c: c.ui, 'mousemove', {'x': 1}),
    ('label click', lambda form: TLabel(form), lambda c: c.ui, 'click', {}),
    ('edit change', lambda form: TEdit(form), lambda c: c.ui, 'change', {}),
    ('check box toggle', lambda form: TCheckBox(form), lambda c: c.ui, 'update:model-value', True),
    ('combo box pick', lambda form: TComboBox(form, ['a', 'b']), lambda c: c.ui, 'update:model-value',
     {'value': 1, 'label': 'b'}),
    ('list box row click', _listbox, lambda c: c.list_container.default_slot.children[0], 'click', {}),
    ('list box mousedown', _listbox, lambda c: c.ui, 'mousedown', {}),
]


@pytest.mark.parametrize(('make', 'target', 'event_type', 'args'),
                         [case[1:] for case in INSPECTED_EVENTS], ids=[case[0] for case in INSPECTED_EVENTS])
async def test_the_framework_reads_each_listener_signature_without_parsing_it(page, monkeypatch, make, target,
                                                                             event_type, args):
    """The framework inspects a handler before every call. A function of the library is built in:
    inspect would parse its text signature at every event; the handler it gets carries it, read
    once, and equal to what the framework would read from the method itself."""
    from nicegui import helpers

    control = await page(make)
    calls = []
    for name in ('onClick', 'onChange', 'onKeyDown', 'onMouseMove', 'onMouseKeyDown'):
        setattr(control, name, lambda *a, name=name: calls.append(name))
    inspected = []
    original = helpers.expects_arguments
    monkeypatch.setattr(helpers, 'expects_arguments', lambda fn: inspected.append(fn) or original(fn))
    emit(target(control), event_type, args)
    assert calls, 'the event reached no handler'
    # the framework's own are Python code: functions, and methods of its classes (its observed
    # styles and props pass their change handlers through the same check on older releases)
    ours = [fn for fn in inspected if not isinstance(getattr(fn, '__func__', fn), FunctionType)]
    assert ours, 'no handler of the library was inspected'
    for fn in ours:
        assert not isinstance(fn, MethodType), f'{fn!r}: a built-in method, parsed at every event'
        assert inspect.signature(fn) is inspect.signature(fn)  # held, not built again
        model = functools.partial(fn.__func__, *fn.args)
        assert inspect.signature(fn) == inspect.signature(model)
        assert helpers.expects_arguments(fn) == helpers.expects_arguments(model)


def _release_listener(panel):
    return next(l.handler for l in panel.ui._event_listeners.values() if l.type == 'mouseup')


async def test_a_listener_stands_for_the_bound_method(page):
    panel, other = await page(lambda form: (TPanel(form), TPanel(form)))
    seen = []
    panel.onMouseKeyUp = lambda sender, args: seen.append((sender, args.X))
    listener = _release_listener(panel)
    method = MethodType(listener.__func__, panel)
    assert listener.__self__ is panel and listener.args == (panel,)
    assert listener == method and method == listener and hash(listener) == hash(method)
    assert listener != MethodType(listener.__func__, other)
    assert listener.__name__ == '_panel_release' and listener.__doc__ == listener.__func__.__doc__
    assert str(inspect.signature(listener)) == str(inspect.signature(method)) == '(e)'
    assert listener(event_args(panel.ui, {'x': 1})) is None
    assert listener(e=event_args(panel.ui, {'x': 2})) is None
    assert seen == [(panel, 1), (panel, 2)]
    with pytest.raises(TypeError):
        listener()  # the function's own argument error


async def test_a_listener_can_be_copied_and_weakly_referenced(page):
    import copy
    import weakref
    panel = await page(TPanel)
    seen = []
    panel.onMouseKeyUp = lambda sender, args: seen.append(args.X)
    listener = _release_listener(panel)
    assert weakref.ref(listener)() is listener
    for twin in (copy.copy(listener), copy.deepcopy(listener, {id(panel): panel})):
        assert twin is not listener and twin == listener and hash(twin) == hash(listener)
        assert inspect.signature(twin) is inspect.signature(listener)
    copy.copy(listener)(event_args(panel.ui, {'x': 3}))
    assert seen == [3]


async def test_a_button_with_its_listeners_is_collected_with_its_element(client):
    import gc
    import weakref
    with client:
        button = TButton(None, 'collected')  # in the page's slot
    button.onClick = lambda sender: None
    component_ref, element_ref = weakref.ref(button), weakref.ref(button.ui)
    button.ui.delete()
    del button
    gc.collect()
    assert component_ref() is None and element_ref() is None
