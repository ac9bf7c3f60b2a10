"""List box, in process with the simulated client."""
from __future__ import annotations

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers.events import assert_inspectable, emit, heard_events, relay_of
from lumvane.Lumvanemirk import TComponent, TListBox, TMouseEventArgs, TStrings


def rows(box):
    return list(box.list_container.default_slot.children)


def row_texts(box):
    return [row.default_slot.children[0].text for row in rows(box)]


def click_row(user: User, box, index: int) -> None:
    """A click on one row, delivered through the framework's event handling as the browser sends it
    (a disabled row sends none)."""
    row = rows(box)[index]
    if row.enabled:
        emit(row, 'click')


def highlighted(box):
    return [i for i, row in enumerate(rows(box)) if row.style['background-color'].endswith('!important')]


async def filled(page, *strings):
    def make(form):
        box = TListBox(form)
        for s in strings:
            box.Items.Add(s)
        return box
    return await page(make)


async def test_new_list_box(page) -> None:
    box = await page(TListBox)
    assert isinstance(box.ui, ui.scroll_area) and isinstance(box.list_container, ui.list)
    assert box.list_container.parent_slot.parent is box.ui
    assert box.ui.classes[-4:] == ['border', 'border-gray-300', 'bg-white', 'rounded']
    assert box.list_container.classes[-3:] == ['w-full', 'p-0', 'gap-0']
    assert box.Count == 0 and box.ItemIndex == -1 and rows(box) == []
    assert box.ui.style['height'] == '150px' and box.ui.style['width'] == '200px'
    assert isinstance(box.Items, TStrings)
    assert (box.onClick, box.onMouseDown, box.onMouseUp) == (None, None, None)
    assert (box.ItemHeight, box.SelectColor, box.SelectTextColor) == (0, '#3b82f6', 'white')


@pytest.mark.parametrize('attr, value, prop, expected', [
    ('Height', 0, 'height', '150px'),
    ('Height', None, 'height', '150px'),
    ('Height', 80, 'height', '80px'),
    ('Width', 300, 'width', '300px'),
    ('WidthR', 50, 'width', '50%'),
])
async def test_scroll_area_size(page, attr, value, prop, expected) -> None:
    box = await page(TListBox)
    setattr(box, attr, value)
    assert box.ui.style[prop] == expected


async def test_rows_and_their_styles(page) -> None:
    box = await filled(page, 'one', 'two', 3)
    assert box.Count == 3
    assert row_texts(box) == ['one', 'two', '3']
    row = rows(box)[0]
    assert isinstance(row, ui.item)
    assert row.classes[-6:] == 'cursor-pointer hover:bg-blue-100 p-2 w-full flex items-center'.split()
    assert row.style == {'background-color': 'transparent', 'color': 'inherit', 'min-height': '2em',
                         'font-family': 'Arial', 'font-size': '14px'}
    label = row.default_slot.children[0]
    assert label.classes[-1:] == ['w-full'] and label.style == {'color': 'inherit'}
    box.ItemIndex = 1
    assert rows(box)[1].style == {'background-color': '#3b82f6 !important', 'color': 'white !important',
                                  'min-height': '2em', 'font-family': 'Arial', 'font-size': '14px'}
    box.SelectColor = 'red'
    box.SelectTextColor = 'yellow'
    assert rows(box)[1].style['background-color'] == 'red !important'
    assert rows(box)[1].style['color'] == 'yellow !important'
    box.ItemHeight = 30  # exactly that high: the framework's own least height of an item gives way
    assert all(r.style['height'] == '30px' and r.style['min-height'] == '30px' for r in rows(box))
    box.ItemHeight = -5
    assert all(r.style['min-height'] == '2em' for r in rows(box))


async def test_rows_follow_the_font_at_once(page) -> None:
    box = await filled(page, 'a', 'b')
    box.ItemIndex = 1
    before = rows(box)
    box.FontName = 'Courier'
    assert [r.style['font-family'] for r in rows(box)] == ['Courier', 'Courier']
    assert box.ui.style['font-family'] == 'Courier'
    box.FontSize = 20
    assert [r.style['font-size'] for r in rows(box)] == ['20px', '20px']
    assert rows(box) == before and highlighted(box) == [1]  # restyled in place
    box.Items.Add('c')
    assert [(r.style['font-family'], r.style['font-size']) for r in rows(box)] == [('Courier', '20px')] * 3
    record = box._shown
    box.Left = 5  # a restyle that leaves the font as it is rebuilds nothing
    assert box._shown is record and rows(box)[:2] == before


@pytest.mark.parametrize('index, expected', [(3, -1), (-2, -1), (-1, -1), (1, 1), (2, 2)])
async def test_item_index_range(page, index, expected) -> None:
    box = await filled(page, 'a', 'b', 'c')
    calls = []
    box.onClick = lambda: calls.append(1)
    box.ItemIndex = index
    assert box.ItemIndex == expected
    assert highlighted(box) == ([] if expected == -1 else [expected])
    assert calls == []


