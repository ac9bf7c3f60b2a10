"""A page with a combo box, a date field, a time field and a slide bar whose events show in labels."""
import os

from nicegui import ui

from lumvane.Lumvanemirk import TComboBox, TDateComboBox, TForm, TSlideBar, TTimeComboBox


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

        self.slider = TSlideBar(self)
        self.slider.Width = 400
        self.slider.ui.classes('test-slider')
        self.slider.onChange = self.slider_changed
        self.slider_events = 0
        self.slider_status = ui.label('slider: 50 (0)').classes('slider-status')

    def combo_changed(self, sender):
        self.combo_status.text = f'combo: {sender.ItemIndex} {sender.ui.value}'

    def date_changed(self, sender):
        self.date_status.text = f'date: {sender.Date}'

    def slider_changed(self):
        self.slider_events += 1
        self.slider_status.text = f'slider: {self.slider.Position} ({self.slider_events})'


@ui.page('/')
def index():
    ControlsForm()


ui.run(host='127.0.0.1', port=int(os.environ['LUMVANE_TEST_PORT']), show=False, reload=False)
