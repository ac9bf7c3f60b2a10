"""Layout base, row and column layouts and the grid with its cell parents, in the simulated client."""
from __future__ import annotations

import inspect
import math

import pytest
from nicegui import ui

from helpers import nested
from lumvane.Lumvanemirk import TComponent, TGridLayout, THLayout, TMIRKLayoutBase, TPanel, TVLayout

FLEX_START = ('display: flex; flex-direction: {}; width: 100%; height: 100%; box-sizing: border-box; '
              'overflow: hidden; padding: 0px 0px 0px 0px')
NEW_GRID = 'display: grid; grid-template-columns: repeat(1, 1fr); grid-template-rows: repeat(1, 1fr); gap: 2px; '
CELL_STYLE = {'width': '100%', 'height': '100%', 'padding': '2px', 'display': 'flex', 'overflow': 'hidden',
              'position': 'relative'}


class Box(TComponent):
    """A small component with one div element and a size of its own."""

    def __init__(self, parent=None, width=None, height=None):
        super().__init__(parent)
        self._width = width
        self._height = height
        with self._get_container():
            self.ui = ui.element('div')
        self._apply_visual_style()


class LateBox(TComponent):
    """A component that assigns Align before it has an element (as the image does)."""

    def __init__(self, parent=None):
        super().__init__(parent)
        self.Align = 'alClient'
        with self._get_container():
            self.ui = ui.element('div')


# ---- strict size rule ---------------------------------------------------------------------------

@pytest.mark.parametrize('value, expected', [
    (120, '120px'), (2.5, '2.5px'), (-5, '-5px'), (True, 'Truepx'), ('  40  ', '40px'), ('50%', '50%'),
    ('12px', '12px'), ('12 px', '12 px'), ('2.5', '2.5'), ('-5', '-5'), ('12PX', '12PX'), ('auto', 'auto'),
    (' auto ', 'auto'), ('', ''), (None, 'None'), ([1], '[1]'),
])
def test_strict_size_rule(value, expected) -> None:
    assert TMIRKLayoutBase()._parse_size(value) == expected  # pylint: disable=protected-access
    for cls in (THLayout, TVLayout, TGridLayout):
        assert cls._parse_size is TMIRKLayoutBase._parse_size  # pylint: disable=protected-access


# ---- row and column -------------------------------------------------------------------------------

@pytest.mark.parametrize('cls, direction, element_class, classes', [
    (THLayout, 'row', 'nicegui-row', ['gap-0', 'flex-nowrap', 'items-stretch']),
    (TVLayout, 'column', 'nicegui-column', ['gap-0']),
])
async def test_new_flex_layout(page, style_calls, cls, direction, element_class, classes) -> None:
    form, lay = await page(lambda form: (form, cls(form)))
    assert lay in form.children and lay.ui.parent_slot.parent is form.ui
    assert element_class in lay.ui.classes and set(classes) <= set(lay.ui.classes)
    assert style_calls.of(lay.ui) == [FLEX_START.format(direction)]  # no common style routine
    assert (lay.Width, lay.Height, lay.Color, lay.Gap_Top, lay.Gap_Bottom, lay.Gap_Left, lay.Gap_Right) == \
        (None, None, None, 0, 0, 0, 0)
    assert not lay.ui._event_listeners  # pylint: disable=protected-access


@pytest.mark.parametrize('cls', [THLayout, TVLayout])
@pytest.mark.parametrize('prop, value, tail, key, expected', [
    ('Width', 300, '; width: 300px', 'width', '300px'),
    ('Width', '50%', '; width: 50%', 'width', '50%'),
    ('Width', ' 40 ', '; width: 40px', 'width', '40px'),
    ('Width', 0, '', 'width', '100%'),
    ('Width', '', '', 'width', '100%'),
    ('Height', 120, '; height: 120px; flex-shrink: 0', 'height', '120px'),  # it holds in the form's column
    ('Color', 'teal', '; background-color: teal', 'background-color', 'teal'),
    ('Gap_Left', 8, '', 'padding', '0px 0px 0px 8px'),
    ('Gap_Top', 2.5, '', 'padding', '2.5px 0px 0px 0px'),
    ('Gap_Right', '4px', '', 'padding', '0px 4pxpx 0px 0px'),
    ('Gap_Bottom', 3, '', 'padding', '0px 0px 3px 0px'),
])
async def test_flex_layout_setters(page, style_calls, cls, prop, value, tail, key, expected) -> None:
    lay = await page(cls)
    if prop == 'Width':
        lay.Width = 200  # a set width goes again when it is cleared
    setattr(lay, prop, value)
    assert getattr(lay, prop) == value
    assert style_calls.of(lay.ui)[-1] == FLEX_START.format(
        'row' if cls is THLayout else 'column').replace('padding: 0px 0px 0px 0px', 'padding: ' + (
            expected if key == 'padding' else '0px 0px 0px 0px')) + tail
    assert lay.ui.style[key] == expected