async def test_item_index_rejects_values_that_do_not_compare(page) -> None:
    box = await filled(page, 'a')
    with pytest.raises(TypeError):
        box.ItemIndex = 'x'
    assert box.ItemIndex == -1


async def test_row_click_through_the_framework(user: User, page) -> None:
    box = await filled(page, 'a', 'b', 'c')
    calls = []
    box.onClick = lambda: calls.append(box.ItemIndex)
    click_row(user, box, 1)
    assert box.ItemIndex == 1 and highlighted(box) == [1] and calls == [1]
    click_row(user, box, 1)  # the selected row again: rebuilt again, onClick again
    assert calls == [1, 1]
    click_row(user, box, 2)
    assert calls == [1, 1, 2] and highlighted(box) == [2]


async def test_row_click_with_a_handler_requiring_an_argument(page) -> None:
    box = await filled(page, 'a', 'b')
    with pytest.raises(TypeError, match=r'^TListBox\.onClick must be a function \(a handler\) called as handler\(\), '):
        box.onClick = lambda sender: None
    assert box.onClick is None
    vars(box)['onClick'] = lambda sender: None  # past the check: the call's own argument error
    with pytest.raises(TypeError):
        box._on_item_click(1)
    assert box.ItemIndex == 1 and highlighted(box) == [1]  # selection and rows stay


async def test_disabled_list_box_and_disabled_parent_ignore_clicks(user: User, page) -> None:
    def make(form):
        holder = TComponent(form)
        holder.ui = ui.column()
        box = TListBox(holder)
        for s in 'abc':
            box.Items.Add(s)
        return holder, box

    holder, box = await page(make)
    calls = []
    box.onClick = lambda: calls.append(1)
    box.Enabled = False
    click_row(user, box, 1)
    assert box.ItemIndex == -1 and calls == []
    box.Enabled = True
    holder.Enabled = False
    box._on_item_click(1)
    assert box.ItemIndex == -1 and calls == []
    holder.Enabled = True
    click_row(user, box, 1)
    assert box.ItemIndex == 1 and calls == [1]


@pytest.mark.parametrize('delete, selection, texts', [
    (0, 1, ['b', 'c', 'd']),   # a row above: the selection moves up with its string
    (1, 1, ['a', 'c', 'd']),   # a row above
    (2, -1, ['a', 'b', 'd']),  # the selected row itself
    (3, 2, ['a', 'b', 'c']),   # a row below: nothing moves
    (4, 2, ['a', 'b', 'c', 'd']),  # out of range: ignored
    (-1, 2, ['a', 'b', 'c', 'd']),
])
async def test_delete_keeps_the_selection_on_its_string(page, delete, selection, texts) -> None:
    box = await filled(page, 'a', 'b', 'c', 'd')
    box.ItemIndex = 2
    box.Items.Delete(delete)
    assert box.ItemIndex == selection
    assert row_texts(box) == texts
    assert highlighted(box) == ([] if selection == -1 else [selection])
    if selection != -1:
        assert row_texts(box)[selection] == 'c'


@pytest.mark.parametrize('index', [0.5, 1.0])
async def test_delete_with_a_non_integer_index_keeps_the_selection(page, index) -> None:
    box = await filled(page, 'a', 'b', 'c')
    box.ItemIndex = 2
    with pytest.raises(TypeError):  # the list refuses the index
        box.Items.Delete(index)
    assert box.Items.Strings == ['a', 'b', 'c']
    assert box.ItemIndex == 2 and highlighted(box) == [2]


async def test_each_rebuild_updates_the_scroll_area_once(page) -> None:
    box = await filled(page, 'a', 'b')
    updates = []
    original = box.ui.update
    box.ui.update = lambda: (updates.append(1), original())[-1]
    steps = [
        (lambda: box.Items.Add('c'), 1),
        (lambda: setattr(box, 'ItemIndex', 1), 1),
        (lambda: setattr(box, 'ItemIndex', 7), 0),  # refused: no rebuild
        (lambda: setattr(box, 'ItemHeight', 0), 1),  # unchanged values rebuild as well
        (lambda: setattr(box, 'SelectColor', '#3b82f6'), 1),
        (lambda: setattr(box, 'SelectTextColor', 'white'), 1),
        (lambda: box.Items.Delete(5), 0),  # out of range: ignored
        (lambda: box.Items.Delete(0), 1),
        (lambda: box._on_item_click(0), 1),
        (lambda: box.Items.Clear(), 1),
    ]
    for step, expected in steps:
        updates.clear()
        step()
        assert len(updates) == expected


async def test_clear_leaves_nothing_selected(page) -> None:
    box = await filled(page, 'a', 'b', 'c')
    box.ItemIndex = 1
    box.Items.Clear()
    assert box.ItemIndex == -1 and box.Count == 0 and rows(box) == []
    box.Items.Add('x')
    box.Items.Add('y')
    assert highlighted(box) == []


