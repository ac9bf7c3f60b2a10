"""Panels dropped on a form and inside another panel, a panel the user resizes without dragging,
and an image that stretches and reloads its own source (browser tests)."""
import json
import os
from pathlib import Path

from nicegui import app, ui

from lumvane.Lumvanemirk import TForm, TImage, TPanel

app.add_static_files('/media', Path(__file__).resolve().parents[2] / 'examples' / 'media')


def report_button(panels: dict) -> None:
    """A label with the server's Left, Top, Width and Height of each panel, filled by a button."""
    controls = ui.column().style('position: fixed; right: 10px; bottom: 10px; z-index: 100')
    with controls:
        state = ui.label('').props('data-testid=state')

        def report():
            state.text = json.dumps({name: [p.Left, p.Top, p.Width, p.Height] for name, p in panels.items()})
        ui.button('Report', on_click=report)


class DropsForm(TForm):
    def onCreate(self):
        panels = {}
        for name, parent, place, size, drag, sizeable in (
                ('solo', self, (320, 40), (160, 90), True, False),
                ('outer', self, (40, 200), (560, 320), True, False),
                ('inner', 'outer', (30, 40), (150, 80), True, False),
                ('resizer', self, (700, 60), (160, 100), False, True)):
            panel = TPanel(panels.get(parent, parent), *size)
            panel.Left, panel.Top = place
            panel.DragDrop = drag
            panel.Sizeable = sizeable
            panel.ui.props[f'data-testid'] = name
            panels[name] = panel
        panels['inner'].Color = 'khaki'
        report_button(panels)
        ui.button('Restyle', on_click=lambda: setattr(panels['resizer'], 'Opacity', 90)) \
            .style('position: fixed; right: 10px; bottom: 90px; z-index: 100')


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


@ui.page('/image')
def image():
    ImageForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
