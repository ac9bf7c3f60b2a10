"""The demo section of the containers: built in a form and wired."""
from __future__ import annotations

import helpers
from nicegui.testing import User

from helpers.events import emit, emit_value
from lumvane.Lumvanemirk import TButton, TFrame, TGridLayout, THLayout, TPanel, TVLayout


async def test_demo_section_is_wired(user: User, page) -> None:
    section = helpers.load_section('panels')
    parts = await page(section.build)
    panel, stage, grid, card = parts['panel'], parts['stage'], parts['grid'], parts['card']
    assert isinstance(stage, TFrame) and isinstance(card, TFrame)
    assert isinstance(panel, TPanel) and panel.parent is stage
    assert panel.DragDrop and panel.Sizeable and 'mirk-panel-resizable' in panel.ui.classes
    assert isinstance(parts['row'], THLayout) and isinstance(parts['column'], TVLayout)
    assert isinstance(grid, TGridLayout) and (grid.Cols, grid.Rows) == (3, 2)
    assert all(child.parent['owner'] is grid for child in grid.children)

    # a move reported by the browser reaches the panel, and the place label at the next tick of
    # the section's 0.5 s timer
    emit(panel.ui, 'dragend', [120, 60, 240, 130])
    assert (panel.Left, panel.Top) == (120, 60)
    await user.should_see('Panel at left 120, top 60, size 240 x 130', retries=15)

    # the row's fixed button and shared labels
    button, left, right = parts['row'].children
    assert button.ui.style['flex-shrink'] == '0' and left.ui.style['flex-grow'] == '1'

    # a button in a grid cell, then the grid switched off by its check box
    cell_button = next(c for c in grid.children if isinstance(c, TButton))
    user.find('Click in a cell').click()
    assert parts['grid_status'].Caption == '1 click(s) in the grid'
    emit_value(parts['grid_enabled'].ui, False)
    assert grid.Enabled is False and cell_button.ui.style['pointer-events'] == 'none !important'
    user.find('Click in a cell').click()
    assert parts['grid_status'].Caption == '1 click(s) in the grid'

    # the frame subclass built its content in onCreate
    card.name.text = 'Ada'
    user.find('Greet').click()
    assert card.answer.Caption == 'Hello, Ada!'
