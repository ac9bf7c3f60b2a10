"""TPageControl, its Tabs view and TTabSheet, in the simulated client."""
from __future__ import annotations

import inspect
from types import SimpleNamespace

import pytest
from nicegui import ui

from helpers.events import assert_inspectable, emit, listeners
from helpers.components import Column, own_classes
from lumvane.Lumvanemirk import TPageControl, TTabSheet


def tabs_of(pc):
    return list(pc.tabs_ui.default_slot.children)


def tab_names(pc):
    return [tab.props['name'] for tab in tabs_of(pc)]


def tab_label(tab):
    return [e for e in tab.default_slot.children if isinstance(e, ui.label)][0]


def tab_image(tab):
    images = [e for e in tab.default_slot.children if isinstance(e, ui.image)]
    return images[0] if images else None


def panel_names(pc):
    return [panel.props['name'] for panel in pc.panels_ui.default_slot.children]


def three_pages(form):
    pc = TPageControl(form)
    sheets = [pc.NewTabSheet(name) for name in ('A', 'B', 'C')]
    calls = []
    pc.onChange = lambda sender, sheet, index: calls.append((sender, sheet, index))
    return SimpleNamespace(pc=pc, sheets=sheets, calls=calls)


async def test_new_page_control_is_empty(page):
    pc = await page(TPageControl)
    assert pc.Tabs.Count == 0
    assert pc.ActivePageIndex == -1
    assert pc.Tabs[0] is None
    assert list(pc.Tabs) == []
    assert pc.tabs_ui.value is None and pc.panels_ui.value is None
    assert pc.ui is pc.main_container
    assert own_classes(pc.ui) == ['gap-0', 'p-0', 'items-stretch', 'h-full', 'w-full', 'overflow-hidden']
    assert [type(e) for e in pc.ui.default_slot.children] == [ui.tabs, ui.tab_panels]
    assert own_classes(pc.tabs_ui) == ['w-full']
    assert own_classes(pc.panels_ui) == ['w-full', 'flex-grow', 'min-h-0']
    assert pc.panels_ui.style['height'] == '0'
    assert pc.ui.style['display'] == 'flex !important'
    assert pc.ui.style['flex-direction'] == 'column !important'
    assert pc.tabs_ui.props['active-color'] == 'primary'
    assert pc.tabs_ui.props['active-bg-color'] == 'primary/10'
    assert isinstance(pc.Tabs, TPageControl.TabsProxy) and pc.Tabs.owner is pc


async def test_tabs_view_reads_children_iterates_and_ends(page):
    def make(form):
        pc = TPageControl(form)
        first = pc.NewTabSheet('A')
        Column(pc)  # not a sheet: does not count
        second = pc.NewTabSheet('B')
        return pc, first, second
    pc, first, second = await page(make)
    assert pc.Tabs.Count == 2
    assert list(pc.Tabs) == [first, second]
    assert [s.Caption for s in pc.Tabs] == ['A', 'B']  # a second pass yields the same
    assert pc.Tabs.Sheet(1) is second and pc.Tabs[0] is first
    for index in (-1, 2, 99):
        assert pc.Tabs[index] is None
    with pytest.raises(TypeError):
        pc.Tabs['x']
    third = TTabSheet(pc, 'C')  # read afresh: the new sheet counts at once
    assert pc.Tabs.Count == 3 and pc.Tabs[2] is third


async def test_new_tab_sheet_selects_only_the_first(page):
    def make(form):
        pc = TPageControl(form)
        return pc, pc.NewTabSheet(), pc.NewTabSheet()
    pc, first, second = await page(make)
    assert first.Caption == second.Caption == 'New Page'
    assert pc.ActivePageIndex == 0
    assert tab_names(pc) == ['New Page', 'New Page']
    assert panel_names(pc) == ['New Page', 'New Page']
    assert pc.panels_ui.value == 'New Page'
    assert first.ui is first.TabSheet and own_classes(first.ui) == ['w-full', 'h-full', 'p-4']


async def test_sheet_constructed_directly_has_no_tab_until_the_next_rebuild(page):
    def make(form):
        pc = TPageControl(form)
        return pc, TTabSheet(pc)
    pc, sheet = await page(make)
    assert sheet.Caption == 'TabSheet'
    assert sheet.TabSheet.parent_slot.parent is pc.panels_ui
    assert pc.Tabs.Count == 1
    assert tab_names(pc) == [] and pc.ActivePageIndex == -1
    pc._update_tabs()
    assert tab_names(pc) == ['TabSheet'] and pc.ActivePageIndex == -1


