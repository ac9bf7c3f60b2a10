"""Chart module: TChart and its series (with every public name of the core module)."""
import base64 as base64
import os as os
from enum import Enum as Enum
from typing import Any

from nicegui import ui as ui
from typing_extensions import TypeAlias

from .Lumvanemirk import *

_Parent: TypeAlias = TComponent | TForm | dict[str, Any] | None


class TChartLineStyle(Enum):
    """
    Dash style of a line series (`TChartSeries.LineStyle`).
    """
    Solid = 'solid'
    Dash = 'dash'
    Dot = 'dot'
    DashDot = 'dashdot'
    DashDotDot = 'longdashdot'

class TChartSeriesType(Enum):
    """
    The kind of a series (`TChartSeries.SeriesType`), chosen by the chart's `Add...Series`
    method.
    """
    Line = 'line'
    Bar = 'bar'
    Pie = 'pie'
    StackedBar = 'stackedbar'

class TBarFillStyle(Enum):
    """
    Fill of bars (`TChartSeries.BarFillStyle`).
    """
    Solid = 'solid'
    Hollow = 'none'
    Slash = '/'
    BackSlash = '\\'
    Cross = '+'
    XCross = 'x'
    Horizontal = '-'
    Vertical = '|'
    Dot = '.'

class TBarShapeStyle(Enum):
    """
    How the points of a `Bar` series are drawn (`TChartSeries.BarShapeStyle`).
    """
    Rectangle = 'rectangle'
    Ellipse = 'ellipse'
    Triangle = 'triangle'

class TChartSeries:
    """
    The data and look of one series of a chart. Get series from the chart's `AddLineSeries`,
    `AddBarSeries`, `AddPieSeries` and `AddStackedBarSeries` and add points with the chart's
    `AddXY`; a series constructed directly belongs to no chart. Settings are plain attributes
    that take effect at the chart's next redraw (the next `AddXY`, `Clear` or chart property
    assignment), except `ExplodeBiggest` and `PieHole`, which redraw at once. Assign them as
    attributes (`series.LineColor = 'red'`): the chart learns of a change from the assignment
    itself, so a value written into the series' `__dict__` directly (or through
    `object.__setattr__`) shows only once the chart builds its figure again (any setting
    assigned, `Clear`, a new series). A setting the redraw cannot use (a `LineStyle` of `'dash'`
    instead of `TChartLineStyle.Dash`, an `ExplodeIndex` that is no integer) makes that redraw
    raise `TypeError` naming the series and the setting.
    """
    Name: str
    SeriesType: TChartSeriesType
    X: list[Any]
    Y: list[Any]
    LineColor: str
    LineWidth: float
    LineStyle: TChartLineStyle
    BarColor: str
    BarWidth: float
    BarShapeColor: str
    BarShapeWidth: float
    BarFillStyle: TBarFillStyle
    BarShapeStyle: TBarShapeStyle
    PieShowLabel: bool
    PieShowPercent: bool
    PieTextColor: str
    PieBorderColor: str
    PieBorderWidth: float
    PieColors: list[str]
    ExplodeIndex: int
    ExplodeIndexes: list[int]
    ExplodeRadius: float
    def __init__(self, name: str = 'Series', series_type: TChartSeriesType = ..., owner: TChart | None = None) -> None: ...
    @property
    def ExplodeBiggest(self) -> bool: ...
    @ExplodeBiggest.setter
    def ExplodeBiggest(self, value: bool) -> None: ...
    @property
    def PieHole(self) -> float: ...
    @PieHole.setter
    def PieHole(self, value: float) -> None: ...

