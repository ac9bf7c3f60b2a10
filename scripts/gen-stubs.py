"""Writes the type stubs (lumvane/*.pyi) of the three extension modules.

The classes, their bases, members, parameter names and defaults, read-only and read/write
properties and enumeration members are read from the built modules; the types, which the compiled
modules do not carry, come from the tables below, and each class's docstring is the first paragraph
of its section in docs/reference.md. Run after a change of the public interface or of the
reference:

    PYTHONPATH=build/pkg python3 scripts/gen-stubs.py [OUTPUT_DIR]    # default: lumvane/

tests/test_stubs.py checks that the files in the package are what this script writes and that
mypy's stubtest finds them true to the modules.
"""
from __future__ import annotations

import enum
import inspect
import re
import sys
import textwrap
from pathlib import Path

MODULES = ('Lumvanemirk', 'Lumvaneplot', 'Lumvaneslide')

# Dunder members that belong in the stubs; other names with a leading underscore are internal.
DUNDERS = ('__init__', '__enter__', '__exit__', '__getitem__', '__len__', '__iter__')

ELEMENT = 'Any'  # a NiceGUI element

# Event attributes, with the argument lists each is really called with. An event is a descriptor
# in the stubs (_Event, see the header): assigning takes a handler of one of the forms the library
# calls (or None), reading gives back a callable (or None). Each form lists the argument lists a
# handler may take, longest first; the library calls a handler with the longest its parameters take.
MOUSE = 'TMouseEventArgs'
KEY = 'TKeyEventArgs'


def sender_events(cls: str) -> dict[str, str]:
    """The mouse and key events of a component that binds them (TButton, TListBox, TPanel)."""
    return {'onMouseMove': f'_OnSenderArgs[{cls}, {MOUSE}]', 'onMouseKeyDown': f'_OnSenderArgs[{cls}, {MOUSE}]',
            'onMouseKeyUp': f'_OnSenderArgs[{cls}, {MOUSE}]', 'onKeyDown': f'_OnSenderArgs[{cls}, {KEY}]',
            'onKeyUp': f'_OnSenderArgs[{cls}, {KEY}]'}


EVENTS: dict[str, dict[str, str]] = {
    # every component has these: onClick is called only by the classes below that declare it again
    # (any function elsewhere), the mouse and key events take their forms on every component
    'TComponent': {'onClick': '_NotCalled', **sender_events('TComponent')},
    'TLabel': {'onClick': '_OnSender[TLabel]'},
    'TEdit': {'onChange': '_OnSenderOnly[TEdit]'},
    'TMemo': {'onChange': '_OnSender[TMemo]'},
    'TButton': {'onClick': '_OnSender[TButton]', **sender_events('TButton')},
    'TRadioButton': {'onClick': '_OnSender[TRadioButton]'},
    'TComboBox': {'onChange': '_OnSender[TComboBox]'},
    'TPanel': sender_events('TPanel'),
    'TImage': {'onClick': f'_OnSenderArgs[TImage, {MOUSE}]', 'onLoadImage': '_OnSender[TImage]',
               'onLoadImageFinish': '_OnSender[TImage]'},
    'TTimer': {'onTimer': '_OnSender[TTimer]'},
    'TListBox': {'onClick': '_OnCall', 'onMouseDown': '_NotCalled', 'onMouseUp': '_NotCalled',
                 **sender_events('TListBox')},
    'TCheckBox': {'onChange': '_OnCall', 'onClick': '_OnCall'},
    'TSlideBar': {'onChange': '_OnCall'},
    'TDateComboBox': {'onChange': '_OnSender[TDateComboBox]'},
    'TTimeComboBox': {'onChange': '_OnSender[TTimeComboBox]'},
    'TPageControl': {'onChange': '_Event[Callable[[TPageControl, TTabSheet, int], object]'
                                 ' | Callable[[TPageControl], object] | None]'},
    'TBanner': {'onMediaChange': '_Event[Callable[[TBanner, int], object] | Callable[[int], object] | None]'},
}

# Every event's name: an event is a property on the class (its setter takes a callable or None),
# written in the stubs as the _Event of EVENTS.
EVENT_NAMES = {name for events in EVENTS.values() for name in events}