@pytest.mark.parametrize('index, expected', [(1, 1), (2, 2), (3, 0), (-1, 0)])
async def test_active_page_index_setter(page, index, expected):
    p = await page(three_pages)
    p.pc.ActivePageIndex = index
    assert p.pc.ActivePageIndex == expected
    caption = p.sheets[expected].Caption
    assert p.pc.tabs_ui.value == caption and p.pc.panels_ui.value == caption
    assert p.calls == []


async def test_choosing_a_tab_switches_the_page_and_fires_on_change(page):
    p = await page(three_pages)
    assert len(listeners(p.pc.tabs_ui, 'update:model-value')) == 2  # the framework's and ours
    assert_inspectable(p.pc.tabs_ui, at_least=2)
    emit(p.pc.tabs_ui, 'update:model-value', 'C')
    assert p.pc.ActivePageIndex == 2
    assert p.pc.panels_ui.value == 'C'
    assert p.calls == [(p.pc, p.sheets[2], 2)]


async def test_on_change_falls_back_to_the_sender_alone(page):
    p = await page(three_pages)
    seen = []
    p.pc.onChange = lambda sender: seen.append(sender)
    emit(p.pc.tabs_ui, 'update:model-value', 'B')
    assert seen == [p.pc]

    # a TypeError raised inside the handler surfaces after one call
    attempts = []

    def picky(*args):
        attempts.append(len(args))
        raise TypeError('not this way')
    p.pc.onChange = picky
    with pytest.raises(TypeError, match='not this way'):
        p.pc._handle_tab_change(SimpleNamespace(value='C'))
    assert attempts == [3]

    # a handler without parameters fits neither list: refused where it is assigned, and the call's
    # own argument error when it is put into the instance's __dict__ past the check
    with pytest.raises(TypeError, match=r'^TPageControl\.onChange must be a function \(a handler\) called as '
                                        r'handler\(Sender, Sheet, Index\) or handler\(Sender\), not a function '
                                        r'with the parameters \(\)$'):
        p.pc.onChange = lambda: None
    assert p.pc.onChange is picky
    vars(p.pc)['onChange'] = lambda: None
    with pytest.raises(TypeError, match='positional argument'):
        p.pc._handle_tab_change(SimpleNamespace(value='A'))


async def test_disabled_page_control_stays_on_its_page(page):
    def make(form):
        p = three_pages(form)
        p.sheets[1].SetIcon('/icon.png')
        p.sheets[2].SetFont(color='teal')
        return p
    p = await page(make)
    emit(p.pc.tabs_ui, 'update:model-value', 'B')
    assert p.pc.ActivePageIndex == 1
    p.calls.clear()

    p.pc.Enabled = False
    labels = [tab_label(tab) for tab in tabs_of(p.pc)]
    assert {label.style['color'] for label in labels} == {'#9e9e9e'}
    assert {label.style['opacity'] for label in labels} == {'0.6'}
    assert tab_image(tabs_of(p.pc)[1]).style['filter'] == 'grayscale(1)'
    assert p.pc.ui.style['pointer-events'] == 'none !important'

    # the framework moves both bound elements before our listener runs: both come back
    emit(p.pc.tabs_ui, 'update:model-value', 'C')
    assert p.pc.tabs_ui.value == 'B' and p.pc.panels_ui.value == 'B'
    assert p.pc.ActivePageIndex == 1
    assert p.calls == []

    p.pc.Enabled = True
    colours = [tab_label(tab).style['color'] for tab in tabs_of(p.pc)]
    assert colours == ['black', 'black', 'teal']
    assert tab_image(tabs_of(p.pc)[1]).style['filter'] == 'none'
    emit(p.pc.tabs_ui, 'update:model-value', 'C')
    assert p.pc.ActivePageIndex == 2 and p.calls == [(p.pc, p.sheets[2], 2)]


async def test_page_control_under_a_disabled_parent_refuses_changes(page):
    def make(form):
        box = Column(form)
        pc = TPageControl(box)
        pc.NewTabSheet('A')
        pc.NewTabSheet('B')
        calls = []
        pc.onChange = lambda *args: calls.append(args)
        return box, pc, calls
    box, pc, calls = await page(make)
    box.Enabled = False
    emit(pc.tabs_ui, 'update:model-value', 'B')
    assert pc.tabs_ui.value == 'A' and pc.panels_ui.value == 'A' and calls == []
    pc._update_tabs()  # the tab row turns grey at its next rebuild
    assert tab_label(tabs_of(pc)[0]).style['color'] == '#9e9e9e'


