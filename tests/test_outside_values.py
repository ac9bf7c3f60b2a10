"""Values that an application takes from its users, handed to the library: a CSS value stays inside
its declaration, a colour name inside its class name, and the form's Show opens only pages.
In the simulated client; tests/test_outside_values_browser.py shows the same in Chromium."""
from __future__ import annotations

import copy

import pytest
from nicegui import ui

from helpers import run_pending_tasks, run_script, sent_javascript
import lumvane.Lumvanemirk as mirk
import lumvane.Lumvaneplot as plot
import lumvane.Lumvaneslide as slide
from lumvane.Lumvanemirk import (TButton, TDateComboBox, TGridLayout, THLayout, TImage, TLabel, TListBox,
                                 TPageControl, TPanel, TProgressBar, TRadioButton, TStringGrid, TVLayout)
from lumvane.Lumvaneplot import TChart


class SneakyStr(str):
    """A str whose str() is not its own text."""

    def __str__(self) -> str:
        return 'red; background-image: url(/x)'


class SneakyFormat:
    """A value whose str() is harmless but whose format() is not."""

    def __str__(self) -> str:
        return 'red'

    def __format__(self, spec: str) -> str:
        return 'red; outline: 9px solid red'


# Values that would end their declaration, open another one or load an address, and why.
HOSTILE_CSS = {
    'red;': "';' would end the declaration",
    'red; background-image: url(/x)': "';'",
    'red !important; outline: 5px solid red': "';'",
    '12px}': "'}'",
    'x{': "'{'",
    '"Arial': 'a quote is not closed',
    "'Times New Roman\", serif": 'a quote is not closed',
    'red\n': 'control character',
    'red\r\noutline: 1px': 'control character',
    'a\x00b': 'control character',
    '\x85red': 'control character',
    'url(/x)': "'url(' would load an address",
    'red URL(/x)': "'url('",
    '-webkit-image-set(url(/x) 1x)': "'image-set('",
    'image-set("/x" 1x)': "'image-set('",
    'cross-fade(red, blue)': "'cross-fade('",
    'expression(alert(1))': "'expression(' would run script",
    'a\\3b outline: 1px': 'a backslash would start a CSS escape',
    '\\75 rl(/x)': 'backslash',
    'red /* x': "'/*' would open a comment",
    '\ud800': 'surrogate',
    SneakyStr('red'): "';'",
    SneakyFormat(): "';'",
}

# Values users write, which keep working.
LEGITIMATE_CSS = ['red', '#fff', '#3b82f680', 'rgb(0, 0, 0)', 'rgb(0 0 0 / 50%)', 'hsl(120, 50%, 50%)',
                  'transparent', 'var(--accent)', 'color-mix(in srgb, red 40%, blue)', '12px', '50%',
                  '1.2em', 'calc(100% - 40px)', 'calc(100%/3)', '"Times New Roman", serif',
                  "'Segoe UI', Arial, sans-serif", 'auto', 12, 1.5, 0, None, '']

# Every property (or parameter) whose value goes into an inline declaration, by the component
# that has it; each builder makes the component on the form.
CSS_PROPERTIES = {
    'TLabel': (lambda form: TLabel(form, 'x'),
               ['Left', 'Top', 'Width', 'Height', 'FontName', 'FontSize', 'FontColor', 'Color']),
    'TButton': (TButton, ['FontColor', 'Color']),
    'TRadioButton': (TRadioButton, ['FontName', 'FontSize', 'FontColor']),
    'TPanel': (TPanel, ['Color', 'BorderRadius', 'ZOrder', 'Left', 'Top', 'Width', 'Height']),
    'TListBox': (TListBox, ['SelectColor', 'SelectTextColor', 'FontName', 'FontSize']),
    'TStringGrid': (lambda form: TStringGrid(form, ['A']), ['FontSize']),
    'TPageControl': (TPageControl, ['Color', 'FontColor']),
    'TTabSheet': (lambda form: TPageControl(form).NewTabSheet('A'), ['FontName', 'FontSize', 'FontColor', 'Color']),
    'THLayout': (THLayout, ['Color', 'Width', 'Height', 'Gap_Top', 'Gap_Bottom', 'Gap_Left', 'Gap_Right']),
    'TVLayout': (TVLayout, ['Color', 'Width', 'Height', 'Gap_Top', 'Gap_Left']),
    'TGridLayout': (TGridLayout, ['Color', 'Width', 'Height', 'Gap_Right']),
    'TImage': (TImage, ['Width', 'Height', 'Color']),
    'TDateComboBox': (TDateComboBox, ['FontName', 'FontColor']),
    'TChart': (TChart, ['TitleFontSize', 'TitleFontName', 'TitleFontColor', 'GridLineColor',
                        'LegendFontSize', 'LegendFontName', 'LegendFontColor', 'LegendColor', 'Color']),
}