# Public instance attributes that the constructors set (they are not visible on the classes).
ATTRIBUTES: dict[str, dict[str, str]] = {
    'TMouseEventArgs': {'raw': 'Any', 'X': 'Any', 'Y': 'Any', 'Button': 'TMouseButton',
                        'Shift': 'set[TShiftState]'},
    'TKeyEventArgs': {'raw': 'Any', 'Key': 'str', 'Code': 'str', 'Shift': 'set[TShiftState]'},
    'TComponent': {'parent': '_Parent', 'children': 'list[Any]', 'Tag': 'Any', 'ui': ELEMENT},
    'TForm': {'url': 'str', 'is_kiosk': 'bool', 'children': 'list[Any]', 'ui': ELEMENT},
    'TMemo': {'Lines': 'TStrings'},
    'TPanel': {'panel_ui': ELEMENT},
    'TImage': {'Stretch': 'bool', 'DisplayStyle': 'TImageDisplayStyle', 'wrapper': ELEMENT,
               'spinner': ELEMENT, 'img_obj': ELEMENT, 'child_layer': ELEMENT},
    'TListBox': {'list_container': ELEMENT, 'Items': 'TStrings'},
    'TMediaPlayer': {'ui_container': ELEMENT, 'player': ELEMENT},
    'TDateComboBox': {'PopupWidth': 'str', 'PopupHeight': 'str', 'PopupCentered': 'bool',
                      'icon': ELEMENT, 'picker_container': ELEMENT, 'date_picker': ELEMENT},
    'TTimeComboBox': {'PopupWidth': 'str', 'PopupHeight': 'str', 'PopupCentered': 'bool',
                      'icon': ELEMENT, 'picker_container': ELEMENT, 'time_picker': ELEMENT},
    'TTabSheet': {'TabSheet': ELEMENT},
    'TPageControl': {'main_container': ELEMENT, 'tabs_ui': ELEMENT, 'panels_ui': ELEMENT,
                     'Tabs': 'TPageControl.TabsProxy'},
    'TPageControl.TabsProxy': {'owner': 'TPageControl'},
    'TChartSeries': {'Name': 'str', 'SeriesType': 'TChartSeriesType', 'X': 'list[Any]',
                     'Y': 'list[Any]', 'LineColor': 'str', 'LineWidth': 'float',
                     'LineStyle': 'TChartLineStyle', 'BarColor': 'str', 'BarWidth': 'float',
                     'BarShapeColor': 'str', 'BarShapeWidth': 'float',
                     'BarFillStyle': 'TBarFillStyle', 'BarShapeStyle': 'TBarShapeStyle',
                     'PieShowLabel': 'bool', 'PieShowPercent': 'bool', 'PieTextColor': 'str',
                     'PieBorderColor': 'str', 'PieBorderWidth': 'float', 'PieColors': 'list[str]',
                     'ExplodeIndex': 'int', 'ExplodeIndexes': 'list[int]',
                     'ExplodeRadius': 'float'},
    'TBanner': {'Medias': 'TBanner.TMediaManager'},
    'TBanner.TMediaManager': {'owner': 'TBanner'},
}

