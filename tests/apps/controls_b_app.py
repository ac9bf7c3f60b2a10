"""A page with a combo box, date and time fields, a slide bar and two list boxes whose events (the
first list box's keys included) show in labels."""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TComboBox, TDateComboBox, TForm, TListBox, TSlideBar, TTimeComboBox
from state_report import report_button


class ControlsForm(TForm):
    def onCreate(self):
        self.combo = TComboBox(self, ['red', 'green', 'blue'])
        self.combo.ui.classes('test-combo')
        self.combo.onChange = self.combo_changed
        self.combo_status = ui.label('combo: none').classes('combo-status')

        self.date = TDateComboBox(self, '2024-03-10', 'Day')
        self.date.ui.classes('test-date')
        self.date.onChange = self.date_changed
        self.date_status = ui.label('date: none').classes('date-status')

        self.time = TTimeComboBox(self, '08:30', 'Time')
        self.time.ui.classes('test-time')
        self.time.onChange = self.time_changed
        self.time_changes = []
        self.time_status = ui.label('time: none').classes('time-status')

        self.slider = TSlideBar(self)
        self.slider.Width = 400
        self.slider.ui.classes('test-slider')
        self.slider.onChange = self.slider_changed
        self.slider_events = 0
        self.slider_status = ui.label('slider: 50 (0)').classes('slider-status')

        self.list = TListBox(self)
        self.list.ui.classes('test-list')
        for text in ('a', 'b', 'c'):
            self.list.Items.Add(text)
        self.list.onClick = self.list_clicked
        self.list.onKeyDown = self.list_key_down
        self.list.onKeyUp = self.list_key_up
        self.list_status = ui.label('list: none').classes('list-status')
        self.keys = []
        self.keys_status = ui.label('keys:').classes('keys-status')

        self.list_off = TListBox(self)
        self.list_off.ui.classes('test-list-off')
        for text in ('x', 'y'):
            self.list_off.Items.Add(text)
        self.list_off.Enabled = False
        self.list_off.onClick = self.list_off_clicked
        self.list_off_status = ui.label('list off: untouched').classes('list-off-status')
        report_button(lambda: {'times': self.time_changes})

        ui.button('centre the pickers', on_click=self.centre_pickers).classes('centre-pickers')

    def centre_pickers(self):
        self.date.PopupCentered = True
        self.time.PopupCentered = True

    def combo_changed(self, sender):
        self.combo_status.text = f'combo: {sender.ItemIndex} {sender.ui.value}'

    def date_changed(self, sender):
        self.date_status.text = f'date: {sender.Date}'

    def time_changed(self, sender):
        self.time_changes.append(sender.Time)
        self.time_status.text = 'time: ' + ' '.join(self.time_changes)

    def list_key_down(self, sender, args):
        self.keys.append(f'down {args.Key}')
        self.keys_status.text = 'keys: ' + ', '.join(self.keys)

    def list_key_up(self, sender, args):
        self.keys.append(f'up {args.Key}')
        self.keys_status.text = 'keys: ' + ', '.join(self.keys)

    def list_clicked(self):
        self.list_status.text = f'list: {self.list.ItemIndex} {self.list.Items[self.list.ItemIndex]}'

    def list_off_clicked(self):
        self.list_off_status.text = 'list off: clicked'

    def slider_changed(self):
        self.slider_events += 1
        self.slider_status.text = f'slider: {self.slider.Position} ({self.slider_events})'


@ui.page('/')
def index():
    ControlsForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
