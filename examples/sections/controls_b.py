"""Demo section: combo box, list box, string grid, slide bar, progress bar, date and time fields.

``build(form)`` creates the controls with ``form`` as their parent and wires them together:
- moving the slide bar fills the progress bar;
- choosing a fruit in the combo box selects the same fruit in the list box;
- clicking a row of the list box, or picking a date or a time, adds a row to the log grid;
- the list box's row click also colours the progress bar.
"""
from __future__ import annotations

from lumvane.Lumvanemirk import (TComboBox, TDateComboBox, TListBox, TProgressBar, TSlideBar,
                                 TStringGrid, TTimeComboBox)

FRUITS = ['Apple', 'Banana', 'Cherry', 'Date', 'Elderberry']
BAR_COLORS = ['red', 'amber', 'pink', 'brown', 'purple']


def build(form):
    """Creates the section's controls on ``form`` and returns them by name."""
    c = {}

    slider = TSlideBar(form)
    slider.Width = 320
    progress = TProgressBar(form)
    progress.Width = 320
    progress.Position = slider.Position

    def slider_moved():
        progress.Position = slider.Position

    slider.onChange = slider_moved

    combo = TComboBox(form, list(FRUITS))
    combo.Width = 320

    listbox = TListBox(form)
    for fruit in FRUITS:
        listbox.Items.Add(fruit)
    listbox.ItemHeight = 28

    date = TDateComboBox(form, '', 'Pick a date')
    date.Width = 320
    time = TTimeComboBox(form, '', 'Pick a time')
    time.Width = 320

    log = TStringGrid(form, ['Event', 'Value'])
    log.Width = 'min(420px, 100%)'  # narrower in a narrow window
    rows = []

    def add_row(event, value):
        rows.insert(0, {'Event': event, 'Value': str(value)})
        del rows[8:]
        log.set_data(list(rows))

    def combo_changed(sender):
        listbox.ItemIndex = sender.ItemIndex
        add_row('combo box', sender.ui.value)

    def list_clicked():
        index = listbox.ItemIndex
        progress.BarColor = BAR_COLORS[index % len(BAR_COLORS)]
        add_row('list box', listbox.Items[index])

    combo.onChange = combo_changed
    listbox.onClick = list_clicked
    date.onChange = lambda sender: add_row('date', sender.Date)
    time.onChange = lambda sender: add_row('time', sender.Time)

    c.update(slider=slider, progress=progress, combo=combo, listbox=listbox, date=date, time=time,
             log=log)
    return c
