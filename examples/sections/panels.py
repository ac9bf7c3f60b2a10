"""Demo section: a draggable, resizable panel, a row and a column layout, a grid and frames.

``build(form)`` creates the section with the form as parent:

- a stage (a frame subclass with a positioned column) holding a panel that the user drags
  around and resizes from its corner; a timer shows where the server thinks the panel is;
- a row layout with a fixed-width button and two labels sharing the rest of the row;
- a column layout with a fixed-height edit and two labels sharing the rest of the height;
- a 3 x 2 grid holding labels, a button and an edit, with a check box that disables it;
- a small frame subclass (a greeting card) built in its ``onCreate``.
"""
from lumvane.Lumvanemirk import (TButton, TCheckBox, TEdit, TFrame, TGridLayout, THLayout, TLabel, TPanel,
                                 TTimer, TVLayout)


class PanelStage(TFrame):
    """A frame whose column is the positioned area the draggable panel lives in."""

    def onCreate(self):
        self.ui.style('position: relative; border: 1px dashed #adb5bd; overflow: hidden')
        self.Width, self.Height = '100%', 130
        self.panel = TPanel(self, 240, 90)
        self.panel.Left, self.panel.Top = 20, 20
        self.panel.Color = 'lightyellow'
        self.panel.BorderRadius = 8
        self.panel.Sizeable = True
        self.panel.DragDrop = True
        TLabel(self.panel, 'Drag me, or resize me from the corner.')


class GreetingCard(TFrame):
    """A frame subclass: its content is built in onCreate with the frame as parent."""

    def onCreate(self):
        TLabel(self, 'A frame: a reusable group of controls')
        self.name = TEdit(self, 'your name')
        self.answer = TLabel(self, '')
        TButton(self, 'Greet', self.greet).Width = 120

    def greet(self, sender):
        self.answer.Caption = f'Hello, {self.name.text}!'


def build(form):
    parts = {}
    form.ui.style('overflow-y: auto')  # the section is taller than a small window
    heading = TLabel(form, 'Containers: panel, layouts, grid and frame')
    heading.FontSize = 18

    # draggable, resizable panel
    stage = PanelStage(form)
    panel = stage.panel
    where = TLabel(form, '')

    def show_place():
        text = f'Panel at left {panel.Left}, top {panel.Top}, size {panel.Width} x {panel.Height}'
        if where.Caption != text:
            where.Caption = text

    show_place()
    timer = TTimer(0.5)
    timer.onTimer = show_place
    timer.Enabled = True

    # a row: a fixed-width button, two labels sharing the rest
    row = THLayout(form)
    row.Height = 50
    row.Gap_Top = row.Gap_Bottom = 4
    row.Color = '#e7f1ff'
    row_button = TButton(row, 'Fixed 140 px')
    row_button.Width = 140
    row_left = TLabel(row, 'Shares the row')
    row_left.Color = '#cfe2ff'
    row_right = TLabel(row, 'Shares the row too')
    row_right.Color = '#9ec5fe'
    for child in (row_button, row_left, row_right):
        child.Align = 'alLeft'  # the layout sizes a child when its Align is assigned

    # a column: a fixed-height edit, two labels sharing the rest
    column = TVLayout(form)
    column.Width, column.Height = 320, 124
    column.Gap_Left = column.Gap_Right = 4
    column.Color = '#f1f3f5'
    column_edit = TEdit(column, 'Fixed 56 px high')
    column_edit.Height = 56
    column_top = TLabel(column, 'Takes half of the rest')
    column_top.Color = '#d3f9d8'
    column_bottom = TLabel(column, 'Takes the other half')
    column_bottom.Color = '#b2f2bb'
    for child in (column_edit, column_top, column_bottom):
        child.Align = 'alTop'

    # a grid holding controls
    grid = TGridLayout(form)
    grid.Height = 124  # two rows, each tall enough for an edit
    grid.Color = '#fff4e6'
    grid.Cols = 3
    grid.Rows = 2
    TLabel(grid.Grid(1, 1), 'Row 1, column 1')
    TLabel(grid.Grid(1, 2), 'Row 1, column 2')
    grid_status = TLabel(grid.Grid(1, 3), 'No clicks yet')
    clicks = {'count': 0}

    def grid_clicked(sender):
        clicks['count'] += 1
        grid_status.Caption = f'{clicks["count"]} click(s) in the grid'

    TButton(grid.Grid(2, 1), 'Click in a cell', grid_clicked)
    TEdit(grid.Grid(2, 2), 'An edit in a cell')
    TLabel(grid.Grid(2, 3), 'Row 2, column 3')
    grid_enabled = TCheckBox(form, 'Grid enabled')
    grid_enabled.Checked = True

    def grid_toggled():
        grid.Enabled = bool(grid_enabled.Checked)

    grid_enabled.onChange = grid_toggled

    # a frame subclass
    card = GreetingCard(form)

    parts.update(heading=heading, stage=stage, panel=panel, where=where, timer=timer, row=row,
                 column=column, grid=grid, grid_status=grid_status, grid_enabled=grid_enabled, card=card)
    return parts
