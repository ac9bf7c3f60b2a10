"""Start-up of the core module: namespace with its classes, enumerations, signatures, import failures
and the page style sheet (checked in fresh interpreters where it matters)."""
from __future__ import annotations

import enum
import inspect

import pytest

from helpers.interpreter import run_python
import lumvane.Lumvanemirk as core

# The classes of the module.
CLASSES = [
    'TMouseButton', 'TShiftState', 'TMouseEventArgs', 'TKeyEventArgs', 'TImageDisplayStyle',
    'TComponent', 'TForm', 'TLabel', 'TEdit', 'TMemo', 'TButtonShape', 'TButton', 'TRadioButton',
    'TComboBox', 'TStringGrid', 'TPanel', 'TImage', 'TTimer', 'TMIRKLayoutBase', 'THLayout',
    'TVLayout', 'TGridLayout', 'TFrame', 'TStrings', 'TListBox', 'TCheckBox', 'TMediaPlayer',
    'TSlideBar', 'TProgressBar', 'TDateComboBox', 'TTimeComboBox', 'TTabSheet', 'TPageControl',
]
CORE_CLASSES = ['TMouseButton', 'TShiftState', 'TMouseEventArgs', 'TKeyEventArgs', 'TImageDisplayStyle',
                'TComponent', 'TForm', 'TButtonShape', 'TTimer', 'TStrings']
PLAIN_CLASSES = ['TMouseEventArgs', 'TKeyEventArgs', 'TComponent', 'TForm', 'TTimer', 'TStrings']


def test_namespace_holds_imports_and_classes():
    names = [n for n in vars(core) if not n.startswith('__')]
    assert sorted(names) == sorted(['asyncio', 'Enum', 'uuid', 'ui', *CLASSES])
    import asyncio
    import uuid

    from nicegui import ui
    assert (core.asyncio, core.Enum, core.uuid, core.ui) == (asyncio, enum.Enum, uuid, ui)
    assert not hasattr(core, '__all__') and core.__doc__ is None
    assert not hasattr(core, 'TabsProxy')


@pytest.mark.parametrize('name', PLAIN_CLASSES)
def test_plain_classes_are_real_python_classes(name):
    cls = getattr(core, name)
    assert type(cls) is type
    assert cls.__bases__ == (object,)
    assert cls.__module__ == core.__name__ == 'lumvane.Lumvanemirk'
    assert cls.__qualname__ == name
    # the class carries no documentation, only its text signature (read by inspect.signature)
    init = str(inspect.signature(cls.__init__)).replace('(self, ', '(').replace('(self)', '()')
    assert str(inspect.signature(cls)) == init
    assert cls.__doc__ == f'{name}{init}\n--\n\n'
    if name != 'TComponent':
        assert not issubclass(cls, core.TComponent)


@pytest.mark.parametrize(('name', 'members'), [
    ('TMouseButton', [('mbLeft', 0), ('mbMiddle', 1), ('mbRight', 2)]),
    ('TShiftState', [('ssShift', 'Shift'), ('ssAlt', 'Alt'), ('ssCtrl', 'Control'), ('ssMeta', 'Meta')]),
    ('TImageDisplayStyle', [('Normal', ''), ('FadeIn', 'fade-in'), ('ZoomIn', 'zoom-in'), ('SlideUp', 'slide-up'),
                            ('Bounce', 'bounce-in')]),
    ('TButtonShape', [('Rectangle', 'Rectangle'), ('RoundRect', 'RoundRect'), ('Circle', 'Circle')]),
])
def test_enumerations(name, members):
    cls = getattr(core, name)
    assert cls.__bases__ == (enum.Enum,)
    assert cls.__module__ == 'lumvane.Lumvanemirk' and cls.__qualname__ == name
    assert [(m.name, m.value) for m in cls] == members
    for member_name, value in members:
        assert cls(value) is getattr(cls, member_name)
    assert type(cls(members[0][1]).value) is type(members[0][1])


@pytest.mark.parametrize(('cls', 'value'), [
    ('TMouseButton', 3), ('TShiftState', 'Ctrl'), ('TButtonShape', 'roundrect'), ('TImageDisplayStyle', 'fade'),
])
def test_enumeration_lookup_by_unknown_value_raises(cls, value):
    with pytest.raises(ValueError):
        getattr(core, cls)(value)


def test_star_import_binds_imports_and_classes():
    namespace: dict = {}
    exec('from lumvane.Lumvanemirk import *', namespace)  # pylint: disable=exec-used
    assert {n for n in namespace if n != '__builtins__'} == {'ui', 'Enum', 'asyncio', 'uuid', *CLASSES}


# ---- text signatures ---------------------------------------------------------------------------