async def test_flex_layout_style_order_and_repeated_setters(page, style_calls) -> None:
    lay = await page(THLayout)
    lay.Height = '30%'
    lay.Width = 300
    lay.Color = 'red'
    assert style_calls.of(lay.ui)[-1] == (FLEX_START.format('row') +
                                          '; background-color: red; width: 300px; height: 30%; flex-shrink: 0')
    count = len(style_calls.of(lay.ui))
    lay.Color = 'red'
    assert len(style_calls.of(lay.ui)) == count + 1
    lay.Color = None  # no background declaration: the element keeps the colour
    assert lay.ui.style['background-color'] == 'red'


async def test_padding_style() -> None:
    lay = TMIRKLayoutBase()
    assert lay._get_padding_style() == 'padding: 0px 0px 0px 0px'  # pylint: disable=protected-access
    lay.Gap_Top, lay.Gap_Right, lay.Gap_Bottom, lay.Gap_Left = 1, 2, 3, 4
    assert lay._get_padding_style() == 'padding: 1px 2px 3px 4px'  # pylint: disable=protected-access


def test_layout_base_has_no_element() -> None:
    lay = TMIRKLayoutBase()
    assert not hasattr(lay, 'ui')
    lay.Width, lay.Height, lay.Color, lay.Gap_Left = 10, 20, 'red', 5
    assert (lay.Width, lay.Height, lay.Color, lay.Gap_Left) == (10, 20, 'red', 5)
    assert lay._apply_style() is None  # pylint: disable=protected-access
    assert lay.children == [] and lay.parent is None


H_CASES = [
    ((None, None), 'flex-grow: 1; flex-shrink: 1; width: 0; height: auto'),
    ((120, None), 'width: 120px !important; flex-grow: 0; flex-shrink: 0; height: auto'),
    ((None, '3em'), 'flex-grow: 1; flex-shrink: 1; width: 0; height: 3em !important'),
    (('25%', 40), 'width: 25% !important; flex-grow: 0; flex-shrink: 0; height: 40px !important'),
]
V_CASES = [
    ((None, None), 'flex-grow: 1; height: 0; width: 100%'),
    ((None, 40), 'height: 40px; flex-grow: 0; flex-shrink: 0; width: 100%'),
    ((120, None), 'flex-grow: 1; height: 0; width: 120px'),
    ((0, '50%'), 'height: 50%; flex-grow: 0; flex-shrink: 0; width: 100%'),
]


@pytest.mark.parametrize('cls, size, expected', [(THLayout, *c) for c in H_CASES] + [(TVLayout, *c) for c in V_CASES])
async def test_child_sizing_on_align(page, style_calls, cls, size, expected) -> None:
    lay, box = await page(nested(cls, lambda lay: Box(lay, *size)))
    assert box.ui.parent_slot.parent is lay.ui
    before = len(style_calls.of(box.ui))
    box.Align = None
    calls = style_calls.of(box.ui)[before:]
    assert len(calls) == 2 and calls[1] == expected  # the child's own routine first, then the layout's
    assert lay.add_child_style(box) is None


async def test_child_sizing_uses_the_child_size_rule(page, style_calls) -> None:
    def build(form):
        row = THLayout(form)
        return row, TVLayout(row), Box(row)

    row, nested_layout, box = await page(build)
    for child, width in ((nested_layout, '40px'), (box, ' 40 ')):
        child._width = ' 40 '  # pylint: disable=protected-access
        row.add_child_style(child)
        assert style_calls.of(child.ui)[-1].startswith(f'width: {width} !important;')


async def test_child_without_element_is_left_alone(page) -> None:
    boxes = await page(lambda form: [LateBox(cls(form)) for cls in (THLayout, TVLayout, TGridLayout)])
    for box in boxes:
        assert 'flex-grow' not in box.ui.style and 'width' not in box.ui.style
    plain = TComponent()
    for box in boxes:
        assert box.parent.add_child_style(plain) is None


async def test_child_size_changes_reach_the_layout_only_on_align(page) -> None:
    lay, box = await page(nested(THLayout, Box))
    box.Align = 'alTop'
    box.Width = 90
    assert (box.ui.style['flex-grow'], box.ui.style['width']) == ('1', '90px')
    box.Align = 'alTop'
    assert (box.ui.style['flex-grow'], box.ui.style['width']) == ('0', '90px !important')
    lay.Width = 500  # the layout's own setters never restyle its children
    lay.Gap_Left = 3
    assert box.ui.style['width'] == '90px !important'


