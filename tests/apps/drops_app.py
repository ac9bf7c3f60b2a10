"""Panels dropped on a form, inside another panel and inside a scrolled panel, a panel the user
resizes without dragging, a panel with an HTML id of the application's, controls that use the
mouse on draggable panels, and an image that stretches and reloads its own source (browser
tests)."""
import os
from pathlib import Path

from nicegui import app, ui

from lumvane.Lumvanemirk import TEdit, TForm, TImage, TListBox, TMemo, TPanel, TSlideBar, TStringGrid
from state_report import report_button

app.add_static_files('/media', Path(__file__).resolve().parents[2] / 'examples' / 'media')


def panel_report(panels: dict) -> None:
    """The state report (state_report.py) of the server's Left, Top, Width and Height of each panel."""
    with ui.column().style('position: fixed; right: 10px; bottom: 10px; z-index: 100'):
        report_button(lambda: {name: [p.Left, p.Top, p.Width, p.Height] for name, p in panels.items()})


class DropsForm(TForm):
    def onCreate(self):
        panels = {}
        for name, parent, place, size, drag, sizeable in (
                ('solo', self, (320, 40), (160, 90), True, False),
                ('outer', self, (40, 200), (560, 320), True, False),
                ('inner', 'outer', (30, 40), (150, 80), True, False),
                ('resizer', self, (700, 60), (160, 100), False, True),
                ('scroller', self, (700, 240), (400, 260), False, True),  # scrolls: its content is taller
                ('deep', 'scroller', (40, 300), (150, 80), True, False),
                ('notes', self, (700, 560), (160, 100), True, True)):  # has an HTML id of the app's
            panel = TPanel(panels.get(parent, parent), *size)
            panel.Left, panel.Top = place
            panel.DragDrop = drag
            panel.Sizeable = sizeable
            panel.ui.props[f'data-testid'] = name
            panels[name] = panel
        panels['inner'].Color = 'khaki'
        panels['notes'].ui.props('id=notes')
        panel_report(panels)

        def restyle():
            for name in ('resizer', 'notes'):
                panels[name].Opacity = 90
        ui.button('Restyle', on_click=restyle) \
            .style('position: fixed; right: 10px; bottom: 90px; z-index: 100')


class ControlsForm(TForm):
    """Controls that use the mouse themselves on a draggable panel inside another draggable panel;
    each control sits in a small panel of its own, so that its place does not hang on the others'
    sizes."""
    def onCreate(self):
        panels = {}
        for name, parent, place, size in (('holder', self, (20, 20), (1000, 740)),
                                          ('box', 'holder', (20, 20), (900, 700))):
            panel = TPanel(panels.get(parent, parent), *size)
            panel.Left, panel.Top = place
            panel.DragDrop = True
            panel.ui.props['data-testid'] = name
            panels[name] = panel

        def cell(place, size):
            panel = TPanel(panels['box'], *size)
            panel.Left, panel.Top = place
            return panel
        TEdit(cell((20, 20), (400, 70)), 'Some text to select with the mouse').ui.props['data-testid'] = 'edit'
        memo = TMemo(cell((20, 110), (400, 150)))
        memo.Lines.Add('A memo line to select with the mouse')
        memo.ui.props['data-testid'] = 'memo'
        TSlideBar(cell((20, 280), (400, 60))).ui.props['data-testid'] = 'slider'
        listbox = TListBox(cell((460, 20), (220, 170)))
        for i in range(12):
            listbox.Items.Add(f'Row {i}')
        listbox.ui.props['data-testid'] = 'list'
        grid = TStringGrid(cell((460, 210), (400, 240)), ['Name', 'Value'])
        grid.set_data([{'Name': f'cell {i}', 'Value': i} for i in range(3)])
        grid.ui.props['data-testid'] = 'grid'
        panel_report(panels)


class ImageForm(TForm):
    def onCreate(self):
        img = TImage(self, '/media/slide-red.png', 300, 300)  # a 16:9 picture in a square
        img.ui.props['data-testid'] = 'image'
        finished = ui.label('0').props('data-testid=finished')
        img.onLoadImageFinish = lambda sender: finished.set_text(str(int(finished.text) + 1))

        def stretch():
            img.Stretch = True
            img.Visible = True  # the next restyle
        ui.button('Stretch', on_click=stretch)
        ui.button('Reload', on_click=lambda: img.LoadImage('/media/slide-red.png'))


@ui.page('/')
def index():
    DropsForm()


@ui.page('/controls')
def controls():
    ControlsForm()


@ui.page('/image')
def image():
    ImageForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