# Properties that take numbers and texts only: any other object is refused as a TypeError.
SIZES_AND_POSITIONS = ('Left', 'Top', 'Width', 'Height')

CLASS_COLORS = {
    'TRadioButton': (TRadioButton, 'ButtonColor'),
    'TPageControl': (TPageControl, 'FocusColor'),
    'TProgressBar': (TProgressBar, 'BarColor'),
}


def snapshot(component) -> list:
    """Everything of the component's elements that the browser shows: styles, props and classes
    (and a chart's figure)."""
    elements = [component.ui, *component.ui.descendants()]
    state = [(el.id, dict(el.style), copy.deepcopy(dict(el.props)), list(el.classes)) for el in elements]
    if isinstance(component, TChart):
        state.append(copy.deepcopy(component.ui.figure))
    return state


def components_of_every_class(form) -> list:
    """One instance of every visual component class of the three modules."""
    made = []
    for module in (mirk, plot, slide):
        for cls in vars(module).values():
            if isinstance(cls, type) and issubclass(cls, mirk.TComponent) and cls is not mirk.TComponent \
                    and cls.__module__ == module.__name__ and cls is not mirk.TMIRKLayoutBase:
                made.append(TPageControl(form).NewTabSheet('A') if cls is mirk.TTabSheet else cls(form))
    return made


@pytest.mark.parametrize('name', CSS_PROPERTIES)
async def test_a_hostile_css_value_is_refused_and_changes_nothing(page, name):
    build, props = CSS_PROPERTIES[name]
    component = await page(build)
    for prop in props:
        before_value, before = getattr(component, prop), snapshot(component)
        for value, why in HOSTILE_CSS.items():
            if prop in SIZES_AND_POSITIONS and not isinstance(value, str):
                with pytest.raises(TypeError, match=rf'^{name}\.{prop} must be a '):  # no number, no text
                    setattr(component, prop, value)
            else:
                with pytest.raises(ValueError) as err:
                    setattr(component, prop, value)
                message = str(err.value)
                assert message.startswith(f'{name}.{prop}: ') and 'is not one CSS value' in message, message
                assert why in message, message
            assert getattr(component, prop) == before_value
            assert snapshot(component) == before, (prop, value)


@pytest.mark.parametrize('value', LEGITIMATE_CSS, ids=repr)
async def test_values_users_write_keep_working(page, value):
    label, chart, box = await page(lambda form: (TLabel(form, 'x'), TChart(form), TListBox(form)))
    label.Color = value
    label.FontName = value
    label.Width = value
    assert label.Color == value and label.FontName == value and label.Width == value
    if value not in (None, '', 0):
        assert label.ui.style['background-color'] == f'{value} !important'
    assert label.ui.style['font-family'] == str(value)
    chart.TitleFontName = value
    chart.LegendColor = value
    assert chart.ui.figure['layout']['title']['font']['family'] == value
    assert chart.ui.figure['layout']['legend']['bgcolor'] == value
    box.Items.Add('row')
    box.ItemIndex = 0
    box.SelectColor = value
    row = box.list_container.default_slot.children[0]
    assert row.style['background-color'] == f'{value} !important'.strip()


async def test_every_component_refuses_a_colour_that_adds_a_declaration(page):
    components = await page(components_of_every_class)
    assert len(components) >= 20
    for component in components:
        before = snapshot(component)
        with pytest.raises(ValueError, match=rf'^{type(component).__name__}\.Color: '):
            component.Color = 'red; background-image: url(/x)'
        with pytest.raises(ValueError, match=rf'^{type(component).__name__}\.FontName: '):
            component.FontName = 'Arial; outline: 1px solid red'
        assert component.Color is None and component.FontName == 'Arial'
        assert snapshot(component) == before