async def test_direct_changes_of_strings_show_at_the_next_rebuild(page) -> None:
    box = await filled(page, 'a')
    box.Items.Strings.append('b')
    assert box.Count == 2 and row_texts(box) == ['a']
    box.ItemIndex = 1  # the range follows the list at once
    assert row_texts(box) == ['a', 'b'] and highlighted(box) == [1]


async def test_bad_item_height_fails_and_changes_nothing(page) -> None:
    box = await filled(page, 'a')
    with pytest.raises(TypeError):
        box.ItemHeight = '30'
    assert box.ItemHeight == 0 and row_texts(box) == ['a']  # the rows stay on the page
    box.ItemHeight = 30
    assert row_texts(box) == ['a']


async def test_mouse_listeners(page) -> None:
    box = await page(TListBox)
    assert heard_events(box.ui) == {}  # none heard yet
    downs, ups, unused = [], [], []
    box.onMouseKeyDown = lambda sender, args: downs.append((sender, args))
    box.onMouseKeyUp = lambda sender, args: ups.append((sender, args))
    box.onMouseMove = box.onKeyDown = box.onKeyUp = lambda sender, args: None
    assert set(heard_events(box.ui)) == {'mousedown', 'mouseup', 'mousemove', 'keydown', 'keyup'}
    box.onMouseDown = box.onMouseUp = lambda *a: unused.append(a)
    emit(box.ui, 'mousedown', {'x': 5, 'y': 7, 'button': 2})
    emit(box.ui, 'mouseup', {'x': 1, 'y': 2})
    # the base's binding and its own: each press and release reaches the handler twice
    assert len(downs) == 2 and len(ups) == 2 and unused == []
    assert all(sender is box and isinstance(args, TMouseEventArgs) for sender, args in downs + ups)
    assert downs[0][1] is not downs[1][1]  # each listener builds its own record
    assert (downs[0][1].X, downs[0][1].Y, downs[0][1].Button.name) == (5, 7, 'mbRight')


async def test_callbacks_are_inspectable_and_fire_from_browser_messages(page) -> None:

    box = await filled(page, 'a', 'b')
    for name in ('onMouseMove', 'onMouseKeyDown', 'onMouseKeyUp', 'onKeyDown', 'onKeyUp'):
        setattr(box, name, lambda sender, args: None)  # reported while a handler is assigned
    assert_inspectable(relay_of(box.ui.client))
    for row in rows(box):
        assert_inspectable(row)
    calls = []
    box.onClick = lambda: calls.append(box.ItemIndex)
    emit(rows(box)[1], 'click', {})
    assert calls == [1]


# --- rebuilds reach the rows of a full rebuild, changing only the rows that differ -------------------


def row_shapes(box) -> list:
    """Each row as the browser gets it: element, classes, props, style, listeners and its label."""
    shapes = []
    for row in rows(box):
        labels = row.default_slot.children
        shapes.append((type(row).__name__, row.classes, dict(row.props), dict(row.style),
                       sorted(listener.type for listener in row._event_listeners.values()),
                       [(type(label).__name__, label.text, label.classes, dict(label.style)) for label in labels]))
    return shapes


def add(*strings):
    return lambda box: [box.Items.Add(s) for s in strings]


def assign(name, value):
    return lambda box: setattr(box, name, value)


def stray_label(box) -> None:
    with box.list_container:
        ui.label('not a row')


def shared_list_changed_in_place(box) -> None:
    values = [1]
    box.Items.Strings.append(values)
    box.Items.Add('a')
    values.append(2)  # shown by its new text at the next rebuild


def bad_then_good_item_height(box) -> None:
    before = rows(box)
    with pytest.raises(TypeError):
        box.ItemHeight = 'tall'
    assert rows(box) == before  # the rows stay on the page as they were
    box.ItemHeight = 12


def held_strings_changed_later(box) -> None:
    held = box.Items.Strings  # taken once and kept: changes through it notify nobody
    box.Items.Add('b')
    held[0] = 'A'
    box.Items.Add('c')
    held.append('d')
    box.Items.Add('e')
    held[1:3] = ['x']
    box.Items.Add('f')
    held[0] = 'last'  # changed after the last Add, and then let go


def list_taken_privately(box) -> None:
    held = box.Items._items  # pylint: disable=protected-access  # not through Strings
    held[0] = 'A'
    box.Items.Add('b')  # while the list is still held


def row_replaced_by_a_stray_element(box) -> None:
    box.list_container.remove(rows(box)[-1])
    stray_label(box)
    box.Items.Add('c')


def strings_changed_while_a_row_is_built(box) -> None:
    original = ui.label

    def label(*args, **kwargs):
        ui.label = original
        box.Items.Strings[0] = 'changed'
        return original(*args, **kwargs)

    ui.label = label
    try:
        box.Items.Add('c')
    finally:
        ui.label = original


