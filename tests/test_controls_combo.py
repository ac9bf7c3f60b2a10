"""Combo box and string grid, in process with the simulated client."""
from __future__ import annotations

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers.events import assert_inspectable, emit_value
from lumvane.Lumvanemirk import TComboBox, TStringGrid


async def test_combo_box_element_and_empty_options(page) -> None:
    combos = await page(lambda form: (TComboBox(form), TComboBox(form), TComboBox(form, [])))
    a, b, c = combos
    assert isinstance(a.ui, ui.select)
    assert 'w-full' in a.ui.classes
    assert a.ui.props['outlined'] is True and a.ui.props['dense'] is True
    assert a.ui.options == [] and a.ItemIndex == -1 and a.onChange is None
    assert a.ui.value is None
    # every box without items gets a list of its own
    assert a.ui.options is not b.ui.options and b.ui.options is not c.ui.options
    a.ui.options.append('x')
    assert b.ui.options == []


async def test_combo_box_keeps_the_given_list(page) -> None:
    items = ['a', 'b', 'c']
    combo = await page(lambda form: TComboBox(form, items))
    assert combo.ui.options is items


@pytest.mark.parametrize('index, expected', [(0, 'a'), (2, 'c'), (3, None), (-1, None), (10, None)])
async def test_combo_box_item_index_setter(page, index, expected) -> None:
    combo = await page(lambda form: TComboBox(form, ['a', 'b', 'c']))
    combo.ItemIndex = index
    assert combo.ui.value == expected
    # no deselection through ItemIndex
    combo.ItemIndex = 1
    combo.ItemIndex = index if expected is None else 1
    assert combo.ui.value == 'b'


async def test_combo_box_item_index_getter(page) -> None:
    combo = await page(lambda form: TComboBox(form, ['a', 'b', 'a', None]))
    # None is one of the options: its position is returned while nothing is selected
    assert combo.ItemIndex == 3
    combo.ui.value = 'a'
    assert combo.ItemIndex == 0  # the first equal option
    combo.ui.value = 'b'
    assert combo.ItemIndex == 1
    combo.ui.options.remove('b')  # the box keeps no copy: it follows the element's options
    assert combo.ItemIndex == -1


async def test_combo_box_items_given_as_a_mapping_have_positions(page) -> None:
    combo = await page(lambda form: TComboBox(form, {'nl': 'Dutch', 'fr': 'French'}))
    assert combo.ItemIndex == -1
    combo.ItemIndex = 1  # the options in their order: the mapping's keys
    assert combo.ui.value == 'fr' and combo.ItemIndex == 1
    combo.ItemIndex = 2  # out of range: ignored
    assert combo.ui.value == 'fr'
    combo.ui.value = 'nl'
    assert combo.ItemIndex == 0


async def test_combo_box_change_through_the_framework(user: User, page) -> None:
    seen = []
    combo = await page(lambda form: TComboBox(form, ['red', 'green', 'blue']))
    combo.onChange = lambda sender: seen.append((sender, sender.ItemIndex))
    user.find(ui.select).click()
    user.find('green').click()
    assert combo.ui.value == 'green'
    assert seen == [(combo, 1)]
    # a value set through ItemIndex reaches the change callback through the element as well
    combo.ItemIndex = 2
    assert seen[-1] == (combo, 2)


async def test_combo_box_change_handler_fallbacks(page) -> None:
    combo = await page(lambda form: TComboBox(form, ['a', 'b']))
    calls = []
    combo.onChange = lambda: calls.append('no args')
    combo.ui.value = 'a'
    assert calls == ['no args']

    def raises_inside(sender):
        calls.append('sender')
        raise TypeError('inside')

    combo.onChange = raises_inside
    # the retry without arguments fails in turn: that TypeError propagates
    with pytest.raises(TypeError):
        combo._on_change(None)
    assert calls == ['no args', 'sender']

    def other_error(sender):
        raise KeyError('x')

    combo.onChange = other_error
    with pytest.raises(KeyError):
        combo._on_change(None)