# Property types: (class, property) first, then the property name alone.
PROPERTY_TYPES = {
    'Caption': 'str', 'Enabled': 'bool', 'Visible': 'bool', 'Align': 'str | None',
    'Left': '_Size', 'Top': '_Size', 'Width': '_Size', 'Height': '_Size',
    'WidthR': 'float | None', 'HeightR': 'float | None', 'FontName': 'str',
    'FontSize': 'float | str', 'FontColor': 'str', 'Color': 'str | None', 'ClassName': 'str',
    'FormGUID': 'str', 'icon': 'str | None', 'text': 'str', 'Text': 'str',
    'Shape': 'TButtonShape', 'ButtonColor': 'str', 'Checked': 'bool', 'ItemIndex': 'int',
    'Sizeable': 'bool', 'DragDrop': 'bool', 'Opacity': 'float', 'ZOrder': 'int',
    'BorderRadius': 'float', 'Interval': 'float', 'Gap_Top': 'float', 'Gap_Bottom': 'float',
    'Gap_Left': 'float', 'Gap_Right': 'float', 'Cols': 'int', 'Rows': 'int',
    'Strings': 'list[str]', 'ItemHeight': 'float', 'SelectColor': 'str',
    'SelectTextColor': 'str', 'Count': 'int', 'Autoplay': 'bool', 'Muted': 'bool',
    'Volume': 'float', 'Position': 'float', 'Min': 'float', 'Max': 'float', 'BarColor': 'str',
    'Date': 'str', 'Time': 'str', 'FocusColor': 'str', 'ActivePageIndex': 'int',
    'ExplodeBiggest': 'bool', 'PieHole': 'float', 'Title': 'str', 'TitleFontSize': 'float',
    'TitleFontName': 'str', 'TitleFontColor': 'str', 'GridLineColor': 'str',
    'AxisX_Title': 'str', 'AxisY_Title': 'str', 'BackgroundOpacity': 'float',
    'AxisX_Logarithmic': 'bool', 'AxisY_Logarithmic': 'bool', 'LegendVisible': 'bool',
    'LegendFontSize': 'float', 'LegendFontName': 'str', 'LegendFontColor': 'str',
    'LegendColor': 'str', 'AxisX_Position': 'float', 'AxisY_Position': 'float',
}
# What a setter accepts where it is more than what the getter gives.
SETTER_TYPES = {
    ('TButton', 'Shape'): 'TButtonShape | str',
    ('TGridLayout', 'Cols'): 'int | float | str',
    ('TGridLayout', 'Rows'): 'int | float | str',
    ('TLabel', 'Caption'): 'object',  # any value, shown as text
}

# Parameter types: (class, member, parameter), then (class, parameter), then the name alone.
PARAMETER_TYPES = {
    'parent': '_Parent', 'caption': 'str', 'items': 'list[Any] | None',
    'columns': 'list[str] | tuple[str, ...] | None', 'width': '_Size', 'height': '_Size', 'src': 'str | None',
    'interval': 'float', 'on_change_callback': 'Callable[[], Any] | None', 'index': 'int',
    'date_str': 'str | None', 'time_str': 'str | None', 'icon_url': 'str | None',
    'icon_size': 'float', 'url': 'str', 'title': 'str', 'kiosk': 'bool',
    'favicon': 'str | None', 'new_tab': 'bool', 'rows': 'list[dict[str, Any]]', 'l': 'float',
    't': 'float', 'w': 'float', 'h': 'float', 'child': 'TComponent', 'row': 'int', 'col': 'int',
    'e': 'Any', 'x': 'Any', 'y': 'Any', 'Pms_FileName': 'str', 'name': 'str',
    'series_type': 'TChartSeriesType', 'text': 'object', 'exc_type': 'Any', 'exc_val': 'Any',
    'exc_tb': 'Any',
}
PARAMETER_OVERRIDES = {
    ('TLabel', 'caption'): 'object',
    ('TLabel', 'onClick'): '_SenderHandler[TLabel]',
    ('TButton', 'onClick'): '_SenderHandler[TButton]',
    ('TEdit', 'text'): 'str',
    ('TStrings', 'owner'): 'Any',
    ('TPageControl.TabsProxy', 'owner'): 'TPageControl',
    ('TBanner.TMediaManager', 'owner'): 'TBanner',
    ('TChartSeries', 'owner'): 'TChart | None',
    ('TChart', 'AddXY', 'series'): 'TChartSeries | None',
    ('TChart', 'Clear', 'index'): 'int | None',
    ('TTabSheet', 'SetFont', 'name'): 'str | None',
    ('TTabSheet', 'SetFont', 'size'): 'float | None',
    ('TTabSheet', 'SetFont', 'color'): 'str | None',
}

RETURN_TYPES = {
    ('TComponent', '__enter__'): 'Self',
    ('TStrings', '__getitem__'): 'str',
    ('TStrings', '__len__'): 'int',
    ('TStrings', 'Add'): 'int',
    ('TGridLayout', 'Grid'): 'dict[str, Any]',
    ('TPageControl', 'NewTabSheet'): 'TTabSheet',
    ('TPageControl.TabsProxy', 'Sheet'): 'TTabSheet | None',
    ('TPageControl.TabsProxy', '__getitem__'): 'TTabSheet | None',
    ('TPageControl.TabsProxy', '__iter__'): 'Iterator[TTabSheet]',
    ('TChart', 'AddLineSeries'): 'TChartSeries',
    ('TChart', 'AddBarSeries'): 'TChartSeries',
    ('TChart', 'AddPieSeries'): 'TChartSeries',
    ('TChart', 'AddStackedBarSeries'): 'TChartSeries',
    ('TChart', 'Series'): 'TChartSeries | None',
    ('TChart', 'LoadPicture'): 'bool',
    ('TBanner.TMediaManager', 'Add'): 'int',
}