async def test_nothing_selected_yet_stays_unselected_while_disabled(page):
    def make(form):
        pc = TPageControl(form)
        TTabSheet(pc, 'A')
        TTabSheet(pc, 'B')
        pc._update_tabs()
        pc.Enabled = False
        return pc
    pc = await page(make)
    emit(pc.tabs_ui, 'update:model-value', 'B')
    assert pc.tabs_ui.value is None and pc.panels_ui.value is None and pc.ActivePageIndex == -1


async def test_enabled_restyles_sheets_and_their_children(page):
    def make(form):
        pc = TPageControl(form)
        sheet = pc.NewTabSheet('A')
        return pc, sheet, Column(sheet)
    pc, sheet, inner = await page(make)
    assert inner.ui.parent_slot.parent is sheet.TabSheet and sheet.children == [inner]
    tabs_before = tabs_of(pc)
    pc.Enabled = True  # unchanged: nothing is rebuilt
    assert tabs_of(pc) == tabs_before
    pc.Enabled = False
    assert sheet.ui.style['pointer-events'] == 'none !important'
    assert inner.ui.style['opacity'] == '0.6 !important'
    pc.Enabled = True
    assert sheet.ui.style['pointer-events'] == 'auto'
    assert inner.ui.style['filter'] == 'none'


async def test_disabled_sheet_greys_its_panel_not_its_tab(page):
    p = await page(three_pages)
    p.sheets[0].Enabled = False
    assert p.sheets[0].ui.style['opacity'] == '0.6 !important'
    assert tab_label(tabs_of(p.pc)[0]).style['color'] == 'black'
    emit(p.pc.tabs_ui, 'update:model-value', 'A')
    assert p.pc.ActivePageIndex == 0


async def test_hidden_sheet_loses_its_tab_but_keeps_its_page(page):
    p = await page(three_pages)
    p.pc.ActivePageIndex = 1
    panel_style = dict(p.sheets[1].ui.style)
    p.sheets[1].Visible = False
    assert tab_names(p.pc) == ['A', 'C']
    assert dict(p.sheets[1].ui.style) == panel_style
    assert p.pc.tabs_ui.value == 'B' and p.pc.ActivePageIndex == 1
    assert p.pc.Tabs[1] is p.sheets[1]
    p.pc.ActivePageIndex = 0
    p.pc.ActivePageIndex = 1  # a hidden sheet can still be selected
    assert p.pc.panels_ui.value == 'B'
    p.sheets[1].Visible = True
    assert tab_names(p.pc) == ['A', 'B', 'C']


async def test_tab_header_icon_and_font(page):
    p = await page(three_pages)
    a = p.sheets[0]
    a.SetIcon('/icon.png')
    tab = tabs_of(p.pc)[0]
    assert tab.props['label'] == ''
    image, label = tab.default_slot.children
    assert isinstance(image, ui.image) and image.props['src'] == '/icon.png'
    assert dict(image.style) == {'width': '24px', 'height': '24px', 'margin-right': '8px', 'filter': 'none'}
    assert label.text == 'A'
    assert dict(label.style) == {'font-family': 'Arial', 'font-size': '14px', 'color': 'black', 'opacity': '1.0'}

    a.SetIcon('/icon.png', 32)
    assert tab_image(tabs_of(p.pc)[0]).style['width'] == '32px'
    for empty in (None, ''):
        a.SetIcon(empty)
        assert tab_image(tabs_of(p.pc)[0]) is None

    before = tabs_of(p.pc)
    a.SetFont()
    assert tabs_of(p.pc) != before  # rebuilt even though nothing was stored
    a.SetFont('Courier', 0, 'navy')
    assert (a._font_name, a._font_size, a._font_color) == ('Courier', 0, 'navy')
    assert dict(tab_label(tabs_of(p.pc)[0]).style) == {
        'font-family': 'Courier', 'font-size': '0px', 'color': 'navy', 'opacity': '1.0'}


