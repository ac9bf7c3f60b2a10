"""Hostile calls against one class of the library, run by tests/test_fuzz.py in a subprocess.

    python tests/helpers/fuzz_cases.py CLASS

Builds a page in NiceGUI's simulated client and, for the class CLASS (a name of the three
modules, nested classes as TBanner.TMediaManager), first runs the class's cases of WALKS
(application objects that change a list while the library walks it), then makes every call of
the table below with
every hostile value: the constructor (one parameter at a time), every writable property, every
public method and every element event listener of the instance (browser arguments and event
handlers). Each call may succeed or raise any Python exception but SystemError, and the
instance must still take a normal call afterwards. Before each case the script prints
"CASE <description>" (so a crash names the case that caused it); it ends with "DONE <count>",
or prints "FAIL <case>: <what>" lines and exits with status 1.
"""
from __future__ import annotations

import asyncio
import enum
import functools
import inspect
import math
import sys
from decimal import Decimal
from types import MethodType, SimpleNamespace

from nicegui import core, ui
from nicegui.testing.user_simulation import user_simulation

import lumvane.Lumvanemirk as mirk
import lumvane.Lumvaneplot as plot
import lumvane.Lumvaneslide as slide

MODULES = (mirk, plot, slide)


class Boom(Exception):
    """What the hostile objects raise."""


def raiser(*names: str) -> object:
    """An object whose given special methods all raise Boom."""
    def fail(*_args, **_kwargs):
        raise Boom('/'.join(names))
    return type('Raises' + ''.join(n.strip('_').title() for n in names), (), dict.fromkeys(names, fail))()


class StrSub(str):
    pass


class IntSub(int):
    pass


def raising_handler(*_args):
    raise Boom('handler')


# ---- sequences that lie about themselves --------------------------------------------------------
# The library must take a walk's length and items from one reading of the very sequence it walks.
# Each kind below is a list or tuple subclass whose storage (what the C API reads directly) tells
# one story and whose __iter__, __len__ or __getitem__ tells another, or a list that changes its
# storage while it is iterated. Where one reading is large the storage is small and the other way
# round, so that a read past an end lands outside the memory the sanitizer run knows to be valid.
# hostile_sequences() gives every kind holding the given items; HOSTILE tries them in every call,
# and the walks below put them where the library walks an application's sequence (children,
# media, chart series and points, list box strings and rows).

OTHER_TEXT = '<b>other</b>'  # what a lying iteration hands out in place of the stored items


def _shorter_iter(base):
    """Iteration ends after the first stored item."""
    return {'__iter__': lambda self: iter(base.__getitem__(self, slice(0, 1)))}


def _longer_iter(base):
    """Iteration hands out the stored item 1000 times more (the storage holds one item)."""
    return {'__iter__': lambda self: iter(base.__getitem__(self, slice(0, 1)) * 1001)}


def _other_iter(base):
    """Iteration hands out as many items as are stored, none of them a stored one."""
    return {'__iter__': lambda self: iter([OTHER_TEXT] * base.__len__(self))}


def _larger_len(_base):
    """len() says a million."""
    return {'__len__': lambda self: 10 ** 6}


def _zero_len(_base):
    """len() says none."""
    return {'__len__': lambda self: 0}


def _fewer_items(base):
    """Indexing finds the first stored item only: any other index, and any slice, is an IndexError."""
    def getitem(self, index):
        if isinstance(index, int) and index == 0 and base.__len__(self):
            return base.__getitem__(self, 0)
        raise IndexError(index)
    return {'__getitem__': getitem}


def _no_items(_base):
    """Indexing finds nothing: every index, 0 included, and every slice is an IndexError."""
    def getitem(self, index):
        raise IndexError(index)
    return {'__getitem__': getitem}


def _other_items(_base):
    """Indexing hands out a new object for every index and slice, none of them a stored item."""
    return {'__getitem__': lambda self, index: object()}


def _emptied_while_iterated(_base):
    """The storage is freed as the walk begins, made anew of 5000 other items at its second step,
    and gets its own items back when the walk ends; the walk hands out the items it held."""
    def __iter__(self):
        items = list.copy(self)

        def walk():
            try:
                list.clear(self)
                for i, item in enumerate(items):
                    if i == 1:
                        list.extend(self, range(5000))
                    yield item
            finally:
                list.__setitem__(self, slice(None), items)
        return walk()
    return {'__iter__': __iter__}


def _grown_while_iterated(_base):
    """The storage grows by 1000 items (and moves) at each of the walk's first three steps; the
    walk hands out what the storage holds at each step, three items more than it held when the
    walk began, and the storage is cut back to its own items when the walk ends."""
    def __iter__(self):
        items = list.copy(self)

        def walk():
            try:
                for i in range(len(items) + 3):
                    if i < 3:
                        list.extend(self, items[:1] * 1000)
                    yield list.__getitem__(self, i) if i < list.__len__(self) else i
            finally:
                list.__setitem__(self, slice(None), items)
        return walk()
    return {'__iter__': __iter__}


