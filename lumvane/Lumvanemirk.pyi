"""Core module: component model, forms, timers, string lists, controls and containers."""
import asyncio as asyncio
import uuid as uuid
from enum import Enum as Enum
from typing import Any, Callable, Generic, Iterator, TypeVar, type_check_only

from nicegui import ui as ui
from typing_extensions import Self, TypeAlias

_H = TypeVar('_H', contravariant=True)
_S = TypeVar('_S')
_A = TypeVar('_A')

@type_check_only
class _Event(Generic[_H]):
    """An event attribute: assigning takes a handler of one of the forms `_H` lists (or None),
    reading gives back the handler it holds."""
    def __get__(self, instance: object, owner: type | None = None) -> Callable[..., Any] | None: ...
    def __set__(self, instance: object, value: _H) -> None: ...

# called as handler(Sender), and as handler() when that raises TypeError
_SenderHandler: TypeAlias = Callable[[_S], object] | Callable[[], object] | None
_OnSender: TypeAlias = _Event[_SenderHandler[_S]]
# called as handler(Sender) only
_OnSenderOnly: TypeAlias = _Event[Callable[[_S], object] | None]
# called as handler() only
_OnCall: TypeAlias = _Event[Callable[[], object] | None]
# called as handler(Sender, Args), then as handler(Sender), then as handler()
_OnSenderArgs: TypeAlias = _Event[Callable[[_S, _A], object] | Callable[[_S], object] | Callable[[], object] | None]
# never called by the library: any function
_NotCalled: TypeAlias = _Event[Callable[..., object] | None]
_Parent: TypeAlias = TComponent | TForm | dict[str, Any] | None
_Size: TypeAlias = int | float | str | None


class TMouseButton(Enum):
    """
    Enumeration of mouse buttons, found in `TMouseEventArgs.Button`.
    """
    mbLeft = 0
    mbMiddle = 1
    mbRight = 2

class TShiftState(Enum):
    """
    Enumeration of modifier keys; `TMouseEventArgs.Shift` and `TKeyEventArgs.Shift` are sets of
    them.
    """
    ssShift = 'Shift'
    ssAlt = 'Alt'
    ssCtrl = 'Control'
    ssMeta = 'Meta'

class TMouseEventArgs:
    """
    The record a mouse handler receives as its second argument: `onMouseMove(Sender, Args)`,
    `onMouseKeyDown(Sender, Args)`, `onMouseKeyUp(Sender, Args)` and `TImage.onClick(Sender,
    Args)`. The library builds it for you; `TMouseEventArgs(e)` builds one from a NiceGUI event.
    """
    raw: Any
    X: Any
    Y: Any
    Button: TMouseButton
    Shift: set[TShiftState]
    def __init__(self, e: Any) -> None: ...

class TKeyEventArgs:
    """
    The record a key handler receives: `onKeyDown(Sender, Args)` and `onKeyUp(Sender, Args)`.
    The library builds it for you; `TKeyEventArgs(e)` builds one from a NiceGUI event.
    """
    raw: Any
    Key: str
    Code: str
    Shift: set[TShiftState]
    def __init__(self, e: Any) -> None: ...

class TImageDisplayStyle(Enum):
    """
    Enumeration of the entry animations of `TImage.DisplayStyle`, replayed after every completed
    load.
    """
    Normal = ''
    FadeIn = 'fade-in'
    ZoomIn = 'zoom-in'
    SlideUp = 'slide-up'
    Bounce = 'bounce-in'