SIGNATURES = [
    ('TMouseEventArgs', '__init__', '(self, e)'),
    ('TKeyEventArgs', '__init__', '(self, e)'),
    ('TComponent', '__init__', '(self, parent=None)'),
    ('TComponent', '__enter__', '(self)'),
    ('TComponent', '__exit__', '(self, exc_type, exc_val, exc_tb)'),
    ('TForm', '__init__', "(self, url='/', title='MIRK Form', kiosk=False, favicon=None)"),
    ('TForm', 'Kiosk_Mode', '(self)'),
    ('TForm', 'Show', '(self, new_tab=False)'),
    ('TForm', 'Close', '(self)'),
    ('TForm', 'onCreate', '(self)'),
    ('TTimer', '__init__', '(self, interval=1.0)'),
    ('TTimer', 'start', '(self)'),
    ('TTimer', 'stop', '(self)'),
    ('TStrings', '__init__', '(self, owner, on_change_callback)'),
    ('TStrings', '__getitem__', '(self, index)'),
    ('TStrings', '__len__', '(self)'),
    ('TStrings', 'Add', '(self, text)'),
    ('TStrings', 'Delete', '(self, index)'),
    ('TStrings', 'Clear', '(self)'),
]


@pytest.mark.parametrize(('cls', 'name', 'signature'), SIGNATURES)
def test_method_signatures(cls, name, signature):
    function = getattr(getattr(core, cls), name)
    assert str(inspect.signature(function)) == signature
    assert function.__name__ == name


# The library's own methods that the framework or the library itself calls: their parameters are
# the library's to change, but each one has a signature (the framework never calls a handler it
# cannot inspect) and its own name.
PRIVATE_METHODS = [
    ('TComponent', '_bind_events'),
    ('TComponent', '_trigger_event'),
    ('TComponent', '_is_effectively_enabled'),
    ('TComponent', '_get_container'),
    ('TComponent', '_parse_size'),
    ('TComponent', '_apply_visual_style'),
    ('TComponent', '_trigger_layout'),
    ('TForm', '_render_sync'),
    ('TForm', '_handle_kiosk'),
    ('TForm', '_on_page_connect'),
    ('TForm', '_render'),
    ('TForm', '_on_disconnect'),
    ('TTimer', '_start'),
    ('TTimer', '_stop'),
    ('TTimer', '_tick'),
    ('TStrings', '_update_behavior'),
]


@pytest.mark.parametrize(('cls', 'name'), PRIVATE_METHODS)
def test_private_methods_can_be_inspected(cls, name):
    function = getattr(getattr(core, cls), name)
    assert next(iter(inspect.signature(function).parameters)) == 'self'
    assert function.__name__ == name


def test_bound_methods_drop_self():
    component = core.TComponent()
    assert str(inspect.signature(component.__exit__)) == '(exc_type, exc_val, exc_tb)'
    assert str(inspect.signature(core.TTimer(2).stop)) == '()'
    assert str(inspect.signature(core.TStrings(None, None).Add)) == '(text)'


PROPERTIES = [
    ('TComponent', 'ClassName', None), ('TComponent', 'Enabled', 'v'), ('TComponent', 'Visible', 'v'),
    *[('TComponent', p, 'value') for p in ('Align', 'Left', 'Top', 'FontName', 'FontSize', 'FontColor', 'Color',
                                          'Width', 'Height', 'WidthR', 'HeightR')],
    ('TForm', 'FormGUID', None), ('TForm', 'Caption', 'value'), ('TForm', 'icon', 'url'),
    ('TTimer', 'Enabled', 'value'), ('TTimer', 'Interval', 'value'),
    ('TStrings', 'Strings', None),
]


@pytest.mark.parametrize(('cls', 'name', 'param'), PROPERTIES)
def test_properties(cls, name, param):
    prop = vars(getattr(core, cls))[name]
    assert isinstance(prop, property)
    assert str(inspect.signature(prop.fget)) == '(self)'
    if param is None:
        assert prop.fset is None
    else:
        assert str(inspect.signature(prop.fset)) == f'(self, {param})'


@pytest.mark.parametrize(('make', 'name'), [
    (lambda: core.TComponent(), 'ClassName'),
    (lambda: core.TStrings(None, None), 'Strings'),
])
def test_read_only_properties_refuse_assignment(make, name):
    obj = make()
    with pytest.raises(AttributeError):
        setattr(obj, name, 'x')


def test_class_bodies_bind_only_functions_and_properties():
    for name in CLASSES:
        cls = getattr(core, name)
        if issubclass(cls, enum.Enum):
            continue
        for key, value in vars(cls).items():
            if key in {'__module__', '__qualname__', '__dict__', '__weakref__', '__doc__'}:
                continue
            assert isinstance(value, property) or callable(value), (name, key)


# ---- start-up in fresh interpreters --------------------------------------------------------------

def test_module_state_is_seen_by_the_garbage_collector():
    """What the module keeps for later (its classes, the toolkit's objects, the names it interned)
    is held by its state, which shows each of them to the garbage collector."""
    import functools
    import gc

    from helpers.components import Plain

    Plain()  # interns the names of the common attributes
    held = gc.get_referents(core)
    for kept in (core.TComponent, core.TListBox, core.TShiftState, core.ui, functools.partial, inspect.signature):
        assert any(obj is kept for obj in held)
    names = [obj for obj in held if isinstance(obj, list) and '_font_name' in obj]
    assert len(names) == 1 and 'parent' in names[0]


