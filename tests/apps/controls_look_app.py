"""Controls whose font, size and layout the browser tests measure.

- '/' : an edit, a memo, a combo box, date and time fields and a string grid in the font
  "Courier New", 20 px, red; a "Restyle" button turns their font colour blue and their size 16.
- '/boxes': a check box, a 90 px memo and a 300 px memo, each followed by a label;
- '/laid': a memo in a column layout, and a string grid of thirty rows with a Height of 200
  followed by a label.
Each control's element carries a class named t-... (its label after it: t-...-after). Each page
fits into the test browser's window: the form is a window of fixed size, whose controls would
otherwise shrink to fit in.
"""
import os

from nicegui import ui

from lumvane.Lumvanemirk import (TButton, TCheckBox, TComboBox, TDateComboBox, TEdit, TForm, TLabel, TMemo,
                                 TStringGrid, TTimeComboBox, TVLayout)


def tagged(component, name):
    component.ui.classes(f't-{name}')
    return component


class FontForm(TForm):
    def onCreate(self):
        memo = TMemo(self)
        memo.Text = 'memo text'
        combo = TComboBox(self, ['Apple', 'Banana'])
        combo.ItemIndex = 0
        grid = TStringGrid(self, ['Fruit', 'Count'])
        grid.set_data([{'Fruit': 'Apple', 'Count': '3'}])
        self.controls = [tagged(TEdit(self, 'edit text'), 'edit'), tagged(memo, 'memo'), tagged(combo, 'combo'),
                         tagged(TDateComboBox(self, '2024-03-10', 'Day'), 'date'),
                         tagged(TTimeComboBox(self, '08:30', 'Time'), 'time'), tagged(grid, 'grid')]
        for control in self.controls:
            control.FontName = 'Courier New'
            control.FontSize = 20
            control.FontColor = 'red'
        tagged(TButton(self, 'Restyle', self.restyle), 'restyle')

    def restyle(self, sender):
        for control in self.controls:
            control.FontColor = 'blue'
            control.FontSize = 16
        sender.Caption = 'Restyled'


class BoxesForm(TForm):
    def onCreate(self):
        tagged(TCheckBox(self, 'Tick me'), 'box')
        tagged(TLabel(self, 'after the box'), 'box-after')
        small = tagged(TMemo(self), 'small')
        small.Height = 90
        small.Text = '\n'.join(f'line {i}' for i in range(1, 21))
        tagged(TLabel(self, 'after the small memo'), 'small-after')
        tall = tagged(TMemo(self), 'tall')
        tall.Height = 300
        tagged(TLabel(self, 'after the tall memo'), 'tall-after')


class LaidForm(TForm):
    def onCreate(self):
        column = tagged(TVLayout(self), 'column')
        column.Height = 250
        column.Width = 300
        TLabel(column, 'above')
        tagged(TMemo(column), 'laid')
        TLabel(column, 'below')
        grid = tagged(TStringGrid(self, ['Row', 'Text']), 'grid')
        grid.set_data([{'Row': str(i), 'Text': f'row {i}'} for i in range(30)])
        grid.Height = 200
        tagged(TLabel(self, 'after the grid'), 'grid-after')


@ui.page('/')
def fonts():
    FontForm()


@ui.page('/boxes')
def boxes():
    BoxesForm()


@ui.page('/laid')
def laid():
    LaidForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