def same_length_other_strings(box) -> None:
    box.Items.Strings.pop(0)
    box.Items.Strings.append('z')
    box.Items.Add('y')


def selection_past_the_end_reached_by_adds(box) -> None:
    box.ItemIndex = 2
    box.Items.Strings.pop()  # the selection now names no row
    box.Items.Add('x')  # ...and this row again
    box.Items.Add('y')


def a_value_whose_text_changes(box) -> None:
    value = [1]
    box.Items.Strings.append(value)
    box.Items.Add('b')
    value.append(2)  # shown by its new text at every later rebuild, an Add included
    box.Items.Add('c')


def text_subclass(box) -> None:
    class Loud(str):
        def __str__(self) -> str:
            return self.upper()

    box.Items.Strings.append(Loud('quiet'))
    box.Items.Add('d')


def equal_text_another_object(box) -> None:
    box.Items.Strings[1] = ''.join(['b'])
    box.Items.Add('c')


def row_taken_out_of_the_list(box) -> None:
    box.list_container.remove(rows(box)[0])
    box.Items.Add('c')


def items_replaced(box) -> None:
    box.Items = TStrings(box, box._refresh_items)
    box.Items.Add('new')
    box.Items.Add('newer')


def items_replaced_by_own_kind(box) -> None:
    box.Items = type(box.Items)(box, box._refresh_items)
    box.Items.Add('new')
    box.Items.Add('newer')


def items_list_swapped(box) -> None:
    box.Items._items = ['p', 'q']  # pylint: disable=protected-access  # as a memo's text does
    box.Items.Add('r')
    box.Items.Add('s')


def shown_record_lost(box) -> None:
    box._shown = None
    box.Items.Add('c')
    box._shown = ('not', 'a', 'record')
    box.Items.Add('d')


def write_through_base_property(box) -> None:
    TStrings.Strings.fget(box.Items)[0] = 'z'


def in_place(write):
    return lambda box: write(box.Items.Strings)


def change_while_building(box, change, then) -> None:
    """Runs ``then(box)``, during whose rebuild the first row built runs ``change(box)``."""
    original = ui.label

    def label(*args, **kwargs):
        ui.label = original
        change(box)
        return original(*args, **kwargs)
    ui.label = label
    try:
        then(box)
    finally:
        ui.label = original