class TComponent:
    """
    The base class of every visual component of the three modules. It has the common properties,
    attributes and events described in How the library works; constructed directly it creates no
    element of its own. Derive from the concrete components instead.
    """
    parent: _Parent
    children: list[Any]
    Tag: Any
    ui: Any
    onClick: _NotCalled
    onMouseMove: _OnSenderArgs[TComponent, TMouseEventArgs]
    onMouseKeyDown: _OnSenderArgs[TComponent, TMouseEventArgs]
    onMouseKeyUp: _OnSenderArgs[TComponent, TMouseEventArgs]
    onKeyDown: _OnSenderArgs[TComponent, TKeyEventArgs]
    onKeyUp: _OnSenderArgs[TComponent, TKeyEventArgs]
    def __init__(self, parent: _Parent = None) -> None: ...
    def __enter__(self) -> Self: ...
    def __exit__(self, exc_type: Any, exc_val: Any, exc_tb: Any) -> None: ...
    @property
    def ClassName(self) -> str: ...
    @property
    def Enabled(self) -> bool: ...
    @Enabled.setter
    def Enabled(self, v: bool) -> None: ...
    @property
    def Visible(self) -> bool: ...
    @Visible.setter
    def Visible(self, v: bool) -> None: ...
    @property
    def Align(self) -> str | None: ...
    @Align.setter
    def Align(self, value: str | None) -> None: ...
    @property
    def Left(self) -> _Size: ...
    @Left.setter
    def Left(self, value: _Size) -> None: ...
    @property
    def Top(self) -> _Size: ...
    @Top.setter
    def Top(self, value: _Size) -> None: ...
    @property
    def FontName(self) -> str: ...
    @FontName.setter
    def FontName(self, value: str) -> None: ...
    @property
    def FontSize(self) -> float | str: ...
    @FontSize.setter
    def FontSize(self, value: float | str) -> None: ...
    @property
    def FontColor(self) -> str: ...
    @FontColor.setter
    def FontColor(self, value: str) -> None: ...
    @property
    def Color(self) -> str | None: ...
    @Color.setter
    def Color(self, value: str | None) -> None: ...
    @property
    def Width(self) -> _Size: ...
    @Width.setter
    def Width(self, value: _Size) -> None: ...
    @property
    def Height(self) -> _Size: ...
    @Height.setter
    def Height(self, value: _Size) -> None: ...
    @property
    def WidthR(self) -> float | None: ...
    @WidthR.setter
    def WidthR(self, value: float | None) -> None: ...
    @property
    def HeightR(self) -> float | None: ...
    @HeightR.setter
    def HeightR(self, value: float | None) -> None: ...

class TForm:
    """
    The page: build one in a page function. The constructor creates the root element (a column
    that fills the browser window and does not scroll) and then calls `onCreate()`, which your
    subclass overrides to build its components with the form (`self`) as parent. `TForm` is not
    a `TComponent`: it has no `parent`, no position or font properties, no `Enabled` and no
    events.
    """
    url: str
    is_kiosk: bool
    children: list[Any]
    ui: Any
    def __init__(self, url: str = '/', title: str = 'MIRK Form', kiosk: bool = False, favicon: str | None = None) -> None: ...
    def Kiosk_Mode(self) -> None: ...
    def Show(self, new_tab: bool = False) -> None: ...
    def Close(self) -> None: ...
    def onCreate(self) -> None: ...
    @property
    def FormGUID(self) -> str: ...
    @property
    def Caption(self) -> str: ...
    @Caption.setter
    def Caption(self, value: str) -> None: ...
    @property
    def icon(self) -> str | None: ...
    @icon.setter
    def icon(self, url: str | None) -> None: ...

class TLabel(TComponent):
    """
    A line of text.
    """
    onClick: _OnSender[TLabel]
    def __init__(self, parent: _Parent = None, caption: object = '', onClick: _SenderHandler[TLabel] = None) -> None: ...
    @property
    def Caption(self) -> str: ...
    @Caption.setter
    def Caption(self, value: object) -> None: ...

class TEdit(TComponent):
    """
    A single-line text input.
    """
    onChange: _OnSenderOnly[TEdit]
    def __init__(self, parent: _Parent = None, text: str = '') -> None: ...
    @property
    def text(self) -> str: ...
    @text.setter
    def text(self, value: str) -> None: ...

class TMemo(TComponent):
    """
    A multi-line text input that fills its parent's width (and its height, where the parent has
    one). The typing area fills the memo's height (its `Height`, or the height a layout gives
    it); longer text scrolls inside it.
    """
    Lines: TStrings
    onChange: _OnSender[TMemo]
    def __init__(self, parent: _Parent = None) -> None: ...
    @property
    def Text(self) -> str: ...
    @Text.setter
    def Text(self, value: str) -> None: ...

class TButtonShape(Enum):
    """
    Enumeration of `TButton.Shape`.
    """
    Rectangle = 'Rectangle'
    RoundRect = 'RoundRect'
    Circle = 'Circle'