class TChart(TComponent):
    """
    A chart (drawn with Plotly in the browser) of line, bar, stacked bar and pie series. Every
    change redraws the whole chart; nothing is drawn (not even the title) until the first series
    is added or the first property assigned. Size it with `Width` and `Height` like any
    component. A chart is never wider than its parent: without a `Width` it is drawn 700 px wide
    (Plotly's own width for a plot without one) in the form, a layout or a tab sheet, and as
    wide as a panel it sits in; a narrower parent (the form in a phone's window) narrows it, and
    so does a parent narrower than its `Width`. On a tab sheet that is not shown it keeps every
    change, points included, and draws them when the sheet is shown. Every text (title, axis
    titles, series names, category and slice labels) is shown as the characters it holds:
    Plotly's markup (`<b>`, `<br>`, `<a href=...>`, entities) is not interpreted. In the figure
    the chart hands to its element (`ui.figure`) these texts carry `&`, `<` and `>` as the
    entities `&amp;`, `&lt;` and `&gt;`; the chart's and the series' own attributes keep the
    text as given.
    """
    def __init__(self, parent: _Parent = None, title: str = 'Chart') -> None: ...
    def AddLineSeries(self, name: str = 'Series') -> TChartSeries: ...
    def AddBarSeries(self, name: str = 'Series') -> TChartSeries: ...
    def AddPieSeries(self, name: str = 'Series') -> TChartSeries: ...
    def AddStackedBarSeries(self, name: str = 'Series') -> TChartSeries: ...
    def Series(self, index: int) -> TChartSeries | None: ...
    def AddXY(self, series: TChartSeries | None, x: Any, y: Any) -> None: ...
    def Clear(self, index: int | None = None) -> None: ...
    def LoadPicture(self, Pms_FileName: str) -> bool: ...
    def ClearPicture(self) -> None: ...
    @property
    def Title(self) -> str: ...
    @Title.setter
    def Title(self, value: str) -> None: ...
    @property
    def TitleFontSize(self) -> float: ...
    @TitleFontSize.setter
    def TitleFontSize(self, value: float) -> None: ...
    @property
    def TitleFontName(self) -> str: ...
    @TitleFontName.setter
    def TitleFontName(self, value: str) -> None: ...
    @property
    def TitleFontColor(self) -> str: ...
    @TitleFontColor.setter
    def TitleFontColor(self, value: str) -> None: ...
    @property
    def GridLineColor(self) -> str: ...
    @GridLineColor.setter
    def GridLineColor(self, value: str) -> None: ...
    @property
    def AxisX_Title(self) -> str: ...
    @AxisX_Title.setter
    def AxisX_Title(self, value: str) -> None: ...
    @property
    def AxisY_Title(self) -> str: ...
    @AxisY_Title.setter
    def AxisY_Title(self, value: str) -> None: ...
    @property
    def BackgroundOpacity(self) -> float: ...
    @BackgroundOpacity.setter
    def BackgroundOpacity(self, value: float) -> None: ...
    @property
    def AxisX_Logarithmic(self) -> bool: ...
    @AxisX_Logarithmic.setter
    def AxisX_Logarithmic(self, value: bool) -> None: ...
    @property
    def AxisY_Logarithmic(self) -> bool: ...
    @AxisY_Logarithmic.setter
    def AxisY_Logarithmic(self, value: bool) -> None: ...
    @property
    def LegendVisible(self) -> bool: ...
    @LegendVisible.setter
    def LegendVisible(self, value: bool) -> None: ...
    @property
    def LegendFontSize(self) -> float: ...
    @LegendFontSize.setter
    def LegendFontSize(self, value: float) -> None: ...
    @property
    def LegendFontName(self) -> str: ...
    @LegendFontName.setter
    def LegendFontName(self, value: str) -> None: ...
    @property
    def LegendFontColor(self) -> str: ...
    @LegendFontColor.setter
    def LegendFontColor(self, value: str) -> None: ...
    @property
    def LegendColor(self) -> str: ...
    @LegendColor.setter
    def LegendColor(self, value: str) -> None: ...
    @property
    def AxisX_Position(self) -> float: ...
    @AxisX_Position.setter
    def AxisX_Position(self, value: float) -> None: ...
    @property
    def AxisY_Position(self) -> float: ...
    @AxisY_Position.setter
    def AxisY_Position(self, value: float) -> None: ...