CHANGE_SEQUENCES = {
    'adds': [add('a', 'b', 'c')],
    'add after a selection': [add('a', 'b', 'c'), assign('ItemIndex', 1), add('d')],
    'delete in the middle': [add('a', 'b', 'c', 'd'), lambda box: box.Items.Delete(1)],
    'delete the first with a selection below': [add('a', 'b', 'c'), assign('ItemIndex', 2),
                                                lambda box: box.Items.Delete(0)],
    'delete the selected row': [add('a', 'b', 'c'), assign('ItemIndex', 1), lambda box: box.Items.Delete(1)],
    'delete the last': [add('a', 'b', 'c'), lambda box: box.Items.Delete(2)],
    'delete out of range': [add('a', 'b'), lambda box: box.Items.Delete(5)],
    'clear then add': [add('a', 'b'), assign('ItemIndex', 1), lambda box: box.Items.Clear(), add('x', 'y', 'z')],
    'selection moves': [add('a', 'b', 'c', 'd', 'e'), assign('ItemIndex', 3), assign('ItemIndex', 0),
                        assign('ItemIndex', -1), assign('ItemIndex', 4)],
    'selection kept past the end': [add('a', 'b', 'c'), assign('ItemIndex', 2), lambda box: box.Items.Clear(),
                                    add('x'), add('y', 'z')],
    'item height': [add('a', 'b'), assign('ItemHeight', 30), add('c'), assign('ItemHeight', 0)],
    'selection colours': [add('a', 'b', 'c'), assign('ItemIndex', 1), assign('SelectColor', 'red'),
                          assign('SelectTextColor', 'yellow')],
    'font, then a rebuild': [add('a', 'b'), assign('FontName', 'Courier'), assign('FontSize', 20), add('c')],
    'strings changed directly': [add('a', 'b', 'c'), lambda box: box.Items.Strings.__setitem__(1, 'B'),
                                 lambda box: box.Items.Strings.append('d'), add('e')],
    'equal strings': [add('a', 'a', 'a'), assign('ItemIndex', 2), lambda box: box.Items.Delete(0)],
    'a value that is no string': [shared_list_changed_in_place, add('b')],
    'numbers and text that read alike': [lambda box: box.Items.Strings.extend([1, True]), add('1'),
                                         lambda box: box.Items.Strings.__setitem__(0, 1.0), add('x')],
    'an element put into the list': [add('a', 'b'), stray_label, add('c')],
    'a failed rebuild': [add('a', 'b'), bad_then_good_item_height, add('c')],
    # appends mixed with every other kind of change
    'many adds': [add(*(f'row {i}' for i in range(40)))],
    'adds around a selection': [add('a', 'b', 'c'), assign('ItemIndex', 2), add('d', 'e'), assign('ItemIndex', 4),
                                add('f'), assign('ItemIndex', -1), add('g')],
    'adds around a click': [add('a', 'b'), lambda box: box._on_item_click(1), add('c', 'd'),
                            lambda box: box._on_item_click(1), add('e')],
    'adds around deletes': [add('a', 'b', 'c'), assign('ItemIndex', 1), lambda box: box.Items.Delete(2), add('d'),
                            lambda box: box.Items.Delete(0), add('e', 'f'), lambda box: box.Items.Delete(1), add('g')],
    'adds around clears': [add('a', 'b'), lambda box: box.Items.Clear(), add('c'), lambda box: box.Items.Clear(),
                           lambda box: box.Items.Clear(), add('d', 'e')],
    'adds around settings': [add('a'), assign('ItemHeight', 24), add('b'), assign('ItemIndex', 0),
                             assign('SelectColor', 'green'), add('c'), assign('SelectTextColor', 'black'), add('d'),
                             assign('ItemHeight', 24), add('e')],
    'adds around unchanged settings': [add('a', 'b'), assign('ItemIndex', 1), assign('ItemHeight', 0),
                                       assign('SelectColor', '#3b82f6'), add('c'), assign('ItemIndex', 1), add('d')],
    'adds around font changes': [add('a'), assign('FontSize', 18), add('b'), assign('FontName', 'Courier'),
                                 assign('FontColor', 'red'), add('c')],
    'adds around direct changes': [add('a', 'b'), lambda box: box.Items.Strings.__setitem__(0, 'A'), add('c'),
                                   lambda box: box.Items.Strings.insert(0, 'first'), add('d'),
                                   lambda box: box.Items.Strings.remove('b'), add('e')],
    'a list held and changed later': [add('a'), held_strings_changed_later, add('g')],
    'same length, other strings': [add('a', 'b'), same_length_other_strings, add('w')],
    'selection past the end reached by adds': [add('a', 'b', 'c'), selection_past_the_end_reached_by_adds],
    'a value whose text changes': [add('a'), a_value_whose_text_changes, add('d')],
    'a string subclass': [add('a', 'b'), text_subclass, add('e')],
    'equal text, another object': [add('a', 'b'), equal_text_another_object, add('d')],
    'a row taken out of the list': [add('a', 'b'), row_taken_out_of_the_list, add('d')],
    'items replaced': [add('a', 'b'), assign('ItemIndex', 0), items_replaced, add('c')],
    'items replaced by their own kind': [add('a', 'b'), items_replaced_by_own_kind, add('c')],
    'the list of strings swapped': [add('a', 'b', 'c'), items_list_swapped, add('t')],
    'the record of the rows lost': [add('a', 'b'), shown_record_lost, add('e')],
    'the list taken privately and held': [add('a'), list_taken_privately],
    'a row replaced by a stray element': [add('a', 'b'), row_replaced_by_a_stray_element],
    'strings changed while a row is built': [add('a', 'b'), strings_changed_while_a_row_is_built, add('d')],
    # writes in place that nothing announces, through any reference to the list, then an Add
    'written through the base class property': [add('a', 'b'), write_through_base_property, add('c')],
    'written through the list itself': [add('a', 'b'), lambda box: box.Items._items.__setitem__(0, 'z'), add('c')],
    'every kind of write in place': [add(*'dbca'), in_place(lambda s: s.sort()), add('e'), in_place(lambda s: s.reverse()),
                                     add('f'), in_place(lambda s: s.__imul__(2)), add('g'), in_place(lambda s: s.pop(1)),
                                     add('h'), in_place(lambda s: s.remove('a')), add('i'), in_place(lambda s: s.clear()),
                                     add('j'), in_place(lambda s: s.__init__('xy')), add('k')],
    # strings that come or go above, between and below the rows that stay
    'strings deleted above the selection': [add(*'abcd'), assign('ItemIndex', 2), lambda box: box.Items.Delete(0),
                                            lambda box: box.Items.Delete(0), add('e')],
    'strings inserted above the selection': [add(*'abc'), assign('ItemIndex', 1),
                                             in_place(lambda s: s.insert(0, 'x')), assign('ItemIndex', 2), add('d'),
                                             in_place(lambda s: s.insert(0, 'y')), lambda box: box._on_item_click(0)],
    'strings inserted and deleted in the middle': [add(*'abcdef'), in_place(lambda s: s.insert(3, 'x')), add('g'),
                                                   lambda box: box.Items.Delete(2),
                                                   in_place(lambda s: s.__delitem__(slice(1, 3))), add('h'),
                                                   in_place(lambda s: s.__setitem__(slice(2, 2), ['p', 'q'])),
                                                   assign('ItemIndex', 3)],
    'the same text above and below': [add(*'abab'), assign('ItemIndex', 1), lambda box: box.Items.Delete(0),
                                      in_place(lambda s: s.insert(1, 'a')), add('b')],
    'the font changed after display': [add('a', 'b'), assign('ItemIndex', 1), assign('FontName', 'Courier'),
                                       assign('FontSize', 20), assign('Left', 4), add('c')],
    'rows lower than the framework draws items': [add('a', 'b'), assign('ItemHeight', 24), add('c'),
                                                  assign('ItemHeight', 60)],
    'strings added while a row is built': [add('a'), lambda box: change_while_building(box, add('x'), add('b'))],
    'strings deleted while a row is built': [add('a', 'b', 'c'), assign('ItemIndex', 2),
                                             lambda box: change_while_building(box, lambda b: b.Items.Delete(0),
                                                                               add('d'))],
    'strings cleared while a row is built': [add('a', 'b'),
                                             lambda box: change_while_building(box, lambda b: b.Items.Clear(), add('c'))],
}