class TButton(TComponent):
    """
    A push button.
    """
    onClick: _OnSender[TButton]
    onMouseMove: _OnSenderArgs[TButton, TMouseEventArgs]
    onMouseKeyDown: _OnSenderArgs[TButton, TMouseEventArgs]
    onMouseKeyUp: _OnSenderArgs[TButton, TMouseEventArgs]
    onKeyDown: _OnSenderArgs[TButton, TKeyEventArgs]
    onKeyUp: _OnSenderArgs[TButton, TKeyEventArgs]
    def __init__(self, parent: _Parent = None, caption: str = 'Button', onClick: _SenderHandler[TButton] = None) -> None: ...
    @property
    def Shape(self) -> TButtonShape: ...
    @Shape.setter
    def Shape(self, v: TButtonShape | str) -> None: ...
    @property
    def Caption(self) -> str: ...
    @Caption.setter
    def Caption(self, value: str) -> None: ...

class TRadioButton(TComponent):
    """
    A radio button. The radio buttons with the same parent form a group: checking one unchecks
    the others. Put each group in a parent of its own (a panel or layout) to keep groups apart.
    A radio button placed in a grid cell belongs to no group.
    """
    onClick: _OnSender[TRadioButton]
    def __init__(self, parent: _Parent = None, caption: str = 'RadioButton') -> None: ...
    @property
    def ButtonColor(self) -> str: ...
    @ButtonColor.setter
    def ButtonColor(self, value: str) -> None: ...
    @property
    def Checked(self) -> bool: ...
    @Checked.setter
    def Checked(self, v: bool) -> None: ...
    @property
    def Caption(self) -> str: ...
    @Caption.setter
    def Caption(self, value: str) -> None: ...

class TComboBox(TComponent):
    """
    A drop-down list to choose one of several values.
    """
    onChange: _OnSender[TComboBox]
    def __init__(self, parent: _Parent = None, items: list[Any] | None = None) -> None: ...
    @property
    def ItemIndex(self) -> int: ...
    @ItemIndex.setter
    def ItemIndex(self, index: int) -> None: ...

class TStringGrid(TComponent):
    """
    A read-only table with named columns, as wide as its parent.
    """
    def __init__(self, parent: _Parent = None, columns: list[str] | tuple[str, ...] | None = None) -> None: ...
    def set_data(self, rows: list[dict[str, Any]]) -> None: ...

class TPanel(TComponent):
    """
    A light grey box with a thin border that holds other components (build them with the panel
    as parent). A panel is absolutely positioned: place it with `Left` and `Top`, in pixels from
    the top left corner of the nearest positioned element around it (see Position, size and
    alignment). The user can move it (`DragDrop`) and resize it (`Sizeable`) in the browser; the
    panel's `Left`, `Top`, `Width` and `Height` then follow what the user did.
    """
    panel_ui: Any
    onMouseMove: _OnSenderArgs[TPanel, TMouseEventArgs]
    onMouseKeyDown: _OnSenderArgs[TPanel, TMouseEventArgs]
    onMouseKeyUp: _OnSenderArgs[TPanel, TMouseEventArgs]
    onKeyDown: _OnSenderArgs[TPanel, TKeyEventArgs]
    onKeyUp: _OnSenderArgs[TPanel, TKeyEventArgs]
    def __init__(self, parent: _Parent = None, width: _Size = 300, height: _Size = 200) -> None: ...
    @property
    def Visible(self) -> bool: ...
    @Visible.setter
    def Visible(self, v: bool) -> None: ...
    @property
    def Sizeable(self) -> bool: ...
    @Sizeable.setter
    def Sizeable(self, v: bool) -> None: ...
    @property
    def DragDrop(self) -> bool: ...
    @DragDrop.setter
    def DragDrop(self, value: bool) -> None: ...
    @property
    def Opacity(self) -> float: ...
    @Opacity.setter
    def Opacity(self, value: float) -> None: ...
    @property
    def ZOrder(self) -> int: ...
    @ZOrder.setter
    def ZOrder(self, value: int) -> None: ...
    @property
    def BorderRadius(self) -> float: ...
    @BorderRadius.setter
    def BorderRadius(self, value: float) -> None: ...
    def handle_sync_all(self, l: float, t: float, w: float, h: float) -> None: ...

