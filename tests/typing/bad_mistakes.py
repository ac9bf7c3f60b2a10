"""Mistakes: mypy must flag exactly the lines marked `# E` (tests/test_typing.py)."""
from __future__ import annotations

from lumvane.Lumvanemirk import (TButton, TCheckBox, TComboBox, TEdit, TForm, TImage, TKeyEventArgs, TLabel,
                                 TListBox, TMouseEventArgs, TPageControl, TPanel, TSlideBar, TStringGrid, TTimer)
from lumvane.Lumvaneplot import TChart
from lumvane.Lumvaneslide import TBanner


class MistakenForm(TForm):
    def onCreate(self) -> None:
        check = TCheckBox(self)
        check.onChange = lambda Sender: None  # E
        check.onChange = self.Clicked  # E
        check.onClick = self.Clicked  # E
        listbox = TListBox(self)
        listbox.onClick = lambda Sender: None  # E
        slider = TSlideBar(self)
        slider.onChange = self.Clicked  # E
        timer = TTimer()
        timer.onTimer = self.TwoArgs  # E
        timer.onTimer = lambda Sender, Args: None  # E
        edit = TEdit(self)
        edit.onChange = self.Bare  # E
        edit.onChange = lambda: None  # E
        pages = TPageControl(self)
        pages.onChange = self.Bare  # E
        pages.onChange = self.TwoArgs  # E
        button = TButton(self)
        button.onClick = self.TwoArgs  # E
        button.onClick = self.EditChanged  # E
        button.onClick = 'ButtonClick'  # E
        button.onKeyDown = lambda a, b, c: None  # E
        button.onKeyDown = self.MouseMoved  # E
        button.onMouseMove = self.KeyDown  # E
        TPanel(self).onMouseMove = self.ThreeArgs  # E
        edit.onKeyDown = self.ThreeArgs  # E
        button.onClick = lambda *, key: None  # E
        TButton(self, 'OK', self.TwoArgs)  # E
        TLabel(self, 'Hi', self.ThreeArgs)  # E
        image = TImage(self)
        image.onClick = self.ThreeArgs  # E
        image.onLoadImage = self.TwoArgs  # E
        banner = TBanner(self)
        banner.onMediaChange = lambda: None  # E
        banner.onMediaChange = self.ThreeArgs  # E
        TStringGrid(self, [{'name': 'A', 'label': 'A'}])  # E
        TStringGrid(self, 'Name')  # E
        TComboBox(self, 'abc')  # E
        chart = TChart(self)
        chart.AddXY(0, 'a', 1)  # E
        series = chart.AddLineSeries()
        series.LineStyle = 'dash'  # E
        TLabel('Hello')  # E
        width: int = TLabel(self).Caption  # E
        button.Enabled = 'yes'  # E

    def Clicked(self, Sender):
        pass

    def Bare(self):
        pass

    def TwoArgs(self, Sender, Args):
        pass

    def ThreeArgs(self, a, b, c):
        pass

    def EditChanged(self, Sender: TEdit) -> None:
        pass

    def MouseMoved(self, Sender: TButton, Args: TMouseEventArgs) -> None:
        pass

    def KeyDown(self, Sender: TButton, Args: TKeyEventArgs) -> None:
        pass