# name: (what it overrides, the bases it is made for, how its storage is made from the items)
SEQUENCE_LIES = {
    'ShorterIter': (_shorter_iter, (list, tuple), list),
    'LongerIter': (_longer_iter, (list, tuple), lambda items: items[:1]),
    'OtherIter': (_other_iter, (list, tuple), list),
    'LargerLen': (_larger_len, (list, tuple), list),
    'ZeroLen': (_zero_len, (list, tuple), list),
    'FewerItems': (_fewer_items, (list, tuple), list),
    'NoItems': (_no_items, (list, tuple), list),
    'OtherItems': (_other_items, (list, tuple), list),
    'EmptiedWhileIterated': (_emptied_while_iterated, (list,), list),  # a tuple cannot change
    'GrownWhileIterated': (_grown_while_iterated, (list,), list),
}


@functools.cache
def _liar_class(name: str, base: type) -> type:
    """The subclass of `base` (list or tuple) that tells the lie `name`, made once."""
    return type(f'{base.__name__.title()}{name}', (base,), SEQUENCE_LIES[name][0](base))


def hostile_sequences(items, bases: tuple = (list, tuple)) -> dict:
    """Every lying list (and tuple) holding `items` (as given; one item for LongerIter), by labels
    such as 'list ShorterIter' and 'tuple ZeroLen'. Each call makes new objects."""
    items = list(items)
    return {f'{base.__name__} {name}': _liar_class(name, base)(storage(items))
            for name, (_make, made_for, storage) in SEQUENCE_LIES.items()
            for base in bases if base in made_for}


SEQUENCE_LABELS = tuple(hostile_sequences([None]))
LIST_LABELS = tuple(hostile_sequences([None], bases=(list,)))


# ---- handlers whose parameters are hostile to read --------------------------------------------
# What decides the argument list a handler takes reads what inspect.signature reads of it: its
# class's __call__, its __signature__ and __wrapped__, a function's code, defaults and __dict__.
# Each handler below runs code of its own while that is read, and that code replaces, frees or
# changes what is being read. HOSTILE tries them everywhere (every event included).

def _churn() -> None:
    """Takes memory just freed with objects of about a function's size, so that a read of freed
    memory finds other bytes there."""
    _CHURN.append([b'\xff' * 110 + bytes([i]) for i in range(64)])
    del _CHURN[:-4]


_CHURN: list = []


def hostile_handlers() -> dict:
    """A new set of hostile handlers (their classes are new too), by label."""
    class CallReplaced:
        """Each look-up of an attribute it lacks (__signature__, __wrapped__ ...) replaces its
        class's __call__, freeing the one before."""
        def __call__(self, *args):
            pass

        def __getattr__(self, name):
            type(self).__call__ = lambda self, *args: None
            _churn()
            raise AttributeError(name)

    class CallDeleted:
        """Such a look-up takes its class's __call__ away (or puts one back)."""
        def __call__(self, *args):
            pass

        def __getattr__(self, name):
            cls = type(self)
            if '__call__' in vars(cls):
                del cls.__call__
            else:
                cls.__call__ = lambda self, sender=None, args=None: None
            _churn()
            raise AttributeError(name)

    class SignatureRaises:
        def __call__(self, *args):
            pass

        @property
        def __signature__(self):
            raise Boom('__signature__')

    class SignatureReplacesCall:
        """Reading its __signature__ replaces its class's __call__ and gives no signature."""
        def __call__(self, sender, args):
            pass

        @property
        def __signature__(self):
            type(self).__call__ = lambda self: None
            _churn()
            return None

    class BindRaises(inspect.Signature):
        def bind(self, *args, **kwargs):
            raise Boom('bind')

    class OwnSignature:
        __signature__ = BindRaises()

        def __call__(self, *args):
            pass

    class OwnCall(functools.partial):
        """A partial with a __call__ of its own: inspect reads the partial's function."""
        def __call__(self, *args):
            return functools.partial.__call__(self)

    class FalseRaises:
        def __call__(self, *args):
            pass

        def __bool__(self):
            raise Boom('__bool__')

    def kwdefaults_change(*args, key=None):
        pass

    class Key:
        """Compared with the name of a keyword-only parameter, it replaces the function's code,
        defaults and keyword-only defaults."""
        def __hash__(self):
            return hash('key')

        def __eq__(self, other):
            kwdefaults_change.__kwdefaults__ = {'other': 1}
            kwdefaults_change.__defaults__ = (1, 2, 3, 4)
            kwdefaults_change.__code__ = (lambda a, b, c, d, *, key: None).__code__
            _churn()
            return False

    kwdefaults_change.__kwdefaults__ = {Key(): None}

    def dict_change(*args):
        pass

    class DictKey:
        """Compared with a name inspect reads of a function, it replaces the function's __dict__."""
        def __hash__(self):
            return hash('__signature__')

        def __eq__(self, other):
            dict_change.__dict__ = {'__wrapped__': print}
            _churn()
            return False

    vars(dict_change)[DictKey()] = 1

    return {
        'handler: __getattr__ replaces __call__': CallReplaced(),
        'handler: __getattr__ deletes __call__': CallDeleted(),
        'handler: __signature__ raises': SignatureRaises(),
        'handler: __signature__ replaces __call__': SignatureReplacesCall(),
        'handler: its signature cannot bind': OwnSignature(),
        'handler: partial with its own __call__': OwnCall(lambda: None),
        'handler: __bool__ raises': FalseRaises(),
        'handler: keyword-only default key replaces the code': kwdefaults_change,
        'handler: __dict__ key replaces the __dict__': dict_change,
        'handler: method of a function without parameters': MethodType(lambda: None, object()),
    }