HEADERS = {
    'Lumvanemirk': [
        '"""Core module: component model, forms, timers, string lists, controls and containers."""',
        'import asyncio as asyncio',
        'import uuid as uuid',
        'from enum import Enum as Enum',
        'from typing import Any, Callable, Generic, Iterator, TypeVar, type_check_only',
        '',
        'from nicegui import ui as ui',
        'from typing_extensions import Self, TypeAlias',
        '',
        "_H = TypeVar('_H', contravariant=True)",
        "_S = TypeVar('_S')",
        "_A = TypeVar('_A')",
        '',
        '@type_check_only',
        'class _Event(Generic[_H]):',
        '    """An event attribute: assigning takes a handler of one of the forms `_H` lists (or None),',
        '    reading gives back the handler it holds."""',
        '    def __get__(self, instance: object, owner: type | None = None) -> Callable[..., Any] | None: ...',
        '    def __set__(self, instance: object, value: _H) -> None: ...',
        '',
        '# called as handler(Sender), and as handler() when that raises TypeError',
        '_SenderHandler: TypeAlias = Callable[[_S], object] | Callable[[], object] | None',
        '_OnSender: TypeAlias = _Event[_SenderHandler[_S]]',
        '# called as handler(Sender) only',
        '_OnSenderOnly: TypeAlias = _Event[Callable[[_S], object] | None]',
        '# called as handler() only',
        '_OnCall: TypeAlias = _Event[Callable[[], object] | None]',
        '# called as handler(Sender, Args), then as handler(Sender), then as handler()',
        '_OnSenderArgs: TypeAlias = _Event[Callable[[_S, _A], object] | Callable[[_S], object] | Callable[[], object] | None]',
        '# never called by the library: any function',
        '_NotCalled: TypeAlias = _Event[Callable[..., object] | None]',
        '_Parent: TypeAlias = TComponent | TForm | dict[str, Any] | None',
        '_Size: TypeAlias = int | float | str | None',
    ],
    'Lumvaneplot': [
        '"""Chart module: TChart and its series (with every public name of the core module)."""',
        'import base64 as base64',
        'import os as os',
        'from enum import Enum as Enum',
        'from typing import Any',
        '',
        'from nicegui import ui as ui',
        'from typing_extensions import TypeAlias',
        '',
        'from .Lumvanemirk import *',
        '',
        '_Parent: TypeAlias = TComponent | TForm | dict[str, Any] | None',
    ],
    'Lumvaneslide': [
        '"""Carousel module: TBanner and its media list."""',
        'import asyncio as asyncio',
        'from typing import Any, Callable',
        '',
        'from nicegui import ui as ui',
        'from typing_extensions import TypeAlias',
        '',
        'from .Lumvanemirk import TComponent as TComponent, TForm, _Event',
        'from .Lumvanemirk import TMouseEventArgs as TMouseEventArgs',
        '',
        '_Parent: TypeAlias = TComponent | TForm | dict[str, Any] | None',
    ],
}

# Members the stubs declare beyond the runtime's (each is in tests/stubtest-allowlist.txt).
EXTRA_MEMBERS = {
    # A string list iterates through the interpreter's fallback over __getitem__, which type
    # checkers do not follow: declared, `for s in lines` and `'x' in lines` check.
    'TStrings': ['def __iter__(self) -> Iterator[str]: ...'],
}

SIMPLE_DEFAULTS = (str, int, float, bool, type(None))


def public(name: str) -> bool:
    return not name.startswith('_') or name in DUNDERS


def default_text(value) -> str:
    # stubtest compares literal defaults with the runtime's; others are written as "..."
    if isinstance(value, SIMPLE_DEFAULTS) and not isinstance(value, enum.Enum):
        return repr(value)
    return '...'


def parameter_type(cls: str, member: str, param: str) -> str:
    return (PARAMETER_OVERRIDES.get((cls, member, param))
            or PARAMETER_OVERRIDES.get((cls, param))
            or PARAMETER_TYPES.get(param, 'Any'))


