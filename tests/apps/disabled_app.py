"""One page holding every input control disabled (one of them only through its disabled parent),
for the browser test of keyboard input on disabled controls.

Each control carries a class t-<name>. Every event that reaches the application is listed in the
label t-events; the button t-report writes the controls' values into t-values, with the number of
the report (a click is answered after every event sent before it); t-enable enables everything.
"""
import os

from nicegui import ui

from lumvane.Lumvanemirk import (TButton, TCheckBox, TComboBox, TComponent, TDateComboBox, TEdit, TForm,
                                 TLabel, TListBox, TMemo, TRadioButton, TSlideBar, TTimeComboBox)


class DisabledForm(TForm):
    def onCreate(self):
        self.events = []
        self.reports = 0
        self.start = TButton(self, 'Start')
        self.start.ui.classes('t-start')

        self.box = TCheckBox(self, 'Tick')
        self.box.onChange = lambda: self.heard('box')
        self.radio = TRadioButton(self, 'Pick')
        self.radio.onClick = lambda sender: self.heard('radio')
        self.edit = TEdit(self, 'start')
        self.edit.onChange = lambda sender: self.heard('edit')
        self.memo = TMemo(self)
        self.memo.Text = 'start'
        self.memo.onChange = lambda sender: self.heard('memo')
        self.combo = TComboBox(self, ['red', 'green', 'blue'])
        self.combo.ItemIndex = 0
        self.combo.onChange = lambda sender: self.heard('combo')
        self.list = TListBox(self)
        for text in ('a', 'b', 'c'):
            self.list.Items.Add(text)
        self.list.onClick = lambda: self.heard('list')
        self.slider = TSlideBar(self)
        self.slider.onChange = lambda: self.heard('slider')
        self.date = TDateComboBox(self, '2024-03-10', 'Day')
        self.date.onChange = lambda sender: self.heard('date')
        self.time = TTimeComboBox(self, '08:30', 'Time')
        self.time.onChange = lambda sender: self.heard('time')
        # enabled itself, disabled through its parent
        self.holder = TComponent(self)
        with self.ui:
            self.holder.ui = ui.column().classes('t-holder')
        self.inner = TEdit(self.holder, 'inner')
        self.inner.onChange = lambda sender: self.heard('inner')

        self.controls = {'box': self.box, 'radio': self.radio, 'edit': self.edit, 'memo': self.memo,
                         'combo': self.combo, 'list': self.list, 'slider': self.slider, 'date': self.date,
                         'time': self.time, 'inner': self.inner}
        for name, control in self.controls.items():
            control.ui.classes(f't-{name}')
            if control is not self.inner:
                control.Enabled = False
        self.holder.Enabled = False

        self.end = TButton(self, 'Report', self.report)
        self.end.ui.classes('t-report')
        TButton(self, 'Enable', self.enable).ui.classes('t-enable')
        self.event_label = TLabel(self, 'events:')
        self.event_label.ui.classes('t-events')
        self.values = TLabel(self, '')
        self.values.ui.classes('t-values')

    def heard(self, name):
        self.events.append(name)
        self.event_label.Caption = 'events:' + ','.join(self.events)

    def report(self, sender):
        values = {'box': self.box.Checked, 'radio': self.radio.Checked, 'edit': self.edit.text,
                  'memo': self.memo.Text, 'combo': self.combo.ItemIndex, 'list': self.list.ItemIndex,
                  'slider': self.slider.Position, 'date': self.date.Date, 'time': self.time.Time,
                  'inner': self.inner.text}
        self.reports += 1
        self.values.Caption = f'report={self.reports};' + ';'.join(f'{name}={value}' for name, value in values.items())

    def enable(self, sender):
        for control in self.controls.values():
            control.Enabled = True
        self.holder.Enabled = True


@ui.page('/')
def index() -> None:
    DisabledForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