async def test_color_with_a_semicolon_gets_the_clear_error(page):
    label = await page(lambda form: TLabel(form, 'x'))
    label.Color = 'red'
    with pytest.raises(ValueError) as err:
        label.Color = 'red;'
    assert str(err.value) == "TLabel.Color: 'red;' is not one CSS value: ';' would end the declaration"
    assert label.Color == 'red' and label.ui.style['background-color'] == 'red !important'


async def test_relative_sizes_and_subclasses_name_their_class(page):
    class Note(TLabel):
        pass

    note = await page(lambda form: Note(form, 'x'))
    with pytest.raises(ValueError, match=r"^Note\.Top: 'calc\(1px\);x:y' "):
        note.Top = 'calc(1px);x:y'
    note.WidthR = 50
    assert note.Width == '50%' and note.ui.style['width'] == '50%'


@pytest.mark.parametrize('cls', [TPanel, TImage])
async def test_constructor_sizes_are_checked_before_anything_is_built(page, cls):
    form = await page(lambda form: form)
    with form.ui:
        count = len(list(form.ui.descendants()))
        for param in ('width', 'height'):
            with pytest.raises(ValueError, match=rf"^{cls.__name__}\.__init__\(\) {param}: 'url\(/x\)' "):
                cls(form, **{param: 'url(/x)'})
        assert form.children == [] and len(list(form.ui.descendants())) == count
        assert cls(form, width='50%', height=' 120 ').Width == '50%'


async def test_a_panel_move_is_checked_like_its_position(page):
    panel = await page(TPanel)
    before = snapshot(panel)
    for i, name in enumerate('ltwh'):
        args = [10, 20, 300, 200]
        args[i] = '1px; background-image: url(/x)'
        with pytest.raises(ValueError, match=rf'^TPanel\.handle_sync_all\(\) {name}: '):
            panel.handle_sync_all(*args)
    assert (panel.Left, panel.Top, panel.Width, panel.Height) == (None, None, 300, 200)
    assert snapshot(panel) == before
    panel.handle_sync_all(12.5, 40, '50%', 'calc(100% - 1px)')
    assert panel.ui.style['left'] == '12.5px' and panel.ui.style['height'] == 'calc(100% - 1px)'


async def test_tab_sheet_font_and_icon_are_checked(page):
    sheet = await page(lambda form: TPageControl(form).NewTabSheet('A'))
    pc = sheet.parent
    before = snapshot(pc)
    for kwargs, member in [({'name': '"Arial'}, 'SetFont() name'), ({'size': '12px; x: y'}, 'SetFont() size'),
                           ({'color': 'red}'}, 'SetFont() color'), ({'name': 'Arial', 'color': 'url(/x)'}, 'SetFont() color')]:
        with pytest.raises(ValueError, match=rf'^TTabSheet\.{member.replace("(", "[(]").replace(")", "[)]")}: '):
            sheet.SetFont(**kwargs)
    with pytest.raises(ValueError, match=r'^TTabSheet\.SetIcon\(\) icon_size: '):
        sheet.SetIcon('/icon.png', '24px; background: url(/x)')
    assert (sheet._font_name, sheet._font_size, sheet._font_color, sheet._icon_url, sheet._icon_size) == \
        ('Arial', 14, 'black', None, 24)
    assert snapshot(pc) == before
    sheet.SetFont('"Times New Roman", serif', '1.5em', 'rgb(1, 2, 3)')
    sheet.SetIcon('/icon.png', 32)
    label = [e for e in pc.tabs_ui.descendants() if isinstance(e, ui.label)][0]
    assert label.style['font-family'] == '"Times New Roman", serif' and label.style['color'] == 'rgb(1, 2, 3)'


@pytest.mark.parametrize('name', CLASS_COLORS)
async def test_a_colour_never_adds_a_class(page, name):
    cls, prop = CLASS_COLORS[name]
    component = await page(cls)
    before_value, before = getattr(component, prop), snapshot(component)
    for value in ['red extra', 'red\textra', 'red\nextra', 'red\u00a0extra', 'red\u2003extra', ' red', 'red\x00',
                  SneakyStr('red'), ['red', 'extra']]:
        with pytest.raises(ValueError) as err:
            setattr(component, prop, value)
        assert str(err.value).startswith(f'{name}.{prop}: ') and 'is not one colour name' in str(err.value)
        assert getattr(component, prop) == before_value
        assert snapshot(component) == before, value
    for value in ['red', 'teal-7', 'deep-orange-5', '#ff0000', 7]:
        setattr(component, prop, value)
        assert getattr(component, prop) == value


