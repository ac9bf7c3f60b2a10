"""The demo section of the text, button and toggle controls: built in a form and wired."""
from __future__ import annotations

import helpers
from nicegui.testing import User

from helpers.events import emit, emit_value
from lumvane.Lumvanemirk import TButtonShape, TCheckBox, TRadioButton


async def test_demo_section_is_wired(user: User, page) -> None:
    section = helpers.load_section('controls_a')
    form, parts = await page(lambda form: (form, section.build(form)))
    button, status, memo = parts['button'], parts['status'], parts['memo']
    assert all(child.parent is form for child in form.children)

    user.find('Press me').click()
    assert status.Caption == 'Press me clicked 1 time(s)'

    round_box, enable_box = [c for c in form.children if isinstance(c, TCheckBox)]
    emit_value(round_box.ui, True)
    assert button.Shape is TButtonShape.RoundRect
    emit_value(enable_box.ui, False)
    assert button.Enabled is False
    user.find('Press me').click()
    assert status.Caption == 'Press me clicked 1 time(s)'

    parts['edit'].text = 'hi'
    emit(parts['edit'].ui, 'change', {})
    assert status.Caption == 'Edit says: hi'

    user.find('Add a memo line').click()
    assert memo.Lines.Strings == ['First line', 'Second line', 'Line added at 3']
    await user.should_see('The memo holds 3 line(s).')

    green = next(c for c in form.children if isinstance(c, TRadioButton) and c.Caption == 'Green')
    user.find('Green').click()
    assert green.Checked and parts['heading'].ui.style['color'] == 'green'