async def test_combo_box_disabled_calls_nothing(page) -> None:
    calls = []

    def make(form):
        combo = TComboBox(form, ['a', 'b'])
        combo.onChange = lambda sender: calls.append(sender)
        return combo

    combo = await page(make)
    combo.Enabled = False
    combo.ui.value = 'b'
    assert calls == [] and combo.ItemIndex == 1  # the element's value is not reset
    combo.Enabled = True
    combo.ui.value = 'a'
    assert calls == [combo]


async def test_combo_box_in_disabled_ancestor(page) -> None:
    from lumvane.Lumvanemirk import TComponent

    calls = []

    def make(form):
        holder = TComponent(form)
        holder.ui = ui.column()
        combo = TComboBox(holder, ['a', 'b'])
        combo.onChange = lambda sender: calls.append(sender)
        return holder, combo

    holder, combo = await page(make)
    assert combo.ui.parent_slot.parent is holder.ui
    holder.Enabled = False
    combo.ui.value = 'b'
    assert calls == []
    assert 'pointer-events' in combo.ui.style and combo.ui.style['pointer-events'] == 'none !important'


async def test_string_grid_columns_rows_and_font(page) -> None:
    grid = await page(lambda form: TStringGrid(form, ['Name', 'Age']))
    assert isinstance(grid.ui, ui.table)
    assert 'w-full' in grid.ui.classes
    assert grid.ui.columns == [
        {'name': 'Name', 'label': 'Name', 'field': 'Name', 'align': 'left'},
        {'name': 'Age', 'label': 'Age', 'field': 'Age', 'align': 'left'},
    ]
    assert [list(c) for c in grid.ui.columns] == [['name', 'label', 'field', 'align']] * 2
    assert grid.ui.rows == []
    assert grid.ui.style['font-size'] == '14px !important'
    grid.set_data([{'Name': 'Ann', 'Age': 31}])
    assert grid.ui.rows == [{'Name': 'Ann', 'Age': 31}]
    grid.set_data([])
    assert grid.ui.rows == []
    grid.FontSize = 20
    assert grid.ui.style['font-size'] == '20px !important'
    grid.FontSize = '1.5em'  # the stored text goes in unchanged
    assert grid.ui.style['font-size'] == '1.5empx !important'


class TwoFaced(list):
    """A list whose iteration gives other items than its storage holds."""

    def __iter__(self):
        return iter([{'Name': 'Ann'}])


@pytest.mark.parametrize('rows', [TwoFaced(['no dict'] * 50), TwoFaced([])], ids=['more stored', 'none stored'])
async def test_string_grid_shows_the_rows_it_checked(page, rows) -> None:
    grid = await page(lambda form: TStringGrid(form, ['Name']))
    grid.set_data(rows)
    assert grid.ui.rows == [{'Name': 'Ann'}]
    rows.append({'Name': 'Bob'})  # the application's list goes on living its own life
    assert grid.ui.rows == [{'Name': 'Ann'}]


async def test_string_grid_without_columns_and_unconverted_names(page) -> None:
    grids = await page(lambda form: (TStringGrid(form), TStringGrid(form, [1])))
    assert grids[0].ui.columns == []
    assert grids[1].ui.columns[0]['name'] == 1  # the name is taken as given


async def test_string_grid_keeps_its_own_list_of_the_rows_checked(page) -> None:
    grid = await page(lambda form: TStringGrid(form, ['Name']))
    rows = [{'Name': 'Ann'}]
    grid.set_data(rows)
    rows.append('no row')  # the caller's list changes afterwards
    rows[0] = {'Name': 'Bob'}
    assert grid.ui.rows == [{'Name': 'Ann'}] and grid.ui.rows is not rows


async def test_callbacks_are_inspectable_and_fire_from_browser_messages(page) -> None:

    combo = await page(lambda form: TComboBox(form, ['a', 'b', 'c']))
    assert_inspectable(combo.ui)
    seen = []
    combo.onChange = lambda sender: seen.append(sender.ItemIndex)
    emit_value(combo.ui, {'value': 2, 'label': 'c'})  # what the browser sends for a picked option
    assert combo.ui.value == 'c' and seen == [2]