class TImage(TComponent):
    """
    A picture from an address (`'https://...'`, a route you serve such as `'/media/photo.jpg'`,
    or a local file path, which NiceGUI then serves; see the README on serving files). While a
    picture loads a spinner is shown; after it has loaded an optional entry animation plays and
    `onLoadImageFinish` is called. Components built with the image as parent can be laid over
    the picture.
    """
    Stretch: bool
    DisplayStyle: TImageDisplayStyle
    wrapper: Any
    spinner: Any
    img_obj: Any
    child_layer: Any
    onClick: _OnSenderArgs[TImage, TMouseEventArgs]
    onLoadImage: _OnSender[TImage]
    onLoadImageFinish: _OnSender[TImage]
    def __init__(self, parent: _Parent = None, src: str | None = '', width: _Size = None, height: _Size = None) -> None: ...
    def LoadImage(self, src: str | None) -> None: ...
    def Clear(self) -> None: ...
    def add_child_style(self, child: TComponent) -> None: ...
    @property
    def Width(self) -> _Size: ...
    @Width.setter
    def Width(self, value: _Size) -> None: ...
    @property
    def Height(self) -> _Size: ...
    @Height.setter
    def Height(self, value: _Size) -> None: ...

class TTimer:
    """
    Calls `onTimer` once per period while it is enabled. A timer is not a component: it takes no
    parent and shows nothing. It starts **disabled**: assign `onTimer`, then `Enabled = True` or
    call `start()`. The first call comes one `Interval` after the start, then one per
    `Interval`. Build timers in the page function or the form's `onCreate`, so that they belong
    to that page.
    """
    onTimer: _OnSender[TTimer]
    def __init__(self, interval: float = 1.0) -> None: ...
    def start(self) -> None: ...
    def stop(self) -> None: ...
    @property
    def Enabled(self) -> bool: ...
    @Enabled.setter
    def Enabled(self, value: bool) -> None: ...
    @property
    def Interval(self) -> float: ...
    @Interval.setter
    def Interval(self, value: float) -> None: ...

class TMIRKLayoutBase(TComponent):
    """
    The common base of `THLayout`, `TVLayout` and `TGridLayout`; constructed directly it has no
    element. Its properties apply to all three layouts.
    """
    def __init__(self, parent: _Parent = None) -> None: ...
    @property
    def Width(self) -> _Size: ...
    @Width.setter
    def Width(self, value: _Size) -> None: ...
    @property
    def Height(self) -> _Size: ...
    @Height.setter
    def Height(self, value: _Size) -> None: ...
    @property
    def Color(self) -> str | None: ...
    @Color.setter
    def Color(self, value: str | None) -> None: ...
    @property
    def Gap_Top(self) -> float: ...
    @Gap_Top.setter
    def Gap_Top(self, value: float) -> None: ...
    @property
    def Gap_Bottom(self) -> float: ...
    @Gap_Bottom.setter
    def Gap_Bottom(self, value: float) -> None: ...
    @property
    def Gap_Left(self) -> float: ...
    @Gap_Left.setter
    def Gap_Left(self, value: float) -> None: ...
    @property
    def Gap_Right(self) -> float: ...
    @Gap_Right.setter
    def Gap_Right(self, value: float) -> None: ...

class THLayout(TMIRKLayoutBase):
    """
    A row: the components built with it as parent are placed side by side, from left to right,
    and the row fills its parent unless it is given a `Width` or `Height`. The layout sizes a
    child when the child's `Align` is assigned (any value, None included):
    """
    def __init__(self, parent: _Parent = None) -> None: ...
    def add_child_style(self, child: TComponent) -> None: ...

class TVLayout(TMIRKLayoutBase):
    """
    A column: children are placed one below the other, and the column fills its parent unless
    sized. As in the row, a child is sized when its `Align` is assigned: a child with a `Height`
    keeps it (also when the column runs short: what does not fit is cut off), children without
    one share the remaining height equally; a child with a `Width` keeps it, otherwise it takes
    the full width.
    """
    def __init__(self, parent: _Parent = None) -> None: ...
    def add_child_style(self, child: TComponent) -> None: ...

class TGridLayout(TMIRKLayoutBase):
    """
    A grid of equal columns and equal rows (2 px apart) that fills its parent. Place a component
    in a cell by giving `grid.Grid(row, col)` as its parent; rows and columns are counted from
    1.
    """
    def __init__(self, parent: _Parent = None) -> None: ...
    @property
    def Cols(self) -> int: ...
    @Cols.setter
    def Cols(self, v: int | float | str) -> None: ...
    @property
    def Rows(self) -> int: ...
    @Rows.setter
    def Rows(self, v: int | float | str) -> None: ...
    def Grid(self, row: int, col: int) -> dict[str, Any]: ...
    def add_child_style(self, child: TComponent) -> None: ...

