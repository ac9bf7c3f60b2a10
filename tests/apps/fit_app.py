"""Pages whose sizes and looks the browser tests measure: what the visitor sees of heights in a
short window, of controls that fill the form's width, and of disabled controls.

- '/heights': in the form's column, one below the other: a row layout of Height 50 holding a
  button, a column layout of Height 180, a chart of Height 420, an image of Height 120, a list box
  (150 px high unless given a height), a column layout without a height and a label without one;
  then a column layout that holds four column layouts of Height 200 and a row layout of
  Height 60 whose two labels (Height 40 each, no width) share the row. The page is far taller
  than a short window.
- '/wide': an edit, a memo, a string grid and a row layout whose button takes what its 200 px
  label leaves of the row, each filling the form's width ('/wide?flush=1': the same without
  NiceGUI's margin around the page's content).
- '/disabled': a button, an edit, a check box, a list box, a combo box and a slide bar, each with
  the background colour blue, and a label with the font colour blue. The first half is disabled
  while the page is built; "Switch" (t-switch, outside the form) turns the Enabled of every one
  of them over.
Each component's element carries a class t-<name>.
"""
import os

from nicegui import ui

from lumvane.Lumvaneplot import TChart
from lumvane.Lumvanemirk import (TButton, TCheckBox, TComboBox, TEdit, TForm, THLayout, TImage, TLabel,
                                 TListBox, TMemo, TSlideBar, TStringGrid, TVLayout)

PICTURE = ('data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg" width="100" height="60">'
           '<rect width="100" height="60" fill="teal"/></svg>')


def tagged(component, name):
    component.ui.classes(f't-{name}')
    return component


class HeightsForm(TForm):
    def onCreate(self):
        self.ui.style('overflow-y: auto')  # the page is taller than the window: it scrolls
        row = tagged(THLayout(self), 'row')
        row.Height = 50
        row.Color = '#e7f1ff'
        button = tagged(TButton(row, 'Fixed 140 px'), 'row-button')
        button.Width = 140
        button.Align = 'alLeft'
        column = tagged(TVLayout(self), 'column')
        column.Width, column.Height = 320, 180
        column.Color = '#f1f3f5'
        chart = tagged(TChart(self, 'Sales'), 'chart')
        chart.Width, chart.Height = 600, 420
        series = chart.AddLineSeries('Sales')
        for x, y in ((1, 3), (2, 5), (3, 4)):
            chart.AddXY(series, x, y)
        tagged(TImage(self, PICTURE, width=200, height=120), 'image')
        listbox = tagged(TListBox(self), 'list')
        for text in ('alpha', 'beta'):
            listbox.Items.Add(text)
        tagged(TVLayout(self), 'free-column')  # no height: it takes what is left, also nothing
        tagged(TLabel(self, 'No height of its own'), 'free-label')
        outer = tagged(TVLayout(self), 'outer')
        outer.Height = 1000
        for index in range(4):
            inner = tagged(TVLayout(outer), f'inner{index}')
            inner.Height = 200
            inner.Color = '#fff4e6' if index % 2 else '#e6fcf5'
            inner.Align = None
        shared = tagged(THLayout(self), 'shared')
        shared.Height = 60
        for name in ('left', 'right'):
            label = tagged(TLabel(shared, f'Shares the row ({name})'), f'shared-{name}')
            label.Height = 40
            label.Align = None
        tagged(TLabel(self, 'The end'), 'end')


class WideForm(TForm):
    def onCreate(self):
        tagged(TEdit(self, 'an edit'), 'edit')
        memo = tagged(TMemo(self), 'memo')
        memo.Text = 'a memo'
        grid = tagged(TStringGrid(self, ['Name', 'Amount']), 'grid')
        grid.set_data([{'Name': 'apples', 'Amount': '3'}, {'Name': 'pears', 'Amount': '5'}])
        top = tagged(THLayout(self), 'top')
        top.Height = 60
        title = TLabel(top, 'Customer')
        title.Width = 200
        title.Align = None
        save = tagged(TButton(top, 'Save'), 'save')
        save.Align = None
        top.Align = None


class DisabledLookForm(TForm):
    def onCreate(self):
        self.controls = {
            'button': TButton(self, 'Button'),
            'edit': TEdit(self, 'text'),
            'box': TCheckBox(self, 'Tick'),
            'list': TListBox(self),
            'combo': TComboBox(self, ['red', 'green']),
            'slider': TSlideBar(self),
            'label': TLabel(self, 'A label'),
        }
        self.controls['list'].Items.Add('alpha')
        for index, (name, control) in enumerate(self.controls.items()):
            tagged(control, name)
            if name == 'label':
                control.FontColor = 'blue'
            else:
                control.Color = 'blue'
            if index % 2 == 0:
                control.Enabled = False

    def switch(self):
        for control in self.controls.values():
            control.Enabled = not control.Enabled


@ui.page('/heights')
def heights() -> None:
    HeightsForm()


@ui.page('/wide')
def wide(flush: bool = False) -> None:
    if flush:  # the reference's way to make the form cover the window
        ui.query('.nicegui-content').style('padding: 0')
    WideForm()


@ui.page('/disabled')
def disabled() -> None:
    ui.button('Switch', on_click=lambda: form.switch()).classes('t-switch')
    form = DisabledLookForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
