"""Label, button, edit, memo, check box and radio buttons served for the browser tests of these
controls.

Each control carries a class named t-... so that the tests can find its element.
"""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TButton, TCheckBox, TComponent, TEdit, TForm, TLabel, TMemo, TRadioButton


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

        self.box = TCheckBox(self, 'Tick me')
        self.box.ui.classes('t-box')
        self.box.onChange = self.box_changed
        self.box.onClick = self.box_clicked
        self.box_events = []
        self.box_echo = TLabel(self, 'box untouched')
        self.box_echo.ui.classes('t-box-echo')

        # three radio buttons sharing one parent form a group
        self.group = TComponent(self)
        with self.ui:
            self.group.ui = ui.column().classes('t-group')
        self.radios = [TRadioButton(self.group, caption) for caption in ('Alpha', 'Beta', 'Gamma')]
        for radio in self.radios:
            radio.onClick = self.radio_clicked
        self.radio_echo = TLabel(self, 'no radio yet')
        self.radio_echo.ui.classes('t-radio-echo')
        self.rename = TButton(self, 'Rename', self.renamed)
        self.rename.ui.classes('t-rename')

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

    def box_changed(self):
        self.box_events.append(f'change {self.box.Checked}')
        self.box_echo.Caption = ', '.join(self.box_events)

    def box_clicked(self):
        self.box_events.append('click')
        self.box_echo.Caption = ', '.join(self.box_events)

    def radio_clicked(self, sender):
        if sender.Checked:
            self.radio_echo.Caption = 'checked: ' + ' '.join(r.Caption for r in self.radios if r.Checked)

    def renamed(self):
        # every radio button gets a new caption: the checked one stays checked, the others show theirs too
        for radio in self.radios:
            radio.Caption = radio.Caption + ' 2'
        self.radio_echo.Caption = 'renamed: ' + ' '.join(r.Caption for r in self.radios if r.Checked)


@ui.page('/')
def index() -> None:
    ControlsPage()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