class TFrame(TComponent):
    """
    A reusable group of components: derive a class from `TFrame` and build its components in
    `onCreate`, with the frame as parent, as a form does. The frame is a column in its parent.
    """
    def __init__(self, parent: _Parent = None) -> None: ...
    def onCreate(self) -> None: ...

class TStrings:
    """
    A list of strings that belongs to a component: `TMemo.Lines` and `TListBox.Items` are
    `TStrings`. You rarely create one yourself; `on_change_callback` (a function without
    arguments, or None) is called after every change.
    """
    def __iter__(self) -> Iterator[str]: ...
    def __init__(self, owner: Any, on_change_callback: Callable[[], Any] | None) -> None: ...
    def __getitem__(self, index: int) -> str: ...
    def __len__(self) -> int: ...
    def Add(self, text: object) -> int: ...
    def Delete(self, index: int) -> None: ...
    def Clear(self) -> None: ...
    @property
    def Strings(self) -> list[str]: ...

class TListBox(TComponent):
    """
    A bordered, scrolling list of strings of which the user selects one by clicking it. 200 by
    150 pixels unless sized. Fill it through `Items`.
    """
    list_container: Any
    Items: TStrings
    onClick: _OnCall
    onMouseDown: _NotCalled
    onMouseUp: _NotCalled
    onMouseMove: _OnSenderArgs[TListBox, TMouseEventArgs]
    onMouseKeyDown: _OnSenderArgs[TListBox, TMouseEventArgs]
    onMouseKeyUp: _OnSenderArgs[TListBox, TMouseEventArgs]
    onKeyDown: _OnSenderArgs[TListBox, TKeyEventArgs]
    onKeyUp: _OnSenderArgs[TListBox, TKeyEventArgs]
    def __init__(self, parent: _Parent = None) -> None: ...
    @property
    def ItemIndex(self) -> int: ...
    @ItemIndex.setter
    def ItemIndex(self, index: int) -> None: ...
    @property
    def ItemHeight(self) -> float: ...
    @ItemHeight.setter
    def ItemHeight(self, value: float) -> None: ...
    @property
    def SelectColor(self) -> str: ...
    @SelectColor.setter
    def SelectColor(self, value: str) -> None: ...
    @property
    def SelectTextColor(self) -> str: ...
    @SelectTextColor.setter
    def SelectTextColor(self, value: str) -> None: ...
    @property
    def Count(self) -> int: ...

class TCheckBox(TComponent):
    """
    A check box with a caption.
    """
    onChange: _OnCall
    onClick: _OnCall
    def __init__(self, parent: _Parent = None, caption: str = 'CheckBox') -> None: ...
    @property
    def Checked(self) -> bool: ...
    @Checked.setter
    def Checked(self, v: bool) -> None: ...
    @property
    def Caption(self) -> str: ...
    @Caption.setter
    def Caption(self, value: str) -> None: ...

class TMediaPlayer(TComponent):
    """
    A dark area that fills its parent and plays one medium at a time: an audio file, a video
    file, or a YouTube video in YouTube's embedded player.
    """
    ui_container: Any
    player: Any
    def __init__(self, parent: _Parent = None) -> None: ...
    def LoadMedia(self, url: str) -> None: ...
    def Play(self) -> None: ...
    def Pause(self) -> None: ...
    @property
    def Autoplay(self) -> bool: ...
    @Autoplay.setter
    def Autoplay(self, v: bool) -> None: ...
    @property
    def Muted(self) -> bool: ...
    @Muted.setter
    def Muted(self, v: bool) -> None: ...
    @property
    def Visible(self) -> bool: ...
    @Visible.setter
    def Visible(self, v: bool) -> None: ...
    @property
    def Volume(self) -> float: ...
    @Volume.setter
    def Volume(self, value: float) -> None: ...

class TSlideBar(TComponent):
    """
    A horizontal slider as wide as its parent.
    """
    onChange: _OnCall
    def __init__(self, parent: _Parent = None) -> None: ...
    @property
    def Position(self) -> float: ...
    @Position.setter
    def Position(self, value: float) -> None: ...
    @property
    def Min(self) -> float: ...
    @Min.setter
    def Min(self, value: float) -> None: ...
    @property
    def Max(self) -> float: ...
    @Max.setter
    def Max(self, value: float) -> None: ...

