"""Calls that do not fit a constructor, method or property setter fail with the interpreter's kind
of TypeError, naming what was called and the parameters it takes; a documented parameter or
setting given a value of the wrong kind fails where it is given (a series setting at the chart's
redraw) with an error naming the class, the parameter or setting and what it takes."""
from __future__ import annotations

import functools
import inspect
import math
import pathlib

import pytest

import lumvane.Lumvanemirk as mirk
import lumvane.Lumvaneplot as plot
import lumvane.Lumvaneslide as slide
from lumvane.Lumvanemirk import (TButton, TComboBox, TComponent, TEdit, TForm, TGridLayout, THLayout, TImage, TLabel,
                                 TListBox, TMediaPlayer, TPageControl, TPanel, TProgressBar, TSlideBar, TStringGrid,
                                 TStrings, TTabSheet, TTimer)
from lumvane.Lumvaneplot import TChart, TChartLineStyle, TChartSeries
from lumvane.Lumvaneslide import TBanner

BUTTON = "expected TButton(parent=None, caption='Button', onClick=None)"
TIMER = 'expected TTimer(interval=1.0)'
STRINGS = TStrings(None, None)

MISUSES = [
    (lambda: TButton(None, captoin='x'),
     f"TButton.__init__() got an unexpected keyword argument 'captoin' (did you mean 'caption'?); {BUTTON}"),
    (lambda: TButton(Caption='x'),
     f"TButton.__init__() got an unexpected keyword argument 'Caption' (did you mean 'caption'?); {BUTTON}"),
    (lambda: TButton(None, parent=None),
     f"TButton.__init__() got multiple values for argument 'parent'; {BUTTON}"),
    (lambda: TButton(None, 'a', None, 4),
     f'TButton.__init__() takes at most 3 positional arguments but 4 were given; {BUTTON}'),
    (lambda: TButton(None, colour='red'),
     f"TButton.__init__() got an unexpected keyword argument 'colour'; {BUTTON}"),
    (lambda: TTimer(1, 2), f'TTimer.__init__() takes at most 1 positional argument but 2 were given; {TIMER}'),
    (lambda: TForm(titel='x'),
     "TForm.__init__() got an unexpected keyword argument 'titel' (did you mean 'title'?); "
     "expected TForm(url='/', title='MIRK Form', kiosk=False, favicon=None)"),
    (lambda: TStrings(),
     "TStrings.__init__() missing 2 required arguments: 'owner' and 'on_change_callback'; "
     'expected TStrings(owner, on_change_callback)'),
    (lambda: TStrings(None, on_change=None),
     "TStrings.__init__() got an unexpected keyword argument 'on_change'; expected TStrings(owner, on_change_callback)"),
    (lambda: STRINGS.Add(), "TStrings.Add() missing 1 required argument: 'text'; expected TStrings.Add(text)"),
    (lambda: STRINGS.Add('a', 'b'),
     'TStrings.Add() takes 1 positional argument but 2 were given; expected TStrings.Add(text)'),
    (lambda: STRINGS.Add(Text='a'),
     "TStrings.Add() got an unexpected keyword argument 'Text' (did you mean 'text'?); expected TStrings.Add(text)"),
    (lambda: TStrings.Add(), "TStrings.Add() missing 1 required positional argument: 'self'; expected TStrings.Add(text)"),
    (lambda: STRINGS.Clear(True), 'TStrings.Clear() takes no arguments but 1 was given; expected TStrings.Clear()'),
    (lambda: TTimer().start(1), 'TTimer.start() takes no arguments but 1 was given; expected TTimer.start()'),
    (lambda: TGridLayout.Grid(None, 1),
     "TGridLayout.Grid() missing 1 required argument: 'col'; expected TGridLayout.Grid(row, col)"),
    (lambda: TPageControl.NewTabSheet(None, captoin='x'),
     "TPageControl.NewTabSheet() got an unexpected keyword argument 'captoin' (did you mean 'caption'?); "
     "expected TPageControl.NewTabSheet(caption='New Page')"),
    (lambda: TTabSheet.SetFont(None, 'Arial', 12, 'red', 'bold'),
     'TTabSheet.SetFont() takes at most 3 positional arguments but 4 were given; '
     'expected TTabSheet.SetFont(name=None, size=None, color=None)'),
    (lambda: TPageControl.TabsProxy(),
     "TPageControl.TabsProxy.__init__() missing 1 required argument: 'owner'; expected TPageControl.TabsProxy(owner)"),
    # property setters and getters called directly
    (lambda: TTimer.Enabled.fset(TTimer()),
     "TTimer.Enabled setter missing 1 required argument: 'value'; expected TTimer.Enabled = value"),
    (lambda: TComponent.Left.fset(TComponent(), 1, 2),
     'TComponent.Left setter takes 1 positional argument but 2 were given; expected TComponent.Left = value'),
    (lambda: TComponent.Enabled.fset(TComponent(), value=True),
     "TComponent.Enabled setter got an unexpected keyword argument 'value'; expected TComponent.Enabled = v"),
    (lambda: TComponent.ClassName.fget(TComponent(), 1),
     'TComponent.ClassName getter takes no arguments but 1 was given; expected reading TComponent.ClassName'),
    # the chart and carousel modules
    (lambda: TChart(None, titel='x'),
     "TChart.__init__() got an unexpected keyword argument 'titel' (did you mean 'title'?); "
     "expected TChart(parent=None, title='Chart')"),
    (lambda: TStrings(None, None, None),
     'TStrings.__init__() takes 2 positional arguments but 3 were given; expected TStrings(owner, on_change_callback)'),
    (lambda: TChart.AddXY(None, None, 1),
     "TChart.AddXY() missing 1 required argument: 'y'; expected TChart.AddXY(series, x, y)"),
    (lambda: TChartSeries(nme='a'),
     "TChartSeries.__init__() got an unexpected keyword argument 'nme' (did you mean 'name'?); "
     "expected TChartSeries(name='Series', series_type=<TChartSeriesType.Line: 'line'>, owner=None)"),
    (lambda: TBanner(None, None),
     'TBanner.__init__() takes at most 1 positional argument but 2 were given; expected TBanner(parent=None)'),
    (lambda: TBanner.TMediaManager(None).Add(),
     "TBanner.TMediaManager.Add() missing 1 required argument: 'url'; expected TBanner.TMediaManager.Add(url)"),
    (lambda: TBanner.Goto(None, idx=1),
     "TBanner.Goto() got an unexpected keyword argument 'idx' (did you mean 'index'?); expected TBanner.Goto(index)"),
]