@pytest.mark.parametrize('changes', CHANGE_SEQUENCES.values(), ids=CHANGE_SEQUENCES.keys())
async def test_rebuilds_give_the_rows_of_a_full_rebuild(user: User, page, changes) -> None:
    box = await page(TListBox)
    client = box.ui.client
    for change in changes:
        change(box)
    got = row_shapes(box)
    texts = [str(s) for s in box.Items.Strings]
    assert [str(shape[5][0][1]) for shape in got] == texts
    assert all(len(shape[5]) == 1 for shape in got)
    # nothing is left behind: every item and label of the page is one of the rows' own
    shown = {el.id for el in box.list_container.descendants()}
    assert {el.id for el in client.elements.values() if isinstance(el, (ui.item, ui.label))} == shown
    # clicking each row selects it, highlights it alone and calls onClick once
    for index in range(len(texts)):
        calls = []
        box.onClick = lambda: calls.append(box.ItemIndex)
        click_row(user, box, index)
        assert calls == [index] and highlighted(box) == [index]
        assert [str(t) for t in row_texts(box)] == texts
    # and what is shown equals the list built from scratch
    after_clicks = row_shapes(box)
    box._rows = None  # forgets the rows it built: the next rebuild clears the list and builds every row
    box._refresh_items()
    assert row_shapes(box) == after_clicks
    # the same changes on a second list box, whose rows are then built from scratch
    with box.parent.ui:
        other = TListBox(box.parent)
    for change in changes:
        change(other)
    other._rows = None
    other._refresh_items()
    assert row_shapes(other) == got


async def test_a_rebuild_replaces_only_the_rows_that_change(page) -> None:
    box = await filled(page, 'a', 'b', 'c', 'd')
    before = rows(box)
    box.Items.Add('e')
    assert rows(box)[:4] == before  # the same row elements: an Add builds one row
    box.ItemIndex = 2
    after = rows(box)
    # a new selection only restyles the row: the row element stays (with the keyboard focus the
    # user's click gave it)
    assert after[:4] == before
    assert after[2].style['color'] == 'white !important'
    box.Items.Delete(3)
    assert rows(box)[:3] == after[:3] and len(rows(box)) == 4
    box.Items.Delete(0)  # the texts move up: the rows whose text changes are new
    assert [a is b for a, b in zip(rows(box), after)] == [False, False, False]


async def test_a_row_showing_no_string_is_built_again_at_every_add(page) -> None:
    box = await filled(page, 'a')
    value = [1]
    box.Items.Strings.append(value)
    box.Items.Add('b')
    before = rows(box)
    value.append(2)
    box.Items.Add('c')
    # the value's row is new, so the browser gets its text as it is now; the others stay
    assert [a is b for a, b in zip(rows(box), before)] == [True, False, True]


# --- an Add costs the same at any length -------------------------------------------------------------


def touched_by(box, change) -> tuple[set, set, set]:
    """The ids of the elements that `change` creates, marks for an update and deletes."""
    client = box.ui.client
    outbox = client.outbox
    updated, deleted = set(), set()
    before = set(client.elements)
    outbox.enqueue_update = lambda el, original=outbox.enqueue_update: (updated.add(el.id), original(el))[1]
    outbox.enqueue_delete = lambda el, original=outbox.enqueue_delete: (deleted.add(el.id), original(el))[1]
    try:
        change()
    finally:
        del outbox.enqueue_update, outbox.enqueue_delete
    created = set(client.elements) - before
    return created, updated - created, deleted


