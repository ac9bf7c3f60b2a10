"""Label, button, edit and memo served for the browser tests of these controls.

Each control carries a class named t-... so that the tests can find its element.
"""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TButton, TEdit, TForm, TLabel, TMemo


class ControlsPage(TForm):
    def onCreate(self):
        self.clicks = 0
        self.status = TLabel(self, 'idle')
        self.status.ui.classes('t-status')
        self.press = TButton(self, 'Press', self.pressed)
        self.press.ui.classes('t-press')

        self.edit = TEdit(self)
        self.edit.ui.classes('t-edit')
        self.edit.onChange = self.edit_changed
        self.edit_echo = TLabel(self, 'no edit yet')
        self.edit_echo.ui.classes('t-edit-echo')

        self.memo = TMemo(self)
        self.memo.ui.classes('t-memo')
        self.memo.onChange = self.memo_changed
        self.memo_echo = TLabel(self, 'no memo yet')
        self.memo_echo.ui.classes('t-memo-echo')
        self.add_line = TButton(self, 'Add line', self.line_added)
        self.add_line.ui.classes('t-add-line')

        self.off = TButton(self, 'Off', self.off_clicked)
        self.off.ui.classes('t-off')
        self.off.Enabled = False
        self.off_echo = TLabel(self, 'off untouched')
        self.off_echo.ui.classes('t-off-echo')

    def pressed(self, sender):
        self.clicks += 1
        self.status.Caption = f'pressed {self.clicks}'

    def edit_changed(self, sender):
        self.edit_echo.Caption = f'edit: {sender.text}'

    def memo_changed(self, sender):
        lines = sender.Lines
        self.memo_echo.Caption = f'{len(lines)} lines: ' + '|'.join(lines.Strings)

    def line_added(self):
        self.memo.Lines.Add('added')

    def off_clicked(self, sender):
        self.off_echo.Caption = 'off clicked'


@ui.page('/')
def index() -> None:
    ControlsPage()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