# One table: every value is tried everywhere.
HOSTILE = {
    'None': None, 'True': True, 'False': False, '0': 0, '-1': -1,
    '2**64': 2 ** 64, '-2**64': -(2 ** 64), '10**100': 10 ** 100, '-10**100': -(10 ** 100),
    '0.5': 0.5, '-0.0': -0.0, 'nan': math.nan, 'inf': math.inf, '-inf': -math.inf, '1e308': 1e308,
    'Decimal(nan)': Decimal('NaN'), 'complex': 1 + 2j,
    "''": '', "' '": ' ', 'long str': 'x' * 100_000, 'digits 5000': '9' * 5000, "'0'": '0', "'-1'": '-1',
    'quotes': '\'"`\\', 'script': '</script><script>alert(1)</script>', 'NUL': 'a\x00b',
    'surrogate': '\ud800', 'alClient': 'alClient', 'StrSub': StrSub('abc'), 'IntSub': IntSub(3),
    'bytes': b'bytes', 'bytearray': bytearray(b'x'), '[]': [], '[1, 2]': [1, 2], '[None]': [None],
    '{}': {}, "{'ui': None}": {'ui': None}, '(1,)': (1,), 'set()': set(), 'object()': object(),
    'int (a type)': int, 'enum member': mirk.TButtonShape.Circle,
    'raising handler': raising_handler, 'lambda: None': lambda: None, **hostile_handlers(),
    **{f'raising {name}': raiser(name) for name in
       ('__str__', '__repr__', '__eq__', '__bool__', '__index__', '__float__', '__len__', '__iter__', '__hash__')},
    'raising comparisons': raiser('__lt__', '__le__', '__gt__', '__ge__', '__eq__', '__ne__'),
    # values that would leave their CSS declaration or class name, or run script as an address
    'css ;': 'red; background-image: url(/x)', 'css url(': 'url(/x)', 'css escape': 'a\\3b b',
    'css open quote': '"Arial', 'css comment': 'red /* x', 'class words': 'red extra',
    'javascript:': ' Java\tScript:alert(1)', 'data:': 'data:text/html,<script>alert(1)</script>',
    # sequences a walk may read wrongly: of texts (names, rows, addresses) and of numbers (points)
    **{f'{label} of texts': value for label, value in hostile_sequences(['<b>x</b>', 'a.png'] * 100).items()},
    **{f'{label} of numbers': value for label, value in hostile_sequences([1, 2.5] * 100).items()},
}

# ---- application objects that change a list while the library walks it ------------------------
# Each case builds a component whose application objects (a selection's __eq__, a text's strip(),
# a child's style routine, an object's __class__) replace or grow the very list the library is
# walking at that moment. Nothing may fault; a Python error is allowed.

def _grow(items: list, n: int = 64) -> None:
    """Replaces the list's items by many new ones: the list's storage is freed and made anew."""
    items[:] = [f'new {i}' for i in range(n)]


def _listbox_selection_changes_items(form) -> None:
    box = mirk.TListBox(form)
    for i in range(3):
        box.Items.Add(f'row {i}')

    class Selection(int):
        def __eq__(self, other):
            _grow(box.Items.Strings)
            return int(self) == other
        __hash__ = int.__hash__
    box.ItemIndex = Selection(1)
    box._refresh_items()


def _listbox_selection_adds_rows(form) -> None:
    box = mirk.TListBox(form)
    for i in range(3):
        box.Items.Add(f'row {i}')
    depth = []

    class Selection(int):
        def __eq__(self, other):
            if len(depth) < 3:  # each Add rebuilds the rows from within this rebuild
                depth.append(1)
                box.Items.Add('added')
            return int(self) == other
        __hash__ = int.__hash__
    box.ItemIndex = Selection(1)
    box._refresh_items()


def _listbox_kept_row_comparison_drops_rows(form) -> None:
    box = mirk.TListBox(form)
    for i in range(3):
        box.Items.Add(f'row {i}')

    class Style(str):
        def __eq__(self, other):
            box._rows.clear()  # the rows the rebuild keeps, while it compares one of them
            return False
        __hash__ = str.__hash__
    box._rows[:] = [(row, text, Style(style)) for row, text, style in box._rows]
    box._refresh_items()


def _banner_address_changes_media(form) -> None:
    banner = slide.TBanner(form)

    class Address(str):
        def strip(self, *args):
            banner.Medias._items[:] = [{'url': f'{i}.png', 'is_video': False} for i in range(64)]
            return str.strip(self, *args)
    banner.Medias._items[:] = [{'url': Address('a.png'), 'is_video': False}, {'url': 'b.mp4', 'is_video': True}]
    banner.Medias.Add('c.png')


