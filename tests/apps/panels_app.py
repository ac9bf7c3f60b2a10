"""Panels, layouts and a grid served for the browser tests of the containers."""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TComponent, TForm, TGridLayout, THLayout, TPanel, TVLayout
from state_report import report_button


class Box(TComponent):
    """A plain component: one div with a test id."""

    def __init__(self, parent, test_id, width=None, height=None):
        super().__init__(parent)
        self._width = width
        self._height = height
        self.Color = 'lightblue'
        with self._get_container():
            self.ui = ui.element('div')
        self.ui.props['data-testid'] = test_id
        self._apply_visual_style()


class PanelsForm(TForm):
    def onCreate(self):
        self.board = TPanel(self, 900, 420)
        self.board.Left, self.board.Top = 0, 0
        self.board.ui.props['data-testid'] = 'board'
        self.mover = TPanel(self.board, 200, 120)
        self.mover.Left, self.mover.Top = 40, 40
        self.mover.Color = 'khaki'
        self.mover.ui.props['data-testid'] = 'mover'
        self.mover.DragDrop = True
        self.dropped = []  # what the mover's onMouseKeyUp saw
        self.mover.onMouseKeyUp = lambda sender, args: self.dropped.append(
            [sender.Left, sender.Top, sender.Width, sender.Height, args.X, args.Y])
        self.sizer = TPanel(self.board, 160, 100)
        self.sizer.Left, self.sizer.Top = 500, 200
        self.sizer.Sizeable = True
        self.sizer.DragDrop = True
        self.sizer.ui.props['data-testid'] = 'sizer'
        self.released = []  # what the sizer's onMouseKeyUp saw
        self.sizer.onMouseKeyUp = lambda sender, args: self.released.append(
            [sender.Left, sender.Top, sender.Width, sender.Height])
        self.drifter = TPanel(self.board, 120, 60)
        self.drifter.Left, self.drifter.Top = 700, 20
        self.drifter.DragDrop = True
        self.drifter.ui.props['data-testid'] = 'drifter'

        self.area = TPanel(self, 900, 600)
        self.area.Left, self.area.Top = 0, 440
        row = THLayout(self.area)
        row.Width, row.Height = 600, 60
        for test_id, width in (('h-fixed', 120), ('h-a', None), ('h-b', None)):
            Box(row, test_id, width=width).Align = 'alLeft'
        column = TVLayout(self.area)
        column.Width, column.Height = 200, 300
        for test_id, height in (('v-fixed', 40), ('v-a', None), ('v-b', None)):
            Box(column, test_id, height=height).Align = 'alTop'
        self.grid = TGridLayout(self.area)
        self.grid.Width, self.grid.Height = 600, 200
        self.grid.Cols = 3
        self.grid.Rows = 2
        self.grid.ui.props['data-testid'] = 'grid'
        Box(self.grid.Grid(2, 3), 'in-cell', width='100%')

        with ui.column().style('position: fixed; right: 10px; top: 10px; z-index: 100'):
            report_button(lambda: {name: [p.Left, p.Top, p.Width, p.Height]
                                   for name, p in (('board', self.board), ('mover', self.mover),
                                                   ('sizer', self.sizer), ('drifter', self.drifter))}
                          | {'released': self.released, 'dropped': self.dropped})


@ui.page('/')
def index():
    PanelsForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
