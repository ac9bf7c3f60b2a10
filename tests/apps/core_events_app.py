"""A page whose component binds the mouse and key events; handlers show what arrived."""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TComponent, TForm


class Pad(TComponent):
    def __init__(self, parent=None):
        super().__init__(parent)
        with self._get_container():
            self.ui = ui.element('div').props('id=pad tabindex=0')
        self._bind_events()
        self._apply_visual_style()


class EventsForm(TForm):
    def onCreate(self):
        self.pad = Pad(self)
        self.pad.Width, self.pad.Height, self.pad.Color = 300, 200, 'lightblue'
        with ui.element('div'):
            self.report = ui.label('nothing yet').props('id=report')
        self.pad.onMouseMove = self.Moved
        self.pad.onMouseKeyDown = self.Pressed
        self.pad.onKeyDown = lambda Sender, Args: self.report.set_text(
            f'key {Args.Key} {Args.Code} {sorted(s.name for s in Args.Shift)}')

    def Moved(self, Sender, Args):
        self.report.set_text(f'move {Args.X} {Args.Y} {Args.Button.name} {sorted(s.name for s in Args.Shift)}')

    def Pressed(self, Sender):
        self.report.set_text(f'down {Sender.ClassName}')


@ui.page('/')
def index():
    EventsForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