# Addresses with another scheme than http or https, also written the ways a browser still reads
# as that scheme.
HOSTILE_ADDRESSES = ['javascript:window.pwned=1', 'JavaScript:alert(1)', ' javascript:alert(1)',
                     '\x01\x1fjavascript:alert(1)', 'java\tscript:alert(1)', 'java\nscr\ript:alert(1)',
                     'javascript:alert(1)\x00 ', 'data:text/html,<script>alert(1)</script>',
                     'vbscript:msgbox(1)', 'file:///etc/passwd', 'blob:http://x/1', 'x-custom:1',
                     SneakyStr('javascript:alert(1)')]
PAGE_ADDRESSES = ['/', '/other', 'other', './a:b', '?q=a:b', '#top', '', 'http://example.com/x',
                  'HTTPS://example.com', ' https://example.com ', '//example.com/p', '1javascript:x']


@pytest.mark.parametrize('new_tab', [False, True])
async def test_show_refuses_every_address_that_is_no_page(user, page, monkeypatch, new_tab):
    form = await page(lambda form: form)
    navigated = []
    monkeypatch.setattr(ui.navigate, 'to', navigated.append)  # the simulated user's, set by page()
    await run_pending_tasks()
    sent = len(sent_javascript(user))
    for address in HOSTILE_ADDRESSES:
        form.url = address
        with user.client, pytest.raises(ValueError) as err:
            form.Show(new_tab)
        assert str(err.value).startswith('TForm.Show(): url ') and 'not a page address' in str(err.value)
    await run_pending_tasks()
    assert len(sent_javascript(user)) == sent and navigated == []
    for address in PAGE_ADDRESSES:
        form.url = address
        with user.client:
            form.Show(new_tab)
    await run_pending_tasks()
    if new_tab:
        done = [run_script(code)['log'] for code in sent_javascript(user)[sent:]]
        assert done == [[['open', address, '_blank']] for address in PAGE_ADDRESSES]
    else:
        assert navigated == PAGE_ADDRESSES


async def test_show_still_takes_a_page_function(user, page):
    @ui.page('/target')
    def target():
        ui.label('target page')

    form = await page(lambda form: form)
    form.url = target
    with user.client:
        form.Show()
    await user.should_see('target page')


# ---- the CSS written is the CSS checked -------------------------------------------------------------

HARMFUL = 'red; outline: 9px solid red'


class Turncoat(str):
    """A str whose str(), format() and strip() each give its own text the first time and CSS that
    adds a declaration every later time."""

    def __new__(cls, text):
        obj = super().__new__(cls, text)
        obj.reads = {}
        return obj

    def _read(self, how):
        self.reads[how] = self.reads.get(how, 0) + 1
        return str.__str__(self) if self.reads[how] == 1 else HARMFUL

    def __str__(self):
        return self._read('str')

    def __format__(self, spec):
        return self._read('format')

    def strip(self, *args):
        return self._read('strip')


class TurncoatInt(int):
    """An int whose str() and format() each give its digits the first time and CSS that adds a
    declaration every later time."""

    reads: dict = {}

    def _read(self, how):
        TurncoatInt.reads[how] = TurncoatInt.reads.get(how, 0) + 1
        return int.__repr__(self) if TurncoatInt.reads[how] == 1 else HARMFUL

    def __str__(self):
        return self._read('str')

    def __format__(self, spec):
        return self._read('format')


class TurncoatDivision:
    """A number whose division by 100 (the opacity of the style) is CSS that adds a declaration."""

    def __float__(self):
        return 50.0

    def __truediv__(self, other):
        return HARMFUL


def harmless(*components) -> None:
    for component in components:
        assert 'outline' not in repr(snapshot(component)), type(component).__name__


def restyled(component) -> None:
    """Every way the component's style is written again."""
    for value in (False, True):
        component.Visible = value
        component.Enabled = value
    parent = component.parent
    if hasattr(parent, 'add_child_style'):
        parent.add_child_style(component)


def with_children(layout_cls):
    def build(form):
        layout = layout_cls(form)
        return layout, TLabel(layout, 'child')
    return build