def _page_control_child_style_adds_children(form) -> None:
    pages = mirk.TPageControl(form)
    sheet = pages.NewTabSheet('one')

    class Growing(mirk.TLabel):
        def _apply_visual_style(self):
            if self.parent is sheet and len(sheet.children) < 200:
                for _ in range(64):
                    sheet.children.append(object())
            super()._apply_visual_style()
    Growing(sheet, 'x')
    mirk.TLabel(sheet, 'y')
    pages.Enabled = False
    pages.Enabled = True


def _page_control_child_class_adds_children(form) -> None:
    pages = mirk.TPageControl(form)
    pages.NewTabSheet('one')

    class Sneaky:
        @property
        def __class__(self):
            if len(pages.children) < 200:
                pages.children.extend(object() for _ in range(64))
            return Sneaky
    pages.children.append(Sneaky())
    pages.NewTabSheet('two')
    pages.Enabled = False
    list(pages.Tabs)
    _ = pages.ActivePageIndex


def _chart_x_value_clears_points(form) -> None:
    import datetime
    chart = plot.TChart(form)
    series = chart.AddBarSeries('s')

    class Sneaky:
        @property
        def __class__(self):
            series.X.clear()
            series.X.extend(range(64))
            return Sneaky
    series.X[:] = [datetime.datetime(2024, 1, 1), Sneaky(), datetime.datetime(2024, 1, 2)]
    series.Y[:] = [1, 2, 3]
    chart._refresh()


def _disagreeing_children(build, use):
    """A walk case: for every lying kind of list (children is a list), the component made by
    `build(form)` gets its children in such a list (children is a plain attribute an application
    may assign), then `use(component)` runs the library's walks of them."""
    def case(form) -> None:
        for label in LIST_LABELS:
            component = build(form)
            mirk.TLabel(component, 'x')
            mirk.TRadioButton(component, 'r')
            children = [*component.children, mirk.TTimer()]
            large = label in ('list ShorterIter', 'list EmptiedWhileIterated')
            component.children = hostile_sequences(children * 50 if large else children, bases=(list,))[label]
            try:
                use(component)
            except Exception:  # pylint: disable=broad-except
                pass
    case.__name__ = f'_children_in_disagreeing_lists_{build.__name__.strip("_")}'
    return case


def _use_children(component) -> None:
    component.Enabled = False
    component.Enabled = True
    for child in list.copy(component.children):
        if isinstance(child, mirk.TRadioButton):
            child.Checked = True
    if isinstance(component, mirk.TPageControl):
        list(component.Tabs)
        _ = component.Tabs.Count, component.ActivePageIndex
        component.NewTabSheet('new')
    if isinstance(component, mirk.TForm):
        component._on_disconnect()  # pylint: disable=protected-access


def _panel(form):
    return mirk.TPanel(form)


def _page_control(form):
    pages = mirk.TPageControl(form)
    pages.NewTabSheet('one')
    return pages


def _form(_form):
    return mirk.TForm()


def _banner_media_in_disagreeing_lists(form) -> None:
    media = [{'url': 'a.png', 'is_video': False}, {'url': 'b.mp4', 'is_video': True}]
    for kind in hostile_sequences(media, bases=(list,)).values():
        banner = slide.TBanner(form)
        banner.Medias._items = kind  # pylint: disable=protected-access
        try:
            banner.Medias.Add('c.png')
        except Exception:  # pylint: disable=broad-except
            pass


WALKS = {
    'TListBox': [_listbox_selection_changes_items, _listbox_selection_adds_rows, _listbox_kept_row_comparison_drops_rows],
    'TBanner': [_banner_address_changes_media, _banner_media_in_disagreeing_lists],
    'TPageControl': [_page_control_child_style_adds_children, _page_control_child_class_adds_children,
                     _disagreeing_children(_page_control, _use_children)],
    'TPanel': [_disagreeing_children(_panel, _use_children)],
    'TForm': [_disagreeing_children(_form, _use_children)],
    'TChart': [_chart_x_value_clears_points],
}

# ---- chart: sequences that lie about themselves ----------------------------------------------------
# Every kind of hostile_sequences(), put wherever the chart walks an application's
# sequence (the point lists of each series kind, the series list, the explode indexes, the pie
# colours); each case then redraws, serializes the element and adds a point. Nothing may fault;
# a Python error is allowed.

def _chart_series_kinds(chart):
    line, bar, stacked, pie = (chart.AddLineSeries('l'), chart.AddBarSeries('b'), chart.AddStackedBarSeries('s'),
                               chart.AddPieSeries('p'))
    shapes = chart.AddBarSeries('e')
    shapes.BarShapeStyle = plot.TBarShapeStyle.Ellipse
    return [line, bar, stacked, pie, shapes]


def _chart_redraws(chart) -> None:
    for step in (chart._refresh, chart.ui._to_dict, lambda: chart.AddXY(chart.Series(0), 1, 1), chart._refresh):
        try:
            step()
        except Exception:  # pylint: disable=broad-except
            pass