class TProgressBar(TComponent):
    """
    A horizontal bar that shows `Position` within `Min`..`Max`.
    """
    def __init__(self, parent: _Parent = None) -> None: ...
    @property
    def Position(self) -> float: ...
    @Position.setter
    def Position(self, value: float) -> None: ...
    @property
    def Min(self) -> float: ...
    @Min.setter
    def Min(self, value: float) -> None: ...
    @property
    def Max(self) -> float: ...
    @Max.setter
    def Max(self, value: float) -> None: ...
    @property
    def BarColor(self) -> str: ...
    @BarColor.setter
    def BarColor(self, value: str) -> None: ...

class TDateComboBox(TComponent):
    """
    A read-only field showing a date, with a calendar icon that opens a date picker. Picking a
    date writes it into the field, closes the picker and calls `onChange`; clicking the date
    already shown keeps it and closes the picker.
    """
    PopupWidth: str
    PopupHeight: str
    PopupCentered: bool
    icon: Any
    picker_container: Any
    date_picker: Any
    onChange: _OnSender[TDateComboBox]
    def __init__(self, parent: _Parent = None, date_str: str | None = '', caption: str = '') -> None: ...
    @property
    def Caption(self) -> str: ...
    @Caption.setter
    def Caption(self, value: str) -> None: ...
    @property
    def Date(self) -> str: ...
    @Date.setter
    def Date(self, value: str) -> None: ...

class TTimeComboBox(TComponent):
    """
    The same for a time of day: the first time defaults to now, as `'HH:MM'` (24 hours), and the
    value property is `Time`. The picker element is in `time_picker`. The user picks the hour,
    then the minute: only then does the time go into the field (closing the picker and calling
    `onChange`). A picker closed before a minute was chosen (a click beside it, Escape) gives
    the field the time it shows.
    """
    PopupWidth: str
    PopupHeight: str
    PopupCentered: bool
    icon: Any
    picker_container: Any
    time_picker: Any
    onChange: _OnSender[TTimeComboBox]
    def __init__(self, parent: _Parent = None, time_str: str | None = '', caption: str = '') -> None: ...
    @property
    def Caption(self) -> str: ...
    @Caption.setter
    def Caption(self, value: str) -> None: ...
    @property
    def Time(self) -> str: ...
    @Time.setter
    def Time(self, value: str) -> None: ...

class TTabSheet(TComponent):
    """
    One page of a `TPageControl`. Create sheets with `pages.NewTabSheet('Caption')` and build
    the page's components with the sheet as parent. A sheet constructed directly with the page
    control as parent gets its tab at the page control's next redraw and is not selected.
    """
    TabSheet: Any
    def __init__(self, parent: _Parent = None, caption: str = 'TabSheet') -> None: ...
    def SetIcon(self, icon_url: str | None, icon_size: float = 24) -> None: ...
    def SetFont(self, name: str | None = None, size: float | None = None, color: str | None = None) -> None: ...
    @property
    def Caption(self) -> str: ...
    @Caption.setter
    def Caption(self, value: str) -> None: ...
    @property
    def Visible(self) -> bool: ...
    @Visible.setter
    def Visible(self, value: bool) -> None: ...

class TPageControl(TComponent):
    """
    Tabs above a page area: one tab per visible sheet (`TTabSheet`). It fills its parent.
    """
    main_container: Any
    tabs_ui: Any
    panels_ui: Any
    Tabs: TPageControl.TabsProxy
    onChange: _Event[Callable[[TPageControl, TTabSheet, int], object] | Callable[[TPageControl], object] | None]
    class TabsProxy:
        """
        The `Tabs` view of a page control: a live view of its sheets (the `TTabSheet` children,
        hidden ones included, in creation order). Created by the page control
        (`TabsProxy(owner)`).
        """
        owner: TPageControl
        def __init__(self, owner: TPageControl) -> None: ...
        @property
        def Count(self) -> int: ...
        def Sheet(self, index: int) -> TTabSheet | None: ...
        def __getitem__(self, index: int) -> TTabSheet | None: ...
        def __iter__(self) -> Iterator[TTabSheet]: ...
    def __init__(self, parent: _Parent = None) -> None: ...
    def NewTabSheet(self, caption: str = 'New Page') -> TTabSheet: ...
    @property
    def Enabled(self) -> bool: ...
    @Enabled.setter
    def Enabled(self, v: bool) -> None: ...
    @property
    def FocusColor(self) -> str: ...
    @FocusColor.setter
    def FocusColor(self, value: str) -> None: ...
    @property
    def ActivePageIndex(self) -> int: ...
    @ActivePageIndex.setter
    def ActivePageIndex(self, index: int) -> None: ...
