"""Calls that do not fit a constructor, method or property setter fail with the interpreter's kind
of TypeError, naming what was called and the parameters it takes."""
from __future__ import annotations

import inspect

import pytest

from lumvane.Lumvanemirk import (TButton, TComponent, TForm, TGridLayout, TPageControl, TStrings, TTabSheet,
                                 TTimer)
from lumvane.Lumvaneplot import TChart, TChartSeries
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
    with pytest.raises(TypeError, match="^'<' not supported"):
        TComponent().WidthR = 'wide'


def test_signatures_and_docstrings_are_unchanged():
    assert str(inspect.signature(TButton)) == "(parent=None, caption='Button', onClick=None)"
    assert str(inspect.signature(TStrings.Add)) == '(self, text)'
    assert str(inspect.signature(STRINGS.Add)) == '(text)'
    assert str(inspect.signature(TTimer.Enabled.fset)) == '(self, value)'
    assert TBanner.TMediaManager.Add.__doc__ == '新增媒體 (支援圖片與影片)'
    assert TBanner.TMediaManager.Count.__doc__ == '回傳目前媒體總數'
    assert TButton.__init__.__name__ == '__init__'
