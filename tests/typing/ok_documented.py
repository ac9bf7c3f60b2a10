"""Documented uses besides the handlers: each line must type-check (tests/test_typing.py)."""
from __future__ import annotations

from lumvane.Lumvanemirk import (TButton, TButtonShape, TComboBox, TForm, TGridLayout, TLabel, TListBox, TMemo,
                                 TPageControl, TStringGrid, TStrings)
from lumvane.Lumvaneplot import TBarFillStyle, TChart, TChartLineStyle


class DocumentedForm(TForm):
    def onCreate(self) -> None:
        label = TLabel(self, 5)
        label.Caption = 3.5
        label.Caption = 'text'
        label.Caption = None
        title: str = label.Caption
        box = TListBox(self)
        box.Items.Add('a')
        box.Items.Add(7)
        for s in box.Items:
            print(s.upper())
        found = 'x' in box.Items
        lines: list[str] = list(TMemo(self).Lines)
        first: str = box.Items[0]
        print(title, found, lines, first, len(box.Items))
        TStrings(box, None)
        TStrings(box, lambda: None)
        grid = TStringGrid(self, ['Name', 'Age'])
        TStringGrid(self, ('Name', 'Age'))
        TStringGrid(self)
        grid.set_data([{'Name': 'Ann', 'Age': 31}])
        TComboBox(self, ['Small', 'Medium', 2])
        button = TButton(self, 'OK')
        button.Shape = TButtonShape.Circle
        button.Shape = 'RoundRect'
        button.Width, button.Height, button.Left, button.Top = 200, '50%', 10, '10px'
        button.WidthR = 50
        button.FontSize = '1.2em'
        layout = TGridLayout(self)
        layout.Cols, layout.Rows = 2, '3'
        TLabel(layout.Grid(1, 1), 'cell')
        pages = TPageControl(self)
        sheet = pages.NewTabSheet('General')
        TLabel(sheet, 'Name')
        for tab in pages.Tabs:
            print(tab.Caption)
        chart = TChart(self, 'Sales')
        series = chart.AddLineSeries('Target')
        series.LineStyle = TChartLineStyle.Dash
        series.BarFillStyle = TBarFillStyle.Slash
        chart.AddXY(series, 'Jan', 12)
        chart.AddXY(chart.Series(0), 1, 2.5)
        chart.AddXY(None, 1, 2)
        chart.AxisX_Position = 50
        with label:
            pass
