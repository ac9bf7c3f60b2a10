"""TFrame in the simulated client: its column, the onCreate hook and where content lands."""
from __future__ import annotations

import inspect

import pytest
from nicegui import ui

from lumvane.Lumvanemirk import TComponent, TFrame, TGridLayout


class Box(TComponent):
    def __init__(self, parent=None, name=''):
        super().__init__(parent)
        self.name = name
        with self._get_container():
            self.ui = ui.element('div')


class TwoBoxes(TFrame):
    def onCreate(self):
        self.first = Box(self, 'first')
        self.second = Box(self, 'second')
        self.loose = ui.label('loose')  # no parent, frame not entered
        with self:
            self.entered = ui.label('entered')


async def test_subclass_fills_its_column_in_on_create(page) -> None:
    def build(form):
        with ui.element('section') as outer:  # the context current while the frame is made
            return form, outer, TwoBoxes(form)

    form, outer, frame = await page(build)
    assert frame in form.children and frame.parent is form
    assert frame.ui.parent_slot.parent is form.ui
    assert 'nicegui-column' in frame.ui.classes
    assert frame.children == [frame.first, frame.second]
    assert frame.ui.default_slot.children == [frame.first.ui, frame.second.ui, frame.entered]
    # created without a parent and without entering the frame: the context current at construction
    assert frame.loose.parent_slot.parent is outer


async def test_plain_frame(page) -> None:
    calls = []

    class Counting(TFrame):
        def onCreate(self):
            calls.append(self.ui)

    plain, counting = await page(lambda form: (TFrame(form), Counting(form)))
    assert plain.onCreate() is None
    assert plain.ui.default_slot.children == [] and dict(plain.ui.style) == {}
    assert calls == [counting.ui]  # called once, after the column exists


async def test_frame_in_a_grid_cell(page) -> None:
    def build(form):
        grid = TGridLayout(form)
        grid.Cols = 2
        return grid, TwoBoxes(grid.Grid(1, 2))

    grid, frame = await page(build)
    assert frame.ui.parent_slot.parent is grid._cells[(1, 2)]  # pylint: disable=protected-access
    assert frame in grid.children
    assert frame.first.ui.parent_slot.parent is frame.ui


async def test_error_in_on_create_propagates(page) -> None:
    class Failing(TFrame):
        def onCreate(self):
            self.made = Box(self)
            raise RuntimeError('broken content')

    def build(form):
        with pytest.raises(RuntimeError, match='broken content'):
            Failing(form)
        [frame] = form.children
        return frame

    frame = await page(build)
    assert frame.ui is not None and frame.children == [frame.made]
    assert frame.made.ui.parent_slot.parent is frame.ui


async def test_common_properties_style_the_column(page) -> None:
    frame = await page(TwoBoxes)
    frame.Left = 10
    style = frame.ui.style
    assert (style['left'], style['font-family']) == ('10px', 'Arial')
    assert style['display'] == 'flex'  # a shown frame keeps its column arrangement
    frame.Visible = False
    assert style['display'] == 'none !important'
    frame.Visible = True
    assert style['display'] == 'flex'
    frame.Enabled = False
    assert frame.ui.style['pointer-events'] == 'none !important'
    assert not frame.ui._event_listeners  # pylint: disable=protected-access


def test_class_and_signatures() -> None:
    assert TFrame.__bases__ == (TComponent,)
    assert str(inspect.signature(TFrame.__init__)) == '(self, parent=None)'
    assert str(inspect.signature(TFrame)) == '(parent=None)'
    assert str(inspect.signature(TFrame.onCreate)) == '(self)'
