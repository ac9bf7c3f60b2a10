"""Buttons to move the mouse across: lumvane's without and with mouse handlers, and NiceGUI's own."""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TButton, TForm


class TrafficForm(TForm):
    def onCreate(self):
        self.moves = 0
        self.unheard = TButton(self, 'Unheard')  # no mouse or key handler
        self.unheard.ui.props('id=unheard')
        self.plain = ui.button('Plain').props('id=plain')
        self.heard = TButton(self, 'Heard')
        self.heard.ui.props('id=heard')
        self.count = ui.label('0').props('id=count')
        self.state = ui.label('unheard').props('id=state')
        TButton(self, 'Listen with args', self.ListenWithArgs).ui.props('id=listen-args')
        TButton(self, 'Listen with sender', self.ListenWithSender).ui.props('id=listen-sender')
        TButton(self, 'Stop', self.Stop).ui.props('id=stop')

    def Counted(self):
        self.moves += 1
        self.count.set_text(str(self.moves))

    def MovedWithArgs(self, Sender, Args):
        self.Counted()

    def MovedWithSender(self, Sender):
        self.Counted()

    # the state label changes in the same update as the button's listeners
    def ListenWithArgs(self, Sender):
        self.heard.onMouseMove = self.MovedWithArgs
        self.state.set_text('args')

    def ListenWithSender(self, Sender):
        self.heard.onMouseMove = self.MovedWithSender
        self.state.set_text('sender')

    def Stop(self, Sender):
        self.heard.onMouseMove = None
        self.state.set_text('stopped')


@ui.page('/')
def index():
    TrafficForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
