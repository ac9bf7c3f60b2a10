"""Handlers in every form the library calls them: each line must type-check (tests/test_typing.py)."""
from __future__ import annotations

from typing import Any

from lumvane.Lumvanemirk import (TButton, TCheckBox, TComboBox, TComponent, TDateComboBox, TEdit, TForm, TImage,
                                 TKeyEventArgs, TLabel, TListBox, TMemo, TPageControl, TPanel,
                                 TRadioButton, TSlideBar, TTabSheet, TTimeComboBox, TTimer)
from lumvane.Lumvaneplot import TChart
from lumvane.Lumvaneslide import TBanner


class OkButton(TButton):
    pass


class HandlerForm(TForm):
    def onCreate(self) -> None:
        button = TButton(self, 'OK', self.Clicked)
        TButton(self, 'OK', self.Bare)
        TButton(self, 'OK', lambda Sender: print(Sender.Caption))
        TButton(self, 'OK', lambda: None)
        TLabel(self, 'Hello', self.LabelClick)
        TLabel(self, 'Hello', None)
        # (Sender), falling back to ()
        button.onClick = self.Clicked
        button.onClick = self.Bare
        button.onClick = self.TypedClick
        button.onClick = self.AnyComponent
        button.onClick = self.Optional
        button.onClick = lambda Sender: print(Sender.Caption)
        button.onClick = lambda: None
        button.onClick = None
        OkButton(self).onClick = self.TypedClick
        label = TLabel(self)
        label.onClick = self.Clicked
        label.onClick = lambda: None
        radio = TRadioButton(self)
        radio.onClick = lambda Sender: print(Sender.Checked)
        memo = TMemo(self)
        memo.onChange = self.Clicked
        memo.onChange = self.Bare
        combo = TComboBox(self, ['a'])
        combo.onChange = lambda Sender: print(Sender.ItemIndex)
        combo.onChange = self.Bare
        day, hour = TDateComboBox(self), TTimeComboBox(self)
        day.onChange = hour.onChange = self.Clicked
        day.onChange = self.Bare
        timer = TTimer(0.5)
        timer.onTimer = self.Tick
        timer.onTimer = self.Bare
        timer.onTimer = lambda Sender: Sender.stop()
        # (Sender) only
        edit = TEdit(self)
        edit.onChange = self.Clicked
        edit.onChange = lambda Sender: print(Sender.text)
        # () only
        check = TCheckBox(self)
        check.onChange = self.Bare
        check.onClick = lambda: None
        listbox = TListBox(self)
        listbox.onClick = self.Bare
        slider = TSlideBar(self)
        slider.onChange = self.Bare
        slider.onChange = self.Optional
        # (Sender, Args), then (Sender), then ()
        button.onMouseMove = self.MouseMoved
        button.onMouseKeyDown = lambda Sender, Args: print(Sender.Caption, Args.X, Args.Button)
        button.onMouseKeyUp = self.Clicked
        button.onKeyDown = self.KeyDown
        button.onKeyUp = self.Bare
        listbox.onMouseKeyDown = lambda Sender, Args: print(Sender.ItemIndex, Args.Shift)
        listbox.onKeyUp = self.KeyDown
        panel = TPanel(self)
        panel.onMouseMove = self.MouseMoved
        panel.onKeyDown = lambda Sender, Args: print(Sender.Left, Args.Key)
        button.onKeyDown = lambda Sender: None
        button.onMouseMove = self.AnyArgs
        image = TImage(self)
        image.onClick = self.MouseMoved
        image.onClick = self.Clicked
        image.onClick = self.Bare
        image.onLoadImage = self.Clicked
        image.onLoadImageFinish = self.Bare
        # (Sender, Sheet, Index), falling back to (Sender)
        pages = TPageControl(self)
        pages.onChange = self.PageChanged
        pages.onChange = self.TypedPageChanged
        pages.onChange = self.Clicked
        pages.onChange = lambda Sender, Sheet, Index: print(Sheet.Caption, Index + 1)
        # (Sender, Index), falling back to (Index)
        banner = TBanner(self)
        banner.onMediaChange = self.MediaChanged
        banner.onMediaChange = lambda Sender, Index: print(Sender.Medias.Count, Index + 1)
        banner.onMediaChange = lambda Index: print(Index)
        # components that never call an event take any function
        TEdit(self).onClick = self.MouseMoved
        TChart(self).onKeyDown = lambda *args: None
        listbox.onMouseDown = self.MouseMoved
        # reading an event gives a callable (or None)
        handler = button.onClick
        if handler is not None:
            handler(button)
        label.onClick = button.onClick
        check.onChange = slider.onChange
        call_move(button)

    def Clicked(self, Sender):
        pass

    def Bare(self):
        pass

    def Optional(self, Sender=None) -> None:
        pass

    def TypedClick(self, Sender: TButton) -> None:
        print(Sender.Caption)

    def LabelClick(self, Sender: TLabel) -> None:
        print(Sender.Caption)

    def AnyComponent(self, Sender: TComponent) -> None:
        print(Sender.ClassName)

    def AnyArgs(self, *args: Any) -> None:
        pass

    def Tick(self, Sender: TTimer) -> None:
        print(Sender.Interval)

    def MouseMoved(self, Sender, Args):
        print(Args.X, Args.Y)

    def KeyDown(self, Sender: TComponent, Args: TKeyEventArgs) -> None:
        print(Args.Key)

    def PageChanged(self, Sender, Sheet, Index):
        print(Sheet.Caption, Index)

    def TypedPageChanged(self, Sender: TPageControl, Sheet: TTabSheet, Index: int) -> None:
        print(Sheet.Caption, Index)

    def MediaChanged(self, Sender: TBanner, Index: int) -> None:
        print(Index)


def call_move(button: TButton) -> None:
    if button.onMouseMove:
        button.onMouseMove(button, None)