@pytest.mark.parametrize('selection', [-1, 3])
async def test_an_add_touches_the_same_elements_at_any_length(page, selection) -> None:
    box = await filled(page, *'abcd')
    box.ItemIndex = selection
    for length in (10, 100, 1000):
        while box.Count < length - 1:
            box.Items.Add(f'row {box.Count}')
        created, updated, deleted = touched_by(box, lambda: box.Items.Add('new'))
        new_row = rows(box)[-1]
        # the new row and its label; the list that holds it and the scroll area's update
        assert created == {new_row.id, new_row.default_slot.children[0].id}
        assert updated == {box.list_container.id, box.ui.id} and deleted == set()
    assert highlighted(box) == ([] if selection == -1 else [selection])


@pytest.mark.parametrize('length', [10, 1000])
async def test_an_add_looks_at_no_earlier_row(page, length) -> None:
    box = await filled(page, *(f'row {i}' for i in range(length)))
    # the record of every row between the first and the last claims another text: a rebuild that
    # compared them would build those rows anew
    box._rows[1:-1] = [(row, 'other', style) for row, _text, style in box._rows[1:-1]]
    before = rows(box)
    box.Items.Add('new')
    assert rows(box)[:-1] == before
    assert row_texts(box)[-2:] == [f'row {length - 1}', 'new']
    box.ItemIndex = 0  # a new selection: every row is compared with what it should show
    after = rows(box)
    assert [a is b for a, b in zip(after, before)] == [True] + [False] * (length - 2) + [True]
    assert row_texts(box) == [f'row {i}' for i in range(length)] + ['new']


# --- every write to the strings shows at the next rebuild, whoever makes it ----------------------------


WRITES = {
    'item': lambda strings: strings.__setitem__(0, 'z'),
    'slice': lambda strings: strings.__setitem__(slice(0, 2), ['z']),
    'del': lambda strings: strings.__delitem__(0),
    'insert': lambda strings: strings.insert(1, 'z'),
    'pop': lambda strings: strings.pop(0),
    'remove': lambda strings: strings.remove('b'),
    'sort': lambda strings: strings.sort(reverse=True),
    'reverse': lambda strings: strings.reverse(),
    'repeat': lambda strings: strings.__imul__(2),
    'clear': lambda strings: strings.clear(),
    '__init__': lambda strings: strings.__init__(['p', 'q']),
    'extend': lambda strings: strings.extend(['z']),
    '+=': lambda strings: strings.__iadd__(['z']),
    # around the list's own methods: seen where it touches the first or the last string
    'list.__setitem__ first': lambda strings: list.__setitem__(strings, 0, 'z'),
    'list.__setitem__ last': lambda strings: list.__setitem__(strings, -1, 'z'),
}

READERS = {
    'Strings': lambda box: box.Items.Strings,
    'the base class property': lambda box: TStrings.Strings.fget(box.Items),
    'the list itself': lambda box: box.Items._items,  # pylint: disable=protected-access
}


@pytest.mark.parametrize('reader', READERS.values(), ids=READERS.keys())
@pytest.mark.parametrize('write', WRITES.values(), ids=WRITES.keys())
async def test_a_write_in_place_shows_at_the_next_add(page, reader, write) -> None:
    box = await filled(page, 'a', 'b', 'c')
    write(reader(box))  # the reference is let go again: nothing holds the list but its strings
    box.Items.Add('new')
    assert row_texts(box) == list(box.Items.Strings)
    assert box.Items.Strings[-1] == 'new'


async def test_the_string_list_of_a_list_box_is_a_list(page) -> None:
    box = await filled(page, 'a', 'b')
    assert isinstance(box.Items.Strings, list) and box.Items.Strings == ['a', 'b']
    box.Items.Clear()
    assert isinstance(box.Items.Strings, list) and box.Items.Strings == []
    box.Items.Add('c')
    box.Items.Strings[0] = 'C'
    box.Items.Add('d')
    assert row_texts(box) == ['C', 'd']


# --- code that runs during a rebuild -------------------------------------------------------------------


def during_row_build(box, action, times=1):
    """Runs ``action(box)`` while the next rebuilds build a row (as a finalizer or a weak
    reference's callback would, run by the framework's code), ``times`` times in all."""
    original = ui.label
    left = [times]

    def label(*args, **kwargs):
        if left[0] > 0:
            left[0] -= 1
            action(box)
        return original(*args, **kwargs)
    ui.label = label
    return original


class Weird(list):
    """A list whose iteration and length disagree with what it holds."""

    def __iter__(self):
        return iter([1, 2, 3])

    def __len__(self):
        return 1


def on_rows(write):
    def change(box):
        if isinstance(box._rows, list):
            write(box._rows)
    return change


ROW_WRITES = {
    'append a number': on_rows(lambda r: r.append(5)),
    'append a short tuple': on_rows(lambda r: r.append((1,))),
    'replace every entry': on_rows(lambda r: r.__setitem__(slice(None), [1, 'x', None])),
    'clear': on_rows(lambda r: r.clear()),
    'insert before': on_rows(lambda r: r.insert(0, ('row', 'text', 'style'))),
    'replace the list': lambda box: setattr(box, '_rows', Weird([7, 8])),
    'replace the record': lambda box: setattr(box, '_shown', (1, 2, 3, 4, 5, 6, 7, 8)),
}