async def test_relative_width_of_a_layout(page) -> None:
    lay = await page(TVLayout)
    lay.WidthR = 50
    assert lay.Width == '50%' and lay.ui.style['width'] == '50%'
    lay.Height = 100
    assert lay.WidthR == 50 and lay.ui.style['width'] == '50%'
    lay.Width = 200
    assert lay.WidthR == 50


async def test_layout_stays_a_flex_container_while_shown(page) -> None:
    panel, lay = await page(nested(TPanel, THLayout))
    panel.Enabled = False  # restyles the direct children with the common routine
    assert lay.ui.style['display'] == 'flex'
    assert lay.ui.style['pointer-events'] == 'none !important'
    lay.Visible = False
    assert lay.ui.style['display'] == 'none !important'
    lay.Width = 100  # rebuilding its own style does not show it again
    assert lay.ui.style['display'] == 'none !important'
    lay.Visible = True
    assert lay.ui.style['display'] == 'flex'


# ---- grid -----------------------------------------------------------------------------------------

def cell_keys(grid) -> list:
    return list(grid._cells)  # pylint: disable=protected-access


async def test_new_grid(page, style_calls) -> None:
    form, grid = await page(lambda form: (form, TGridLayout(form)))
    assert grid in form.children and grid.ui.tag == 'div'
    assert style_calls.of(grid.ui)[:2] == ['display: grid; width: 100%; height: 100%;', NEW_GRID]
    assert (grid.Cols, grid.Rows) == (1, 1)
    assert cell_keys(grid) == [(1, 1)]
    [cell] = grid.ui.default_slot.children
    assert cell is grid._cells[(1, 1)] and dict(cell.style) == CELL_STYLE  # pylint: disable=protected-access
    assert 'font-family' not in grid.ui.style  # the common style routine does not run


async def test_grid_shape_and_cells(page) -> None:
    grid = await page(TGridLayout)
    grid.Cols = 3
    grid.Rows = 2
    assert cell_keys(grid) == [(1, 1), (1, 2), (1, 3), (2, 1), (2, 2), (2, 3)]
    assert grid.ui.default_slot.children == list(grid._cells.values())  # pylint: disable=protected-access
    assert grid.ui.style['grid-template-columns'] == 'repeat(3, 1fr)'
    assert grid.ui.style['grid-template-rows'] == 'repeat(2, 1fr)'
    assert grid.Grid(2, 3)['ui'] is grid._cells[(2, 3)]  # pylint: disable=protected-access


@pytest.mark.parametrize('value, stored', [('4', 4), (2.9, 2), (True, 1), (100, 100)])
async def test_grid_counts_go_through_int(page, value, stored) -> None:
    grid = await page(TGridLayout)
    grid.Cols = value
    grid.Rows = value
    assert (grid.Cols, grid.Rows) == (stored, stored)
    assert len(cell_keys(grid)) == max(stored, 0) ** 2


@pytest.mark.parametrize('value, error', [('abc', ValueError), (None, TypeError), ('2.5', ValueError),
                                          (0, ValueError), (-1, ValueError), ('-2', ValueError), (0.5, ValueError),
                                          (101, ValueError), (100000, ValueError), (math.nan, ValueError),
                                          (math.inf, ValueError), (10 ** 30, OverflowError), (-2 ** 64, OverflowError)])
async def test_grid_refuses_counts_int_cannot_convert(page, value, error) -> None:
    grid = await page(TGridLayout)
    grid.Cols = 2
    cells = dict(grid._cells)  # pylint: disable=protected-access
    style = dict(grid.ui.style)
    with pytest.raises(error):
        grid.Cols = value
    with pytest.raises(error):
        grid.Rows = value
    assert (grid.Cols, grid.Rows) == (2, 1)
    assert grid._cells == cells and dict(grid.ui.style) == style  # pylint: disable=protected-access


async def test_reassigning_a_count_rebuilds_and_discards_content(page) -> None:
    grid, box = await page(nested(TGridLayout, lambda grid: Box(grid.Grid(1, 1))))
    old_cell = grid._cells[(1, 1)]  # pylint: disable=protected-access
    assert box.ui.parent_slot.parent is old_cell
    grid.Cols = 1
    assert grid._cells[(1, 1)] is not old_cell  # pylint: disable=protected-access
    assert box.ui.is_deleted and old_cell.is_deleted
    assert box in grid.children


async def test_grid_counts_out_of_bounds_are_named(page) -> None:
    grid = await page(TGridLayout)
    with pytest.raises(ValueError, match=r'^TGridLayout\.Cols must be from 1 to 100, not 0$'):
        grid.Cols = 0
    with pytest.raises(ValueError, match=r'^TGridLayout\.Rows must be from 1 to 100, not 100000$'):
        grid.Rows = 100000  # refused before any of the cells is built
    assert cell_keys(grid) == [(1, 1)] and grid.ui.style['grid-template-columns'] == 'repeat(1, 1fr)'