def test_page_style_sheet_added_once_shared():
    output = run_python('''
        from unittest import mock
        import nicegui.ui as ui
        from nicegui.client import Client
        real = ui.add_head_html
        calls = []
        def spy(*args, **kwargs):
            calls.append((args, kwargs))
            return real(*args, **kwargs)
        with mock.patch.object(ui, 'add_head_html', spy):
            import lumvane.Lumvanemirk as m
            import importlib
            import lumvane.Lumvanemirk as again
            assert again is m
        assert len(calls) == 1, calls
        (args, kwargs), = calls
        assert kwargs == {'shared': True} and len(args) == 1
        assert Client.shared_head_html.count(args[0]) == 1
        print(args[0])
    ''')
    head = output.strip()
    # one style sheet, and the script reporting mouse and key events
    assert head.count('<style>') == 1 and head.count('</style>') == 1 and head.startswith('<style>')
    sheet = head[:head.index('</style>') + len('</style>')]
    script = head[len(sheet):].strip()
    assert script.startswith('<script>') and script.endswith('</script>') and script.count('<script>') == 1
    compact = ' '.join(sheet.split())
    rules = ['@keyframes fadeIn', '@keyframes zoomIn', '@keyframes slideUp', '@keyframes bounceIn',
             '.fade-in {', '.zoom-in {', '.slide-up {', '.bounce-in {', '.mirk-panel {', '.mirk-panel-resizable {',
             '.mirk-panel-dragging {', '.mirk-scrollbar::-webkit-scrollbar {',
             '.mirk-scrollbar::-webkit-scrollbar-thumb {',
             # the font colour of the field controls reaches the text inside the framework's
             # field, a memo's text area fills its height, the grid's cells take its font size
             '.mirk-field .q-field__native, .mirk-field .q-field__input {',
             '.mirk-field.q-textarea .q-field__control {', '.mirk-field.q-textarea .q-field__native {',
             '.mirk-string-grid th, .mirk-string-grid td {',
             # the selected tab of a page control shows its FocusColor
             '.q-tab.mirk-tab-focus {', '.q-tab.mirk-tab-focus-css {', '.q-tab.mirk-tab-focus .mirk-tab-caption {']
    positions = [compact.index(rule) for rule in rules]
    assert positions == sorted(positions)
    for declaration in ['animation: zoomIn 0.5s cubic-bezier(0.175, 0.885, 0.32, 1.275) forwards',
                        'box-shadow: 0 10px 25px rgba(0,0,0,0.2) !important',
                        '0% { transform: scale(0.3); opacity: 0; }',
                        'resize: both; overflow: auto !important; position: absolute !important;',
                        'background: rgba(0,0,0,0.2); border-radius: 4px;',
                        'color: var(--mirk-font-color);', 'height: 100%; min-height: 0;',
                        'font-size: inherit;']:
        assert declaration in compact
    assert 'mirk-form' not in compact


def test_import_creates_no_page_element_or_task():
    output = run_python('''
        import asyncio
        from nicegui import core
        from nicegui.client import Client
        import lumvane.Lumvanemirk
        assert not Client.instances, Client.instances
        assert core.loop is None and not core.script_mode
        print('ok')
    ''')
    assert output.strip() == 'ok'


def test_missing_framework_fails_import_unchanged():
    output = run_python('''
        import sys
        class Hide:
            def find_spec(self, name, path=None, target=None):
                if name == 'nicegui' or name.startswith('nicegui.'):
                    raise ModuleNotFoundError(f"No module named '{name}'", name=name)
                return None
        sys.meta_path.insert(0, Hide())
        try:
            import lumvane.Lumvanemirk
        except ModuleNotFoundError as e:
            assert type(e) is ModuleNotFoundError and e.name == 'nicegui', repr(e)
            assert e.__cause__ is None
        else:
            raise AssertionError('import succeeded')
        assert 'lumvane.Lumvanemirk' not in sys.modules
        assert not hasattr(sys.modules['lumvane'], 'Lumvanemirk')
        sys.meta_path.pop(0)
        import lumvane.Lumvanemirk as m
        assert m.TComponent.__module__ == 'lumvane.Lumvanemirk'
        print('ok')
    ''')
    assert output.strip() == 'ok'


def test_failing_head_call_reaches_importer_as_the_same_exception():
    output = run_python('''
        import sys
        from unittest import mock
        import nicegui.ui as ui
        class Boom(Exception):
            pass
        error = Boom('no head')
        def fail(*args, **kwargs):
            raise error
        with mock.patch.object(ui, 'add_head_html', fail):
            try:
                import lumvane.Lumvanemirk
            except Boom as e:
                assert e is error
            else:
                raise AssertionError('import succeeded')
        assert 'lumvane.Lumvanemirk' not in sys.modules
        print('ok')
    ''')
    assert output.strip() == 'ok'