@pytest.mark.parametrize('selection', [-1, 1])
@pytest.mark.parametrize('write', ROW_WRITES.values(), ids=ROW_WRITES.keys())
async def test_rows_written_during_a_rebuild(page, write, selection) -> None:
    box = await filled(page, 'a', 'b', 'c')
    box.ItemIndex = selection
    original = during_row_build(box, write, times=2)
    try:
        box.Items.Add('d')
        box.Items.Add('e')
        box.ItemIndex = 0
    finally:
        ui.label = original
    assert row_texts(box) == ['a', 'b', 'c', 'd', 'e'] and highlighted(box) == [0]
    box.Items.Add('f')
    assert row_texts(box) == ['a', 'b', 'c', 'd', 'e', 'f']
    box._rows = Weird([1])  # read before any rebuild: as if the rows were unknown
    box.Items.Add('g')
    assert row_texts(box) == list('abcdefg')


ITEM_CHANGES = {
    'an Add': lambda box: box.Items.Add('added'),
    'a Delete': lambda box: box.Items.Delete(0),
    'a Clear': lambda box: box.Items.Clear(),
    'a write in place': lambda box: box.Items.Strings.__setitem__(0, 'written'),
    'an append in place': lambda box: box.Items.Strings.append('appended'),
    'a removal in place': lambda box: box.Items.Strings.pop(),
    'a new selection': lambda box: setattr(box, 'ItemIndex', 0),
    'a new list of strings': lambda box: setattr(box.Items, '_items', ['other']),
    'a row taken away': lambda box: box.list_container.remove(rows(box)[0]),
    'the rows cleared': lambda box: box.list_container.clear(),
    'a stray element': lambda box: stray_label(box),
}


@pytest.mark.parametrize('change', ITEM_CHANGES.values(), ids=ITEM_CHANGES.keys())
@pytest.mark.parametrize('trigger', ['Add', 'Delete', 'ItemIndex', 'click'])
async def test_strings_changed_during_a_rebuild(user: User, page, change, trigger) -> None:
    box = await filled(page, 'a', 'b', 'c', 'd')
    original = during_row_build(box, change)
    try:
        if trigger == 'Add':
            box.Items.Add('e')
        elif trigger == 'Delete':
            box.Items.Delete(1)
        elif trigger == 'ItemIndex':
            box.Items.Strings.insert(0, 'first')  # so that the rebuild builds a row
            box.ItemIndex = 2
        else:
            box.Items.Strings.insert(0, 'first')
            click_row(user, box, 2)
    finally:
        ui.label = original
    # the rows show the strings as they are now, each row once, and nothing else is in the list
    assert row_texts(box) == [str(s) for s in box.Items.Strings]
    assert all(isinstance(row, ui.item) for row in rows(box))
    selection = box.ItemIndex
    assert highlighted(box) == ([selection] if 0 <= selection < box.Count else [])
    box.Items.Add('later')
    assert row_texts(box) == [str(s) for s in box.Items.Strings]


async def test_a_selection_whose_comparison_adds_a_string_each_time(page) -> None:
    box = await filled(page, 'a', 'b')
    calls = []

    class Selection(int):
        def __eq__(self, other):
            calls.append(1)
            if len(calls) < 10_000:
                box.Items.Add('more')
            return int(self) == other
        __hash__ = int.__hash__

    box._on_item_click(Selection(1))  # ends: the rebuilds stop after a few rounds
    assert len(calls) < 1000
    box._on_item_click(1)
    assert row_texts(box) == [str(s) for s in box.Items.Strings]


async def test_a_row_above_the_focused_one_goes_or_comes(user: User, page) -> None:
    box = await filled(page, 'alpha', 'beta', 'gamma', 'delta')
    click_row(user, box, 1)
    beta = rows(box)[1]
    box.Items.Delete(0)  # the row of "beta" stays on the page (with the keyboard focus)
    assert rows(box)[0] is beta and row_texts(box) == ['beta', 'gamma', 'delta'] and highlighted(box) == [0]
    box.Items.Strings.insert(0, 'top')
    box.ItemIndex = 1  # the selection on "beta" again
    assert rows(box)[1] is beta and row_texts(box) == ['top', 'beta', 'gamma', 'delta']
    box.Items.Add('end')
    assert rows(box)[1] is beta and row_texts(box) == ['top', 'beta', 'gamma', 'delta', 'end']
    # a row that moved selects itself at its new place
    calls = []
    box.onClick = lambda: calls.append(box.ItemIndex)
    click_row(user, box, 1)
    click_row(user, box, 3)
    assert calls == [1, 3] and highlighted(box) == [3]