@pytest.mark.parametrize(('call', 'message'), MISUSES, ids=[m.split('(')[0] for _, m in MISUSES])
def test_misuse_names_what_was_called(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message


def test_type_errors_raised_inside_a_call_are_left_alone():
    def callback():
        raise TypeError('raised by the callback')
    strings = TStrings(None, callback)
    with pytest.raises(TypeError, match='^raised by the callback$'):
        strings.Add('a')

    class NoText:
        def __str__(self):
            raise TypeError('raised by __str__')
    with pytest.raises(TypeError, match='^raised by __str__$'):
        strings.Add(NoText())


def test_signatures_and_docstrings_are_unchanged():
    assert str(inspect.signature(TButton)) == "(parent=None, caption='Button', onClick=None)"
    assert str(inspect.signature(TStrings.Add)) == '(self, text)'
    assert str(inspect.signature(STRINGS.Add)) == '(text)'
    assert str(inspect.signature(TTimer.Enabled.fset)) == '(self, value)'
    assert TBanner.TMediaManager.Add.__doc__ == '新增媒體 (支援圖片與影片)'
    assert TBanner.TMediaManager.Count.__doc__ == '回傳目前媒體總數'
    assert TButton.__init__.__name__ == '__init__'


class Handlers:
    """An application form's handlers, as bound methods."""

    def TwoArgs(self, Sender, Args):
        pass


# (what to build on the form, the misuse, the error and its message)
SERIES = "TChartSeries.{} of the series 'S' must be {}, not {}"
VALUE_MISUSES = [
    # constructors: the parameter, before anything is built
    (None, lambda f, _: TComboBox(f, 'abc'), TypeError,
     "TComboBox.__init__() argument 'items' must be a list of option values or None, not 'abc'"),
    (None, lambda f, _: TStringGrid(f, [{'name': 'A'}]), TypeError,
     "TStringGrid.__init__() argument 'columns' must be a list of column names (texts) or None, not a list holding a dict"),
    (None, lambda f, _: TStringGrid(f, 'Name'), TypeError,
     "TStringGrid.__init__() argument 'columns' must be a list of column names (texts) or None, not 'Name'"),
    (None, lambda f, _: TLabel('Hello'), TypeError,
     "TLabel.__init__() argument 'parent' must be a component, a form, a grid cell (TGridLayout.Grid(row, col)) or None, not 'Hello'"),
    (None, lambda f, _: TComboBox(['a', 'b']), TypeError,
     "TComboBox.__init__() argument 'parent' must be a component, a form, a grid cell (TGridLayout.Grid(row, col)) or None, not a list"),
    (None, lambda f, _: TButton(f, 'OK', 'ButtonClick'), TypeError,
     "TButton.__init__() argument 'onClick' must be a function (a handler) or None, not 'ButtonClick'"),
    (None, lambda f, _: TLabel(f, 'x', 5), TypeError,
     "TLabel.__init__() argument 'onClick' must be a function (a handler) or None, not 5"),
    (None, lambda f, _: TTimer('1s'), TypeError,
     "TTimer.__init__() argument 'interval' must be a positive finite number of seconds, not '1s'"),
    (None, lambda f, _: TStrings(None, 'refresh'), TypeError,
     "TStrings.__init__() argument 'on_change_callback' must be a function without arguments or None, not 'refresh'"),
    (None, lambda f, _: TChartSeries(owner='chart'), TypeError,
     "TChartSeries.__init__() argument 'owner' must be a TChart or None, not 'chart'"),
    # methods
    (TChart, lambda f, c: c.AddXY(0, 'a', 1), TypeError,
     "TChart.AddXY() argument 'series' must be a TChartSeries (as the Add...Series methods return) or None, "
     "not 0; chart.Series(index) gives the series at an index"),
    (TChart, lambda f, c: c.AddXY('Sales', 'a', 1), TypeError,
     "TChart.AddXY() argument 'series' must be a TChartSeries (as the Add...Series methods return) or None, not 'Sales'"),
    (TChart, lambda f, c: setattr(c.AddLineSeries('S'), 'X', (1, 2)) or c.AddXY(c.Series(0), 3, 4), TypeError,
     "TChartSeries.X of the series 'S' must be a list, not a tuple"),
    (TImage, lambda f, i: i.LoadImage(7), TypeError,
     "TImage.LoadImage() argument 'src' must be a text (an address or a file path), a path or None, not 7"),
    (None, lambda f, _: TImage(f, ['a.png']), TypeError,
     "TImage.__init__() argument 'src' must be a text (an address or a file path), a path or None, not a list"),
    (TChart, lambda f, c: c.Series('0'), TypeError, "TChart.Series() argument 'index' must be an integer, not '0'"),
    (TChart, lambda f, c: c.Clear('0'), TypeError, "TChart.Clear() argument 'index' must be an integer, not '0'"),
    (lambda f: TStringGrid(f, ['A']), lambda f, g: g.set_data([['Ann']]), TypeError,
     "TStringGrid.set_data() argument 'rows' must be a list of dicts keyed by column name, not a list holding a list"),
    (lambda f: TStrings(None, None), lambda f, s: s['0'], TypeError, "TStrings index must be an integer, not '0'"),
    (lambda f: TStrings(None, None), lambda f, s: s.Delete(None), TypeError,
     "TStrings.Delete() argument 'index' must be an integer, not None"),
    (TMediaPlayer, lambda f, m: m.LoadMedia(None), TypeError,
     "TMediaPlayer.LoadMedia() argument 'url' must be a text (an address), not None"),
    (TPageControl, lambda f, p: p.Tabs.Sheet('A'), TypeError,
     "TPageControl.TabsProxy.Sheet() argument 'index' must be an integer, not 'A'"),
    (TBanner, lambda f, b: b.Medias.Add(3), TypeError,
     "TBanner.TMediaManager.Add() argument 'url' must be a text (an address), not 3"),
    (TBanner, lambda f, b: b.Medias.Delete('0'), TypeError,
     "TBanner.TMediaManager.Delete() argument 'index' must be an integer, not '0'"),
    (TBanner, lambda f, b: b.Goto('1'), TypeError, "TBanner.Goto() argument 'index' must be an integer, not '1'"),
    # handlers that no argument list the event calls with fits
    (None, lambda f, _: TButton(f, 'OK', lambda a, b, c: None), TypeError,
     "TButton.__init__() argument 'onClick' must be a function (a handler) called as handler(Sender) or handler(), "
     "not a function with the parameters (a, b, c)"),
    (mirk.TCheckBox, lambda f, c: setattr(c, 'onChange', lambda Sender: None), TypeError,
     'TCheckBox.onChange must be a function (a handler) called as handler(), not a function with the parameters '
     '(Sender)'),
    (TButton, lambda f, b: setattr(b, 'onKeyDown', lambda Sender, Args, *, Key: None), TypeError,
     'TButton.onKeyDown must be a function (a handler) called as handler(Sender, Args), handler(Sender) or handler(), '
     'not a function with the parameters (Sender, Args, *, Key)'),
    (lambda f: TTimer(), lambda f, t: setattr(t, 'onTimer', Handlers().TwoArgs), TypeError,
     'TTimer.onTimer must be a function (a handler) called as handler(Sender) or handler(), not a method with the '
     'parameters (Sender, Args)'),
    (TBanner, lambda f, b: setattr(b, 'onMediaChange', functools.partial(lambda Sender: None, 1)), TypeError,
     'TBanner.onMediaChange must be a function (a handler) called as handler(Sender, Index) or handler(Index), '
     'not a partial with the parameters ()'),
    # properties
    (TComboBox, lambda f, c: setattr(c, 'ItemIndex', 'a'), TypeError, "TComboBox.ItemIndex must be an integer, not 'a'"),
    (TListBox, lambda f, b: setattr(b, 'ItemIndex', None), TypeError, "TListBox.ItemIndex must be an integer, not None"),
    (TListBox, lambda f, b: setattr(b, 'ItemHeight', '30px'), TypeError,
     "TListBox.ItemHeight must be a number of pixels, not '30px'"),
    (TPageControl, lambda f, p: setattr(p, 'ActivePageIndex', 'General'), TypeError,
     "TPageControl.ActivePageIndex must be an integer, not 'General'"),
    (TLabel, lambda f, c: setattr(c, 'WidthR', '50%'), TypeError,
     "TLabel.WidthR must be a number (percent of the parent's size) or None, not '50%'"),
    (TPanel, lambda f, p: setattr(p, 'Opacity', '50%'), TypeError,
     "TPanel.Opacity must be a number (percent: 100 opaque, 0 invisible), not '50%'"),
    (TProgressBar, lambda f, b: setattr(b, 'Position', '50'), TypeError, "TProgressBar.Position must be a number, not '50'"),
    (TMediaPlayer, lambda f, m: setattr(m, 'Volume', 'loud'), TypeError,
     "TMediaPlayer.Volume must be a number from 0 to 100, not 'loud'"),
    (TGridLayout, lambda f, g: setattr(g, 'Cols', 'two'), ValueError,
     "TGridLayout.Cols must be a whole number (or its digits as text), not 'two'"),
    (TGridLayout, lambda f, g: setattr(g, 'Rows', None), TypeError,
     "TGridLayout.Rows must be a whole number (or its digits as text), not None"),
    (lambda f: TTimer(), lambda f, t: setattr(t, 'Interval', None), TypeError,
     "TTimer.Interval must be a positive finite number of seconds, not None"),
    (TChart, lambda f, c: setattr(c, 'AxisX_Position', 'left'), TypeError,
     "TChart.AxisX_Position must be a number (percent of the plotting area), not 'left'"),
    # sizes and positions: numbers, texts and None only; finite, and no size below 0
    (TLabel, lambda f, c: setattr(c, 'Width', [200]), TypeError, "TLabel.Width must be a size (a number of pixels, a text such as '50%' or '12em') or None, not a list"),
    (TLabel, lambda f, c: setattr(c, 'Left', {'x': 1}), TypeError, "TLabel.Left must be a position (a number of pixels or a CSS text) or None, not a dict"),
    (TGridLayout, lambda f, g: setattr(g, 'Height', object()), TypeError,
     "TGridLayout.Height must be a size (a number of pixels, a text such as '50%' or '12em') or None, not an object"),
    (TImage, lambda f, i: setattr(i, 'Top', True), TypeError, "TImage.Top must be a position (a number of pixels or a CSS text) or None, not True"),
    (TPanel, lambda f, p: setattr(p, 'Width', -50), ValueError, "TPanel.Width must be a size of 0 or more, not -50"),
    (THLayout, lambda f, h: setattr(h, 'Width', '-5px'), ValueError,
     "THLayout.Width must be a size of 0 or more, not '-5px'"),
    (TLabel, lambda f, c: setattr(c, 'Height', math.nan), ValueError, "TLabel.Height must be a finite number, not nan"),
    (TLabel, lambda f, c: setattr(c, 'Left', -math.inf), ValueError, "TLabel.Left must be a finite number, not -inf"),
    (None, lambda f, _: TPanel(f, width=[1]), TypeError, "TPanel.__init__() width must be a size (a number of pixels, a text such as '50%' or '12em') or None, not a list"),
    (None, lambda f, _: TImage(f, height=-1), ValueError,
     "TImage.__init__() height must be a size of 0 or more, not -1"),
    # handlers: a callable or None, at the assignment
    (TEdit, lambda f, e: setattr(e, 'onChange', 'EditChanged'), TypeError,
     "TEdit.onChange must be a function (a handler) or None, not 'EditChanged'"),
    (TButton, lambda f, b: setattr(b, 'onMouseMove', 3), TypeError,
     "TButton.onMouseMove must be a function (a handler) or None, not 3"),
    (lambda f: TTimer(), lambda f, t: setattr(t, 'onTimer', ['tick']), TypeError,
     "TTimer.onTimer must be a function (a handler) or None, not a list"),
    # intervals: positive finite numbers of seconds
    (None, lambda f, _: TTimer(0), ValueError, "TTimer.__init__() argument 'interval' must be a positive finite number of seconds, not 0"),
    (lambda f: TTimer(), lambda f, t: setattr(t, 'Interval', -1), ValueError, "TTimer.Interval must be a positive finite number of seconds, not -1"),
    (lambda f: TTimer(), lambda f, t: setattr(t, 'Interval', math.inf), ValueError,
     "TTimer.Interval must be a positive finite number of seconds, not inf"),
    (TBanner, lambda f, b: setattr(b, 'Interval', 0), ValueError, "TBanner.Interval must be a positive finite number of seconds, not 0"),
    (TBanner, lambda f, b: setattr(b, 'Interval', '3'), TypeError, "TBanner.Interval must be a positive finite number of seconds, not '3'"),
    # integer positions take no float
    (TListBox, lambda f, b: setattr(b, 'ItemIndex', 1.5), TypeError, "TListBox.ItemIndex must be an integer, not 1.5"),
    (TListBox, lambda f, b: setattr(b, 'ItemIndex', 0.0), TypeError, "TListBox.ItemIndex must be an integer, not 0.0"),
    (TBanner, lambda f, b: b.Goto(1.5), TypeError, "TBanner.Goto() argument 'index' must be an integer, not 1.5"),
    (TListBox, lambda f, b: b.Items['0'], TypeError, "TStrings index must be an integer, not '0'"),
    # grid counts: 1 to 100
    (TGridLayout, lambda f, g: setattr(g, 'Cols', -2), ValueError, "TGridLayout.Cols must be from 1 to 100, not -2"),
    (TGridLayout, lambda f, g: setattr(g, 'Rows', 100000), ValueError,
     "TGridLayout.Rows must be from 1 to 100, not 100000"),
    # slide bar values are numbers
    (TSlideBar, lambda f, s: setattr(s, 'Min', '0'), TypeError, "TSlideBar.Min must be a number, not '0'"),
    (TSlideBar, lambda f, s: setattr(s, 'Position', None), TypeError, "TSlideBar.Position must be a number, not None"),
    (TPageControl, lambda f, p: setattr(p.NewTabSheet('A'), 'Caption', math.nan), ValueError,
     "TTabSheet.Caption must be equal to itself, not nan"),
    # series settings stay assignable: the redraw names them
    (TChart, lambda f, c: setattr(c.AddLineSeries('S'), 'LineStyle', 'dash') or c.AddXY(c.Series(0), 1, 2), TypeError,
     SERIES.format('LineStyle', 'a TChartLineStyle member (such as TChartLineStyle.Dash)', "'dash'")),
    (TChart, lambda f, c: setattr(c.AddBarSeries('S'), 'BarFillStyle', TChartLineStyle.Dash) or c.Clear(), TypeError,
     SERIES.format('BarFillStyle', 'a TBarFillStyle member (such as TBarFillStyle.Slash)', 'a TChartLineStyle')),
    (TChart, lambda f, c: setattr(c.AddBarSeries('S'), 'BarShapeStyle', 'ellipse') or c.Clear(), TypeError,
     SERIES.format('BarShapeStyle', 'a TBarShapeStyle member (such as TBarShapeStyle.Ellipse)', "'ellipse'")),
    (TChart, lambda f, c: setattr(c.AddPieSeries('S'), 'ExplodeIndex', None) or c.Clear(), TypeError,
     SERIES.format('ExplodeIndex', 'an integer (-1 for none)', 'None')),
    (TChart, lambda f, c: setattr(c.AddPieSeries('S'), 'ExplodeIndexes', 2) or c.Clear(), TypeError,
     SERIES.format('ExplodeIndexes', 'a list of integers', '2')),
    (TChart, lambda f, c: setattr(c.AddPieSeries('S'), 'ExplodeIndexes', ['1']) or c.Clear(), TypeError,
     SERIES.format('ExplodeIndexes', 'a list of integers', "a list holding '1'")),
]


@pytest.mark.parametrize(('build', 'misuse', 'error', 'message'), VALUE_MISUSES,
                         ids=[m.split(' must')[0] for *_, m in VALUE_MISUSES])
async def test_a_value_of_the_wrong_kind_is_named(page, build, misuse, error, message):
    def make(form):
        target = build(form) if build else None
        with pytest.raises(error) as info:
            misuse(form, target)
        return form, target, str(info.value)
    form, target, said = await page(make)
    assert said == message
    assert form.children == ([target] if isinstance(target, TComponent) else [])  # nothing added


async def test_a_refused_value_changes_nothing(page):
    def make(form):
        combo = TComboBox(form, ['a', 'b'])
        chart = TChart(form)
        series = chart.AddLineSeries('S')
        chart.AddXY(series, 1, 2)
        before = chart.ui.figure
        series.LineStyle = 'dash'  # assignable as before
        with pytest.raises(TypeError):
            chart.AddXY(series, 2, 3)  # the point is added, the redraw refuses the setting
        figure_kept = chart.ui.figure is before
        series.LineStyle = TChartLineStyle.Dash
        chart.AddXY(series, 3, 4)
        with pytest.raises(TypeError):
            TComboBox(form, 'abc')
        with pytest.raises(TypeError):
            combo.ItemIndex = '1'
        return form, combo, chart, series, figure_kept
    form, combo, chart, series, figure_kept = await page(make)
    assert form.children == [combo, chart] and combo.ItemIndex == -1
    assert figure_kept and series.X == [1, 2, 3]
    assert chart.ui.figure['data'][0]['line']['dash'] == 'dash'


@pytest.mark.parametrize('use', [
    lambda f: TComboBox(f, {'a': 'A'}),  # a mapping of values to labels, as the select element takes
    lambda f: TStringGrid(f, ('Name', 'Age')),
    lambda f: TStringGrid(f, ['Name', 2024]),
    lambda f: TListBox(f).__setattr__('ItemIndex', True),  # as an index of a list takes it
    lambda f: TButton(f, 'OK', None),
    lambda f: TTimer(0.5).__setattr__('Interval', 2),
    lambda f: TLabel({}),  # no parent element: NiceGUI's current place
    lambda f: TImage(f, 'pic.png').__setattr__('WidthR', 50.5),
    lambda f: TImage(f, pathlib.Path(__file__)).LoadImage(None),  # a path object: NiceGUI serves the file
    lambda f: TLabel(f).__setattr__('Width', ' 120 '),
    lambda f: TPanel(f, width=0, height='calc(100% - 4px)').__setattr__('Left', -20),
    lambda f: TLabel(f).__setattr__('Top', '-1em'),  # a position may be negative
    lambda f: TTimer(0.05).__setattr__('Interval', 10 ** 6),
    lambda f: TSlideBar(f).__setattr__('Max', 12.5),
    lambda f: TGridLayout(f).__setattr__('Cols', '100'),
])
async def test_values_that_work_keep_working(page, use):
    await page(use)


def components_of_every_class(form) -> list:
    """One instance of every class of the three modules that has an event."""
    made = []
    for module in (mirk, plot, slide):
        for cls in vars(module).values():
            if not isinstance(cls, type) or cls.__module__ != module.__name__ or cls is mirk.TMIRKLayoutBase:
                continue
            if any(name.startswith('on') and isinstance(getattr(cls, name, None), property) for name in dir(cls)):
                made.append(TPageControl(form).NewTabSheet('A') if cls is TTabSheet else
                            cls() if cls in (TTimer, TComponent) else cls(form))
    return made


class CallableObject:
    def __call__(self, *args):
        pass


def bound(*args):
    pass


async def test_every_event_of_every_class_takes_a_callable_or_none(page):
    made = await page(components_of_every_class)
    assert len(made) >= 20
    events = 0
    for component in made:
        cls = type(component).__name__
        for name in dir(type(component)):
            if not (name.startswith('on') and isinstance(getattr(type(component), name), property)):
                continue
            events += 1
            kept = lambda *args: None  # noqa: E731
            setattr(component, name, kept)
            for wrong in ('Handler', 1, [print]):
                with pytest.raises(TypeError) as info:
                    setattr(component, name, wrong)
                assert str(info.value).startswith(f'{cls}.{name} must be a function (a handler) or None, not ')
                assert getattr(component, name) is kept and vars(component)[name] is kept  # nothing changed
            # callables of every kind, each taking every argument list an event calls with
            for handler in (bound, component.__init__, lambda *args: None, functools.partial(bound, 1),
                            CallableObject(), print, None):
                setattr(component, name, handler)
                assert getattr(component, name) is handler
    assert events >= 40


# The argument lists each event calls its handler with. The mouse and key events take theirs on
# every component; an event a class never calls (onClick of most components, a list box's
# onMouseDown and onMouseUp) takes any callable.
SENDER = 'handler(Sender) or handler()'
SENDER_ARGS = 'handler(Sender, Args), handler(Sender) or handler()'
EVENT_FORMS = {
    **dict.fromkeys(('onMouseMove', 'onMouseKeyDown', 'onMouseKeyUp', 'onKeyDown', 'onKeyUp'), SENDER_ARGS),
    ('TButton', 'onClick'): SENDER, ('TLabel', 'onClick'): SENDER, ('TRadioButton', 'onClick'): SENDER,
    ('TCheckBox', 'onClick'): 'handler()', ('TCheckBox', 'onChange'): 'handler()',
    ('TListBox', 'onClick'): 'handler()', ('TSlideBar', 'onChange'): 'handler()',
    ('TEdit', 'onChange'): 'handler(Sender)', ('TMemo', 'onChange'): SENDER, ('TComboBox', 'onChange'): SENDER,
    ('TDateComboBox', 'onChange'): SENDER, ('TTimeComboBox', 'onChange'): SENDER,
    ('TImage', 'onClick'): SENDER_ARGS, ('TImage', 'onLoadImage'): SENDER, ('TImage', 'onLoadImageFinish'): SENDER,
    ('TTimer', 'onTimer'): SENDER,
    ('TPageControl', 'onChange'): 'handler(Sender, Sheet, Index) or handler(Sender)',
    ('TBanner', 'onMediaChange'): 'handler(Sender, Index) or handler(Index)',
}


def four(a, b, c, d):
    pass


def keyword(*, key):
    pass


async def test_a_handler_that_no_form_of_the_event_fits_is_refused_where_it_is_assigned(page):
    made = await page(components_of_every_class)
    refused = taken = 0
    for component in made:
        cls = type(component).__name__
        for name in dir(type(component)):
            if not (name.startswith('on') and isinstance(getattr(type(component), name), property)):
                continue
            forms = EVENT_FORMS.get((cls, name), EVENT_FORMS.get(name))
            kept = lambda *args: None  # noqa: E731
            setattr(component, name, kept)
            for wrong, parameters in ((four, '(a, b, c, d)'), (keyword, '(*, key)')):
                if forms is None:  # never called: taken
                    setattr(component, name, wrong)
                    assert vars(component)[name] is wrong
                    taken += 1
                    setattr(component, name, kept)
                    continue
                with pytest.raises(TypeError) as info:
                    setattr(component, name, wrong)
                assert str(info.value) == (f'{cls}.{name} must be a function (a handler) called as {forms}, '
                                           f'not a function with the parameters {parameters}')
                assert getattr(component, name) is kept and vars(component)[name] is kept  # nothing changed
                refused += 1
    assert refused >= 2 * 60 and taken >= 2 * 10


def test_a_subclass_and_a_local_class_are_named_as_themselves():
    class Mine(TComponent):
        pass

    with pytest.raises(TypeError, match=r"^Mine\.onClick must be a function \(a handler\) or None, not 'x'$"):
        Mine().onClick = 'x'
    with pytest.raises(ValueError, match=r'^Mine\.Width must be a size of 0 or more, not -1$'):
        Mine().Width = -1