async def test_renamed_sheet_keeps_its_page(page):
    p = await page(three_pages)
    p.pc.ActivePageIndex = 1
    p.sheets[1].Caption = 'Bee'
    assert tab_names(p.pc) == ['A', 'Bee', 'C']
    assert panel_names(p.pc) == ['A', 'Bee', 'C']
    assert p.pc.ActivePageIndex == 1 and p.pc.panels_ui.value == 'Bee'
    p.sheets[2].Caption = 'Sea'  # not selected: the selection stays where it is
    assert p.pc.ActivePageIndex == 1
    emit(p.pc.tabs_ui, 'update:model-value', 'Sea')
    assert p.calls[-1] == (p.pc, p.sheets[2], 2) and p.pc.panels_ui.value == 'Sea'


async def test_focus_color_props_each_on_its_own_key(page):
    pc = await page(TPageControl)
    keys = set(pc.tabs_ui.props)
    pc.FocusColor = 'red,dense=no-caps="true"'
    assert pc.FocusColor == 'red,dense=no-caps="true"'
    assert pc.tabs_ui.props['active-color'] == 'red,dense=no-caps="true"'
    assert pc.tabs_ui.props['active-bg-color'] == 'red,dense=no-caps="true"/10'
    assert set(pc.tabs_ui.props) == keys  # no prop smuggled in
    pc.FocusColor = 'orange'
    assert pc.tabs_ui.props['active-color'] == 'orange'


async def test_a_focus_color_that_would_break_a_declaration_is_refused(page):
    # a colour that is no palette name is written into the tab row's style
    pc = await page(TPageControl)
    pc.FocusColor = '#c00'
    before = (dict(pc.tabs_ui.props), dict(pc.tabs_ui.style))
    for value in ['red;background:url(/x)', '#c00}x{', 'url(/x)', "'#c00"]:
        with pytest.raises(ValueError, match=r'^TPageControl\.FocusColor: .* is not one CSS value'):
            pc.FocusColor = value
    assert pc.FocusColor == '#c00' and (dict(pc.tabs_ui.props), dict(pc.tabs_ui.style)) == before


async def test_colour_visibility_and_inherited_setters(page):
    p = await page(three_pages)
    p.pc.Color = 'lightyellow'
    assert p.pc.panels_ui.style['background-color'] == 'lightyellow'
    assert p.pc.ui.style['background-color'] == 'lightyellow !important'
    before = tabs_of(p.pc)
    p.pc.Width = 300  # any inherited setter restyles and so redraws the tab row
    assert p.pc.ui.style['width'] == '300px' and tabs_of(p.pc) != before
    p.pc.Visible = False
    assert p.pc.ui.style['display'] == 'none !important'
    p.pc.Visible = True
    assert p.pc.ui.style['display'] == 'flex !important'


async def test_sheet_setters_need_a_page_control_parent(page):
    def make(form):
        box = Column(form)
        return box, TTabSheet(box, 'Loose'), TTabSheet(None, 'Orphan')
    box, loose, orphan = await page(make)
    loose.SetIcon('/icon.png')  # only stored: the parent draws no tabs
    loose.SetFont(size=20)
    assert (loose._icon_url, loose._font_size) == ('/icon.png', 20)
    with pytest.raises(AttributeError):
        loose.Caption = 'X'
    orphan.Caption = 'Y'
    orphan.Visible = False
    assert (orphan.Caption, orphan.Visible) == ('Y', False)


def test_signatures():
    assert str(inspect.signature(TPageControl.__init__)) == '(self, parent=None)'
    assert str(inspect.signature(TPageControl.NewTabSheet)) == "(self, caption='New Page')"
    assert 'self' in inspect.signature(TPageControl._handle_tab_change).parameters  # the library's own: inspectable
    assert str(inspect.signature(TPageControl.TabsProxy.__init__)) == '(self, owner)'
    assert str(inspect.signature(TPageControl.TabsProxy.Sheet)) == '(self, index)'
    assert str(inspect.signature(TTabSheet.__init__)) == "(self, parent=None, caption='TabSheet')"
    assert str(inspect.signature(TTabSheet.SetIcon)) == '(self, icon_url, icon_size=24)'
    assert str(inspect.signature(TTabSheet.SetFont)) == '(self, name=None, size=None, color=None)'
    assert str(inspect.signature(TPageControl.ActivePageIndex.fset)) == '(self, index)'
    assert str(inspect.signature(TPageControl.Enabled.fset)) == '(self, v)'
    assert TPageControl.TabsProxy.__qualname__ == 'TPageControl.TabsProxy'
    assert TPageControl.TabsProxy.__bases__ == (object,)
