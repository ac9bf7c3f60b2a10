"""The demo section of the list, slider and date controls: built in a form and wired."""
from __future__ import annotations

import helpers
from nicegui.testing import User

from helpers.events import emit, emit_value


async def test_demo_section_is_wired(user: User, page) -> None:
    section = helpers.load_section('controls_b')
    form, parts = await page(lambda form: (form, section.build(form)))
    slider, progress, combo, listbox = parts['slider'], parts['progress'], parts['combo'], parts['listbox']
    log = parts['log']
    assert all(child.parent is form for child in form.children)
    assert set(parts.values()) <= set(form.children)
    assert progress.ui.value == 0.5 and listbox.Count == len(section.FRUITS)

    emit_value(slider.ui, 80)  # the user moves the slide bar
    assert slider.Position == 80 and progress.ui.value == 0.8

    emit_value(combo.ui, {'value': 2, 'label': 'Cherry'})  # the user picks the third fruit
    assert combo.ItemIndex == 2 and listbox.ItemIndex == 2
    assert log.ui.rows[0] == {'Event': 'combo box', 'Value': 'Cherry'}

    row = list(listbox.list_container.default_slot.children)[3]
    emit(row, 'click', {})
    assert listbox.ItemIndex == 3
    assert progress.BarColor == section.BAR_COLORS[3] and progress.ui.props['color'] == section.BAR_COLORS[3]
    assert log.ui.rows[0] == {'Event': 'list box', 'Value': 'Date'}

    emit_value(parts['date'].date_picker, '2024-05-06')
    assert log.ui.rows[0] == {'Event': 'date', 'Value': '2024-05-06'}
    emit_value(parts['time'].time_picker, '10:15')
    emit(parts['time'].time_picker, 'click.capture')  # the click on the clock that chose the minute
    assert log.ui.rows[0] == {'Event': 'time', 'Value': '10:15'}
    assert len(log.ui.rows) == 4