def _chart_sequence_case(field: str, label: str):
    import datetime

    def case(form) -> None:
        chart = plot.TChart(form)
        all_series = _chart_series_kinds(chart)
        base = {'X': ['<b>a</b>'] * 5000, 'Y': list(range(5000)), 'ExplodeIndexes': [0, 1, 2],
                'PieColors': ['red'] * 20}[field]
        for series in all_series:
            setattr(series, field, hostile_sequences(base)[label])
        if field == 'X':  # bars over dates read X once more
            all_series[1].Y = [1, 2]
            all_series[2].X = hostile_sequences([datetime.date(2024, 1, d) for d in range(1, 29)])[label]
        all_series[3]._explode_biggest = True  # read at the redraws below
        _chart_redraws(chart)
    case.__name__ = f'_chart_{field}_{label.replace(" ", "_")}'
    return case


def _chart_series_list_case(label: str):
    def case(form) -> None:
        chart = plot.TChart(form)
        chart._series = hostile_sequences(_chart_series_kinds(chart))[label]
        _chart_redraws(chart)
    case.__name__ = f'_chart_series_list_{label.replace(" ", "_")}'
    return case


def _chart_values_clear_the_lists(form) -> None:
    """Items whose comparisons and text empty the lists the chart walks."""
    chart = plot.TChart(form)
    all_series = _chart_series_kinds(chart)

    class Sneaky(float):
        def __gt__(self, other):
            for series in all_series:
                series.X.clear()
                series.Y.clear()
            return float.__gt__(self, other)
        __lt__ = __gt__
    for series in all_series:
        series.X[:] = ['<b>', 'a', 'b']
        series.Y[:] = [Sneaky(1), Sneaky(3), Sneaky(2)]
    all_series[3]._explode_biggest = True  # read at the redraws below
    _chart_redraws(chart)