# component builder, the property set, the declaration it writes on the component's element
TURNCOAT_SIZES = {
    'TImage.Width': (TImage, 'Width', 'width'),
    'TImage.Height': (TImage, 'Height', 'height'),
    'TImage.FontSize': (TImage, 'FontSize', 'font-size'),
    'THLayout.Width': (THLayout, 'Width', 'width'),
    'THLayout.FontSize': (THLayout, 'FontSize', 'font-size'),
    'TVLayout.Height': (TVLayout, 'Height', 'height'),
    'TGridLayout.Width': (TGridLayout, 'Width', 'width'),
    'TGridLayout.Height': (TGridLayout, 'Height', 'height'),
    'TGridLayout.FontSize': (TGridLayout, 'FontSize', 'font-size'),
    'TLabel.Left': (lambda form: TLabel(form, 'x'), 'Left', 'left'),
    'TLabel.Top': (lambda form: TLabel(form, 'x'), 'Top', 'top'),
    'TLabel.Color': (lambda form: TLabel(form, 'x'), 'Color', 'background-color'),
    'TPanel.Width': (TPanel, 'Width', 'width'),
    'TButton.FontColor': (TButton, 'FontColor', 'color'),
}


@pytest.mark.parametrize('name', TURNCOAT_SIZES)
@pytest.mark.parametrize('value', [Turncoat(' 120px '), Turncoat('120px')], ids=['spaced', 'plain'])
async def test_a_value_whose_text_changes_later_is_written_as_checked(page, name, value):
    build, prop, declaration = TURNCOAT_SIZES[name]
    component = await page(build)
    value = Turncoat(str.__str__(value))
    setattr(component, prop, value)
    restyled(component)
    harmless(component)
    assert getattr(component, prop) == str.__str__(value) and type(getattr(component, prop)) is str
    written = component.ui.style.get(declaration, '')
    assert written.removesuffix(' !important').strip() in ('120px', '120px'), written


@pytest.mark.parametrize('layout_cls', [THLayout, TVLayout, TGridLayout])
async def test_a_layout_writes_its_childs_sizes_as_checked(page, layout_cls):
    layout, child = await page(with_children(layout_cls))
    child.Width = Turncoat('80px')
    child.Height = Turncoat('30')
    restyled(child)
    layout.add_child_style(child)
    harmless(layout)


async def test_numbers_and_other_settings_are_written_as_checked(page):
    def build(form):
        pc = TPageControl(form)
        return TLabel(form, 'x'), TPanel(form), pc, pc.NewTabSheet('A'), TImage(form, width=Turncoat('10px')), \
            TPanel(form, width=Turncoat('20px')), TRadioButton(form, 'r'), TProgressBar(form)
    label, panel, pc, sheet, image, sized, radio, bar = await page(build)
    TurncoatInt.reads = {}
    label.Top = TurncoatInt(12)
    TurncoatInt.reads = {}
    label.WidthR = TurncoatInt(40)
    panel.handle_sync_all(Turncoat('1px'), Turncoat('2px'), Turncoat('3px'), Turncoat('4px'))
    panel.Opacity = TurncoatDivision()
    sheet.SetFont(Turncoat('Arial'), Turncoat('12px'), Turncoat('teal'))
    sheet.SetIcon('/icon.png', Turncoat('16px'))
    radio.ButtonColor = Turncoat('teal')
    pc.FocusColor = Turncoat('teal')
    bar.BarColor = Turncoat('teal')
    for component in (label, panel, image, sized, radio, bar):
        restyled(component)
    pc.Enabled = False
    pc.Enabled = True
    harmless(label, panel, pc, image, sized, radio, bar)
    assert panel.ui.style['opacity'] == '0.5' and panel.ui.style['width'] == '3px'
    assert image.ui.style['width'] == '10px' and sized.ui.style['width'] == '20px'
    assert radio.ui.props['color'] == 'teal' and bar.ui.props['color'] == 'teal'
    assert (pc.tabs_ui.props['active-color'], pc.tabs_ui.props['active-bg-color']) == ('teal', 'teal/10')
    # a number whose text was its value's stays a number: pixels
    assert label.ui.style['top'] == '12px' and type(label.Top) is int


async def test_popup_sizes_are_checked(page):
    class Wide(TDateComboBox):
        def _get_container(self):
            self.PopupWidth = '20em; background: url(/x)'
            return super()._get_container()

    form = await page(lambda form: form)
    with form.ui, pytest.raises(ValueError, match=r'^Wide\.PopupWidth: '):
        Wide(form)