async def test_cell_parents(page) -> None:
    def build(form):
        grid = TGridLayout(form)
        grid.Cols = 2
        grid.Rows = 2
        return grid, Box(grid.Grid(3, 1)), Box(grid.Grid(1, 2))

    grid, outside, in_cell = await page(build)
    for row, col in ((0, 1), (3, 1), (1, 5), ('1', 1)):
        assert grid.Grid(row, col)['ui'] is grid.ui
    assert grid.Grid(1.0, 2)['ui'] is grid._cells[(1, 2)]  # pylint: disable=protected-access
    first, second = grid.Grid(1, 1), grid.Grid(1, 1)
    assert first == second and first is not second
    assert list(first) == ['ui', 'owner'] and first['owner'] is grid and type(first) is dict
    assert grid.ui.default_slot.children[-1] is outside.ui  # after the cells
    assert in_cell.ui.parent_slot.parent is grid._cells[(1, 2)]  # pylint: disable=protected-access
    assert grid.children == [outside, in_cell]
    assert in_cell.parent == {'ui': grid._cells[(1, 2)], 'owner': grid}  # pylint: disable=protected-access


async def test_grid_enabled_reaches_components_in_cells(page) -> None:
    grid, box = await page(nested(TGridLayout, lambda grid: Box(grid.Grid(1, 1))))
    grid.Enabled = False
    assert box.ui.style['pointer-events'] == 'none !important'
    assert box.Enabled is True and not box._is_effectively_enabled()  # pylint: disable=protected-access
    grid.Enabled = True
    assert box.ui.style['pointer-events'] == 'auto'


async def test_grid_size_and_colour_apply_at_once_and_keep_the_cells(page, style_calls) -> None:
    grid, box = await page(nested(TGridLayout, lambda grid: Box(grid.Grid(1, 1))))
    cells = dict(grid._cells)  # pylint: disable=protected-access
    grid.Width = ' 80% '
    assert style_calls.of(grid.ui)[-1].endswith('gap: 2px; width: 80%; ')
    grid.Color = 'beige'
    assert grid.ui.style['background-color'] == 'beige' and grid.ui.style['width'] == '80%'
    grid.Height = 300
    assert style_calls.of(grid.ui)[-1].endswith('background-color: beige; width: 80%; height: 300px; flex-shrink: 0; ')
    grid.Gap_Left = 8  # no effect on a grid
    assert 'padding' not in grid.ui.style
    assert grid._cells == cells and not box.ui.is_deleted  # pylint: disable=protected-access
    grid.Rows = 1  # a new shape keeps them
    assert style_calls.of(grid.ui)[-1].endswith('background-color: beige; width: 80%; height: 300px; flex-shrink: 0; ')


async def test_grid_layout_notification(page, style_calls) -> None:
    def build(form):
        grid = TGridLayout(form)
        return Box(grid, 50, 50), Box(grid.Grid(1, 1), 50, 50)

    direct, in_cell = await page(build)
    direct.Align = 'alClient'
    assert style_calls.of(direct.ui)[-1] == 'width: 100% !important; height: 100% !important;'
    before = len(style_calls.of(in_cell.ui))
    in_cell.Align = 'alClient'
    assert len(style_calls.of(in_cell.ui)) == before + 1  # only its own style routine
    assert in_cell.ui.style['width'] == '50px'


async def test_grid_keeps_its_display_and_hidden_state(page) -> None:
    grid = await page(TGridLayout)
    grid.Left = 5
    assert grid.ui.style['display'] == 'grid'
    grid.Visible = False
    assert grid.ui.style['display'] == 'none !important'
    grid.Cols = 2
    assert grid.ui.style['display'] == 'none !important'
    grid.Visible = True
    assert grid.ui.style['display'] == 'grid'


def test_classes_and_signatures() -> None:
    assert TMIRKLayoutBase.__bases__ == (TComponent,)
    for cls in (THLayout, TVLayout, TGridLayout):
        assert cls.__bases__ == (TMIRKLayoutBase,)
        assert str(inspect.signature(cls.__init__)) == '(self, parent=None)'
        assert str(inspect.signature(cls)) == '(parent=None)'
    assert str(inspect.signature(TGridLayout.Grid)) == '(self, row, col)'
    assert list(inspect.signature(TGridLayout.Cols.fset).parameters) == ['self', 'v']
    assert list(inspect.signature(THLayout.add_child_style).parameters) == ['self', 'child']
    assert 'add_child_style' not in vars(TMIRKLayoutBase)
    with pytest.raises(TypeError):
        TMIRKLayoutBase()._apply_style(1)  # pylint: disable=protected-access