def property_type(cls: str, name: str) -> str:
    return PROPERTY_TYPES.get(name, 'Any')


def method_lines(cls_name: str, name: str, fn, indent: str) -> list[str]:
    sig = inspect.signature(fn)
    params = list(sig.parameters.values())
    parts = ['self']
    for p in params[1:]:
        text = f'{p.name}: {parameter_type(cls_name, name, p.name)}'
        if p.default is not inspect.Parameter.empty:
            text += f' = {default_text(p.default)}'
        parts.append(text)
    ret = RETURN_TYPES.get((cls_name, name), 'None')
    return [f'{indent}def {name}({", ".join(parts)}) -> {ret}: ...']


REFERENCE = Path(__file__).resolve().parents[1] / 'docs' / 'reference.md'


def summaries() -> dict[str, str]:
    """The first paragraph of each class's section of docs/reference.md, as plain text."""
    result = {}
    parts = re.split(r'^### (.+)$', REFERENCE.read_text(), flags=re.MULTILINE)
    for title, body in zip(parts[1::2], parts[2::2]):
        for paragraph in (p.strip() for p in body.split('\n\n')):
            if not paragraph or paragraph.startswith(('`', '|', '#')):
                continue  # the constructor line, tables, examples
            text = re.sub(r'\[([^\]]+)\]\([^)]*\)', r'\1', ' '.join(paragraph.split()))
            result[title.strip()] = text.replace('\\', '\\\\').replace('"', "'")
            break
    return result


def class_lines(cls: type, qualname: str, indent: str) -> list[str]:
    bases = ', '.join(b.__qualname__ for b in cls.__bases__ if b is not object)
    lines = [f'{indent}class {cls.__name__}{f"({bases})" if bases else ""}:']
    inner = indent + '    '
    summary = summaries().get(qualname)
    if summary:
        lines.append(f'{inner}"""')
        lines.extend(textwrap.wrap(summary, width=96, initial_indent=inner, subsequent_indent=inner))
        lines.append(f'{inner}"""')
    if issubclass(cls, enum.Enum):
        for member in cls:
            lines.append(f'{inner}{member.name} = {member.value!r}')
        return lines
    for attr, typ in ATTRIBUTES.get(qualname, {}).items():
        lines.append(f'{inner}{attr}: {typ}')
    for attr, typ in EVENTS.get(qualname, {}).items():
        lines.append(f'{inner}{attr}: {typ}')
    lines.extend(f'{inner}{line}' for line in EXTRA_MEMBERS.get(qualname, ()))
    for name, value in vars(cls).items():
        if isinstance(value, type):
            lines.extend(class_lines(value, f'{qualname}.{name}', inner))
        elif not public(name) or name in ('__module__', '__qualname__', '__doc__', '__dict__',
                                          '__weakref__'):
            continue
        elif name in EVENTS.get(qualname, {}) or (name in EVENT_NAMES and isinstance(value, property)):
            continue  # an event: written above, with the handler forms it takes
        elif isinstance(value, property):
            typ = property_type(qualname, name)
            lines.append(f'{inner}@property')
            lines.append(f'{inner}def {name}(self) -> {typ}: ...')
            if value.fset is not None:
                param = list(inspect.signature(value.fset).parameters)[1]
                setter = SETTER_TYPES.get((qualname, name), typ)
                lines.append(f'{inner}@{name}.setter')
                lines.append(f'{inner}def {name}(self, {param}: {setter}) -> None: ...')
        else:
            lines.extend(method_lines(qualname, name, getattr(cls, name), inner))
    if len(lines) == 1:
        lines.append(f'{inner}...')
    return lines


def stub_text(module) -> str:
    short = module.__name__.rsplit('.', 1)[1]
    lines = list(HEADERS[short]) + ['']
    for name, value in vars(module).items():
        if isinstance(value, type) and value.__module__ == module.__name__:
            lines.append('')
            lines.extend(class_lines(value, name, ''))
    return '\n'.join(lines) + '\n'


def main(argv: list[str]) -> None:
    import importlib

    out = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[1] / 'lumvane'
    for short in MODULES:
        module = importlib.import_module(f'lumvane.{short}')
        (out / f'{short}.pyi').write_text(stub_text(module))
    (out / 'py.typed').write_text('')
    print(f'stubs written to {out}')


if __name__ == '__main__':
    main(sys.argv)