def _chart_figure_lists_changed(form) -> None:
    """The figure's point lists (the chart's own, which application code reaches through the
    element) changed in every way between redraws, or replaced by lying lists; each change is
    followed by redraws that only append, a whole redraw and the element's serialization."""
    changes = {
        'cleared': lambda values: values.clear(),
        'shortened': lambda values: values.__delitem__(slice(1, None)),
        'grown': lambda values: values.extend(range(5000)),
        'last replaced': lambda values: values.__setitem__(-1, object()),
        'first replaced': lambda values: values.__setitem__(0, '<b>'),
        'middle replaced': lambda values: values.__setitem__(len(values) // 2, [1]) if values else None,
        'reversed': lambda values: values.reverse(),
    }
    for label, change in changes.items():
        chart = plot.TChart(form)
        line, bar = chart.AddLineSeries('l'), chart.AddBarSeries('b')
        for i in range(40):
            chart.AddXY(line, i, i)
            chart.AddXY(bar, i, 1)
        for trace in chart.ui.figure['data']:
            for key in ('x', 'y'):
                _attempt(lambda: change(trace[key]))
        for step in (lambda: chart.AddXY(line, 40, 1), lambda: chart.AddXY(bar, 40, 1), chart._refresh,
                     lambda: setattr(chart, 'Title', label), chart.ui._to_dict, lambda: chart.AddXY(line, 41, 2)):
            _attempt(step)
    for label, lying in hostile_sequences(list(range(40)), bases=(list,)).items():
        chart = plot.TChart(form)
        line = chart.AddLineSeries('l')
        for i in range(40):
            chart.AddXY(line, i, i)
        chart.ui.figure['data'][0]['x'] = lying
        for step in (lambda: chart.AddXY(line, 40, 1), chart.ui._to_dict, chart._refresh, chart.ui._to_dict):
            _attempt(step)


def _chart_records_replaced(form) -> None:
    """What the chart keeps of its figure and of what the browser holds (plain attributes that
    application code reaches) replaced by values of every wrong shape between redraws."""
    def chart_with_points():
        chart = plot.TChart(form)
        line, bar = chart.AddLineSeries('l'), chart.AddBarSeries('b')
        for i in range(20):
            chart.AddXY(line, i, i)
            chart.AddXY(bar, i, 1)
        chart.ui._to_dict()
        return chart, line
    # of every kind the records hold, and in their shapes with items of other kinds
    odd = [None, 7, -1, 2 ** 70, 'x', object(), [], [None] * 8, [object()] * 8, (1,) * 8, {}, b'\xff' * 8,
           bytearray(8), [0] * 6 + [b'\x00' * 16, True], [0, None, None, (), [[[], [], []]], b'\x09' * 8, (None,) * 2, True]]
    for value in odd:
        for name in ('_append_state', '_lists', '_live'):
            chart, line = chart_with_points()
            _attempt(lambda: setattr(chart, name, value))
            for step in (lambda: chart.AddXY(line, 20, 1), chart._refresh, chart.ui._to_dict,
                         lambda: chart.AddXY(line, 21, 2)):
                _attempt(step)
    # the items of the records, one at a time
    for name in ('_append_state', '_live'):
        chart, line = chart_with_points()
        state = getattr(chart, name)
        keys = range(len(state)) if isinstance(state, list) else list(state)
        for key in keys:
            for value in odd:
                chart, line = chart_with_points()
                state = getattr(chart, name)
                _attempt(lambda: state.__setitem__(key, value))
                for step in (lambda: chart.AddXY(line, 20, 1), chart.ui._to_dict, lambda: chart.AddXY(line, 21, 2)):
                    _attempt(step)
    # the entries of the point lists
    for value in odd:
        chart, line = chart_with_points()
        for entry in list(chart._lists.values()):
            for i in range(3):
                _attempt(lambda: entry.__setitem__(i, value))
        for step in (lambda: chart.AddXY(line, 20, 1), chart.ui._to_dict, chart._refresh):
            _attempt(step)


CHART_SEQUENCE_WALKS = (
    [_chart_sequence_case(field, label) for field in ('X', 'Y', 'ExplodeIndexes', 'PieColors') for label in SEQUENCE_LABELS]
    + [_chart_series_list_case(label) for label in SEQUENCE_LABELS] + [_chart_values_clear_the_lists,
                                                                         _chart_figure_lists_changed,
                                                                         _chart_records_replaced])
WALKS['TChart'] = WALKS.get('TChart', []) + CHART_SEQUENCE_WALKS


# ---- list box and string list: sequences that lie about themselves ------------------------------
# Each walk of a sequence that the application hands the list box or its strings (the strings'
# list, what `Strings` gives, the kept rows) must take its length from the very sequence it
# indexes: every kind of hostile_sequences() is put there (the lists where only a list fits).

def _attempt(fn) -> None:
    """One step of a walk: any Python error but SystemError is allowed."""
    try:
        fn()
    except SystemError:
        raise
    except Exception:  # pylint: disable=broad-except
        pass


def _listbox_steps(box) -> None:
    for step in (lambda: box.Items.Add('added'), lambda: box.Items.Delete(0), lambda: box.Count,
                 lambda: setattr(box, 'ItemIndex', 1), lambda: box._on_item_click(2), box._refresh_items,
                 lambda: list(box.Items), lambda: box.Items[0], lambda: 'x' in box.Items,
                 lambda: setattr(box, 'FontSize', 20), lambda: box.Items.Clear(), lambda: box.Items.Add('last')):
        _attempt(step)


def _listbox_lying_strings_list(form) -> None:
    for lying in hostile_sequences(['<i>'] * 100, bases=(list,)).values():
        box = mirk.TListBox(form)
        box.Items.Add('a')
        box.Items._items = lying
        _listbox_steps(box)


def _listbox_lying_strings_property(form) -> None:
    for label in SEQUENCE_LABELS:
        class Lying(mirk.TStrings):
            @property
            def Strings(self, label=label):
                return hostile_sequences(['<i>'] * 100)[label]
        box = mirk.TListBox(form)
        box.Items.Add('a')
        box.Items = Lying(box, box._refresh_items)
        _listbox_steps(box)


def _listbox_lying_kept_rows(form) -> None:
    for label in LIST_LABELS:
        box = mirk.TListBox(form)
        for i in range(3):
            box.Items.Add(f'row {i}')
        box._rows = hostile_sequences(box._rows, bases=(list,))[label]
        _listbox_steps(box)
        box = mirk.TListBox(form)
        for i in range(3):
            box.Items.Add(f'row {i}')
        box._rows = hostile_sequences([5, ('a',), None], bases=(list,))[label]
        _listbox_steps(box)


def _listbox_rows_written_while_built(form) -> None:
    box = mirk.TListBox(form)
    for i in range(3):
        box.Items.Add(f'row {i}')
    writes = [lambda: box._rows.append(5), lambda: box._rows.insert(0, (1,)), lambda: box._rows.clear(),
              lambda: setattr(box, '_rows', hostile_sequences([7])['list ShorterIter']), lambda: box.Items.Strings.clear(),
              lambda: box.Items.Add('inner'), lambda: box.list_container.clear(),
              lambda: setattr(box.Items, '_items', hostile_sequences(['q'])['list LongerIter'])]
    original = ui.label

    def label(*args, **kwargs):
        if writes:
            _attempt(writes.pop())
        return original(*args, **kwargs)
    ui.label = label
    try:
        for _ in range(12):
            _attempt(lambda: box.Items.Add('more'))
            _attempt(lambda: setattr(box, 'ItemIndex', 0))
    finally:
        ui.label = original


def _strings_lying_list(form) -> None:  # pylint: disable=unused-argument
    for lying in hostile_sequences(['<i>'] * 100, bases=(list,)).values():
        strings = mirk.TStrings(None, None)
        strings._items = lying
        for step in (lambda: strings.Add('a'), lambda: strings.Delete(0), lambda: strings[5], lambda: len(strings),
                     lambda: list(strings), lambda: 'x' in strings, strings.Clear):
            _attempt(step)


for _name, _cases in {
    'TListBox': [_listbox_lying_strings_list, _listbox_lying_strings_property, _listbox_lying_kept_rows,
                 _listbox_rows_written_while_built],
    'TStrings': [_strings_lying_list],
}.items():
    WALKS.setdefault(_name, []).extend(_cases)


EVENT_KEYS = ('x', 'y', 'button', 'shiftKey', 'altKey', 'ctrlKey', 'metaKey', 'key', 'code', 'value', 'w', 'h')


def find_class(name: str) -> type:
    outer, _, inner = name.partition('.')
    for module in MODULES:
        cls = vars(module).get(outer)
        if isinstance(cls, type) and cls.__module__ == module.__name__:
            return getattr(cls, inner) if inner else cls
    raise LookupError(name)


def public_classes() -> list[str]:
    names = []
    for module in MODULES:
        for name, cls in vars(module).items():
            if isinstance(cls, type) and cls.__module__ == module.__name__ and not issubclass(cls, enum.Enum):
                names.append(name)
                names += [f'{name}.{k}' for k, v in vars(cls).items() if isinstance(v, type)]
    return names


class Fuzz:
    def __init__(self, form) -> None:
        self.form = form
        self.count = 0
        self.failures: list[str] = []
        self.case = ''

    def begin(self, case: str) -> None:
        self.case = case
        self.count += 1
        print('CASE', case, flush=True)

    def fail(self, what: str) -> None:
        self.failures.append(f'{self.case}: {what}')
        print('FAIL', self.failures[-1], flush=True)

    def call(self, case: str, fn) -> None:
        """One hostile call: any outcome but SystemError is allowed."""
        self.begin(case)
        try:
            fn()
        except SystemError as e:
            self.fail(f'SystemError {e}')
        except Exception:  # pylint: disable=broad-except
            pass

    def normal(self, what: str, fn) -> None:
        """A normal call after the hostile ones: it must work."""
        try:
            fn()
        except Exception as e:  # pylint: disable=broad-except
            self.fail(f'{what} failed afterwards: {type(e).__name__}: {e}')

    # ---- instances ------------------------------------------------------------------------------

    def make(self, name: str):
        """A fresh instance of the class under test, made in the normal way."""
        form = self.form
        made = {
            'TMouseEventArgs': lambda: mirk.TMouseEventArgs(SimpleNamespace(args={})),
            'TKeyEventArgs': lambda: mirk.TKeyEventArgs(SimpleNamespace(args={})),
            'TForm': mirk.TForm,
            'TTimer': mirk.TTimer,
            'TStrings': lambda: mirk.TStrings(None, None),
            'TTabSheet': lambda: mirk.TTabSheet(mirk.TPageControl(form)),
            'TPageControl.TabsProxy': lambda: mirk.TPageControl(form).Tabs,
            'TChartSeries': lambda: plot.TChart(form).AddLineSeries('s'),
            'TBanner.TMediaManager': lambda: slide.TBanner(form).Medias,
        }.get(name)
        return made() if made else find_class(name)(form)

    def works(self, name: str, obj) -> None:
        """The normal call every instance must still take."""
        if isinstance(obj, mirk.TComponent):
            def restyle():
                obj.Left = 5
                assert obj.Left == 5
            self.normal('Left = 5', restyle)
        elif isinstance(obj, mirk.TStrings):
            self.normal('Add', lambda: obj.Add('normal'))
        elif name == 'TBanner.TMediaManager':
            self.normal('Add', lambda: obj.Add('normal.png'))
        elif isinstance(obj, mirk.TTimer):
            self.normal('Interval = 1.0', lambda: setattr(obj, 'Interval', 1.0))
        elif isinstance(obj, mirk.TForm):
            self.normal('Caption', lambda: setattr(obj, 'Caption', 'normal'))

    # ---- the cases ------------------------------------------------------------------------------

    def constructor(self, name: str) -> None:
        cls = find_class(name)
        try:
            params = list(inspect.signature(cls).parameters)
        except (TypeError, ValueError):
            params = []
        for i, param in enumerate(params):
            for label, value in HOSTILE.items():
                def build(i=i, value=value):
                    args = [self.form] if params[0] == 'parent' else []
                    kwargs = {param: value}
                    if i == 0:
                        args = []
                    return cls(*args, **kwargs)
                self.call(f'{name}({param}={label})', build)

    def properties(self, name: str, obj) -> None:
        cls = type(obj)
        for prop in sorted(dir(cls)):
            attr = getattr(cls, prop, None)
            if prop.startswith('_') or not isinstance(attr, property) or attr.fset is None:
                continue
            try:
                original = getattr(obj, prop)
            except Exception:  # pylint: disable=broad-except
                continue
            for label, value in HOSTILE.items():
                self.call(f'{name}.{prop} = {label}', lambda prop=prop, value=value: setattr(obj, prop, value))
                self.normal(f'{prop} = its first value', lambda prop=prop: setattr(obj, prop, original))
                self.works(name, obj)

    def methods(self, name: str, obj) -> None:
        cls = type(obj)
        for meth in sorted(dir(cls)):
            if meth.startswith('_') or isinstance(getattr(cls, meth, None), (property, type)):
                continue
            fn = getattr(obj, meth)
            if not callable(fn):
                continue
            try:
                arity = len(inspect.signature(fn).parameters)
            except (TypeError, ValueError):
                arity = 1
            if arity == 0:
                self.call(f'{name}.{meth}()', fn)
                self.works(name, obj)
                continue
            for label, value in HOSTILE.items():
                self.call(f'{name}.{meth}({label}, ...)', lambda fn=fn, value=value, arity=arity: fn(*[value] * arity))
                self.works(name, obj)

    def listeners(self, name: str, obj) -> None:
        elements = []
        for value in vars(obj).values():
            if isinstance(value, ui.element):
                elements += [value, *value.descendants()]
        handlers = [k for k, v in vars(obj).items() if k.startswith('on') and (v is None or callable(v))]
        for el in dict.fromkeys(elements):
            for lid, listener in list(el._event_listeners.items()):  # pylint: disable=protected-access
                where = f'{name} {type(el).__name__} {listener.type!r} listener'
                for label, value in HOSTILE.items():
                    self.call(f'{where} args={label}',
                              lambda el=el, lid=lid, value=value: el._handle_event({'listener_id': lid, 'args': value}))  # pylint: disable=protected-access
                    self.call(f'{where} args={{keys: {label}}}',
                              lambda el=el, lid=lid, value=value: el._handle_event(  # pylint: disable=protected-access
                                  {'listener_id': lid, 'args': dict.fromkeys(EVENT_KEYS, value)}))
                for label, value in HOSTILE.items():
                    for handler in handlers:
                        try:
                            setattr(obj, handler, value)
                        except Exception:  # pylint: disable=broad-except  # refused: planted past the check
                            vars(obj)[handler] = value
                    self.call(f'{where} with every handler = {label}',
                              lambda el=el, lid=lid: el._handle_event({'listener_id': lid, 'args': {}}))  # pylint: disable=protected-access
                for handler in handlers:
                    setattr(obj, handler, None)
                self.works(name, obj)
            if hasattr(el, 'set_value'):
                for label, value in HOSTILE.items():
                    self.call(f'{name} {type(el).__name__}.value = {label}', lambda el=el, value=value: el.set_value(value))
                self.works(name, obj)

    def reports(self, name: str, obj) -> None:
        """The page's reports of the mouse and key events of a component that binds them (the
        listener of the page's relay), hostile in every part, with every handler hostile too."""
        el = vars(obj).get('ui')
        if vars(obj).get('_event_bindings') is None or not isinstance(el, ui.element):
            return
        obj.onMouseMove = lambda *args: None  # heard: the page has its relay
        relay = next(child for child in el.client.layout.default_slot.children if child.props.get('data-lumvane-relay'))
        (lid,) = relay._event_listeners  # pylint: disable=protected-access
        handlers = ('onMouseMove', 'onMouseKeyDown', 'onMouseKeyUp', 'onKeyDown', 'onKeyUp')

        def send(args) -> None:
            relay._handle_event({'listener_id': lid, 'args': args})  # pylint: disable=protected-access
        for label, value in HOSTILE.items():
            for handler in handlers:
                try:
                    setattr(obj, handler, value)
                except Exception:  # pylint: disable=broad-except  # refused: planted past the check
                    vars(obj)[handler] = value
            for part, args in {'report': value, 'event': [value, [el.id], {}], 'ids': ['mousedown', value, {}],
                               'id': ['keydown', [value], {}], 'fields': ['mouseup', [el.id], value],
                               'each field': ['mousemove', [el.id], dict.fromkeys(EVENT_KEYS, value)]}.items():
                self.call(f'{name} page report, {part} = {label}', lambda args=args: send(args))
        for handler in handlers:
            setattr(obj, handler, None)
        self.works(name, obj)

    def walks(self, name: str) -> None:
        for case in WALKS.get(name, []):
            self.call(f'{name}: {case.__name__.strip("_")}', lambda case=case: case(self.form))

    def run(self, name: str) -> None:
        self.walks(name)
        self.constructor(name)
        self.begin(f'{name}: normal construction')
        obj = self.make(name)
        self.works(name, obj)
        self.properties(name, obj)
        self.methods(name, obj)
        self.listeners(name, obj)
        self.reports(name, obj)


async def main(name: str) -> int:
    errors: list[BaseException] = []
    async with user_simulation() as user:
        core.app.on_exception(errors.append)
        made = {}

        @ui.page('/')
        def index() -> None:
            made['form'] = mirk.TForm()

        await user.open('/')
        fuzz = Fuzz(made['form'])
        with made['form'].ui:
            fuzz.run(name)
        await asyncio.sleep(0.05)  # let tasks started by handlers run
        for e in errors:
            if isinstance(e, SystemError):
                fuzz.failures.append(f'SystemError in an event handler: {e}')
        for t in asyncio.all_tasks():
            if t is not asyncio.current_task():
                t.cancel()
    print('DONE', fuzz.count, flush=True)
    return 1 if fuzz.failures else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['--list']:
        print('\n'.join(public_classes()))
        sys.exit(0)
    sys.exit(asyncio.run(main(sys.argv[1])))
