"""The component base: attributes, parent registration, container rule, context use, enabled
walk, common properties, style routine, size rule and layout notification."""
from __future__ import annotations

import pytest
from nicegui import ui

from helpers.components import BASE_STYLE, Box, Plain, plain_parent, style_of
from lumvane.Lumvanemirk import TComponent, TForm


class Fancy(float):
    """A value whose formatted text differs from its str(): CSS gets the formatted text."""

    def __str__(self):
        return 'plain'

    def __format__(self, spec):
        return 'formatted'


class Host:
    """Any object with `children` and `ui`: registration and the container rule need nothing else."""

    def __init__(self, element=None):
        self.children = []
        self.ui = element


# ---- attributes and registration -----------------------------------------------------------------

def test_constructor_sets_the_common_attributes_in_order():
    component = Plain()
    assert list(vars(component).items()) == [
        ('parent', None), ('children', []), ('Tag', 0), ('onClick', None), ('onMouseMove', None),
        ('onMouseKeyDown', None), ('onMouseKeyUp', None), ('onKeyDown', None), ('onKeyUp', None),
        ('_left', None), ('_top', None), ('_width', None), ('_height', None), ('_width_r', None),
        ('_height_r', None), ('_font_name', 'Arial'), ('_font_size', 14), ('_font_color', 'black'),
        ('_color', None), ('_visible', True), ('_enabled', True), ('_align', None),
    ]
    assert not hasattr(component, 'ui')


def test_registration_with_component_form_like_and_cell_parents():
    host = Host()
    first, second = Plain(host), Plain(host)
    assert host.children == [first, second]
    inner = Plain(first)
    assert first.children == [inner] and inner.parent is first
    grid = Plain()
    cell = {'ui': None, 'owner': grid}
    placed = Plain(cell)
    assert placed.parent is cell and grid.children == [placed]
    assert cell == {'ui': None, 'owner': grid}


@pytest.mark.parametrize('parent', [None, {}, 0, '', object(), {'ui': 1}])
def test_parents_that_register_nowhere(parent):
    component = Plain(parent)
    assert component.parent is parent and component.children == []


def test_class_name_is_that_of_the_instance_class():
    class MyBox(Plain):
        pass
    assert Plain().ClassName == 'Plain' and MyBox().ClassName == 'MyBox' and TComponent().ClassName == 'TComponent'


# ---- container rule and context use -------------------------------------------------------------

async def test_container_rule_cell_parent_component_and_fallback(client):
    with client:
        outer = ui.column()
        with outer:
            cell_element = ui.row()
        box = Box(Host(outer))
        assert box.ui.parent_slot.parent is outer
        in_cell = Box({'ui': cell_element, 'owner': Plain()})
        assert in_cell.ui.parent_slot.parent is cell_element
        # a parent without a true element, and no parent at all: where framework elements go now
        with outer:
            orphan = Box()
            elementless_parent = Box(Host(None))
        assert orphan.ui.parent_slot.parent is outer
        assert elementless_parent.ui.parent_slot.parent is outer
        assert Plain(Host(outer))._get_container() is outer


async def test_component_without_parent_element_builds_in_the_current_named_slot(client):
    with client:
        field = ui.input()
        with field.add_slot('append'):
            plain = ui.label('plain')
            orphan = Box()
            elementless_parent = Box(Host(None))
            plain_component = Plain()
            with plain_component as entered:  # used as a context before it has an element
                inside = ui.label('inside')
        append = field.slots['append']
        assert plain.parent_slot is append
        assert orphan.ui.parent_slot is append and elementless_parent.ui.parent_slot is append
        assert inside.parent_slot is append and entered is plain_component
        assert field.default_slot.children == []


async def test_component_as_context_before_and_after_its_element(client):
    with client:
        outer = ui.column()
        component = Plain(Host(outer))
        with component as entered:
            before = ui.label('before')
        assert entered is component
        assert before.parent_slot.parent is outer
        component.ui = ui.card()
        with component:
            after = ui.label('after')
        assert after.parent_slot.parent is component.ui
        assert component._ctx is component.ui
        with pytest.raises(KeyError):
            with component:
                raise KeyError('through')
        assert component._ctx is component.ui  # not cleared


# ---- enabled walk ------------------------------------------------------------------------------

async def test_enabled_walk_through_components_forms_and_cell_parents(client):
    with client:
        form = TForm()
        outer = Box(form)
        inner = Box(outer)
        grid = Box(form)
        in_cell = Box({'ui': grid.ui, 'owner': grid})
    assert all(c._is_effectively_enabled() is True for c in (outer, inner, grid, in_cell))
    outer.Enabled = False
    assert outer._is_effectively_enabled() is False and inner._is_effectively_enabled() is False
    assert inner.Enabled is True
    outer.Enabled = True
    assert inner._is_effectively_enabled() is True
    grid.Enabled = False
    assert in_cell._is_effectively_enabled() is False
    grid.Enabled = 1  # 1 == True: stored, the walk only tests truth
    assert in_cell._is_effectively_enabled() is True


def test_enabled_walk_over_objects_without_enabled_flag():
    class Node:
        def __init__(self, parent=None, enabled=None):
            self.children = []
            if parent is not None:
                self.parent = parent
            if enabled is not None:
                self._enabled = enabled
    top = Node(enabled=0)
    middle = Node(top)  # no _enabled: counts as enabled, the walk goes on
    assert Plain(middle)._is_effectively_enabled() is False
    assert Plain(Node(Node(enabled=True)))._is_effectively_enabled() is True


async def test_enabled_setter_compares_by_equality_and_restyles_direct_children(client):
    with client:
        parent = Box()
        child = Box(parent)
        grandchild = Box(child)
        parent.children.append('not a component')
    parent.Enabled = 1
    assert parent.Enabled is True  # equal: nothing stored
    parent.Enabled = 0
    assert parent.Enabled == 0 and parent.Enabled is not False
    assert style_of(parent)['pointer-events'] == 'none !important'
    assert style_of(child)['opacity'] == '0.6 !important'
    assert style_of(grandchild)['opacity'] == '1.0 !important'  # restyled only at its next run
    assert grandchild._is_effectively_enabled() is False
    grandchild.Left = 1
    assert style_of(grandchild)['filter'] == 'grayscale(100%)'
    parent.Enabled = False  # equal to 0
    assert parent.Enabled == 0 and parent.Enabled is not False


# ---- common properties -----------------------------------------------------------------------------

@pytest.mark.parametrize(('value', 'stored', 'width'), [
    (0, 1, '1%'), (250, 100, '100%'), (33.5, 33.5, '33.5%'), (50, 50, '50%'), (True, 1, '1%'),
])
def test_width_r_and_height_r_clamp(value, stored, width):
    component = Plain()
    component.WidthR = value
    component.HeightR = value
    assert (component.WidthR, component._width, component.HeightR, component._height) == (stored, width, stored, width)


def test_relative_size_none_and_incomparable_values():
    component = Plain()
    component.WidthR = 40
    component.WidthR = None
    assert (component.WidthR, component.Width) == (40, '40%')
    with pytest.raises(TypeError):
        component.HeightR = 'half'
    assert (component.HeightR, component.Height) == (None, None)


@pytest.mark.parametrize(('value', 'keeps_relative'), [('30%', True), (300, False), ('300px', False), (None, False)])
def test_width_and_height_clear_relative_unless_percent(value, keeps_relative):
    component = Plain()
    component.WidthR = 50
    component.HeightR = 50
    component.Width = value
    component.Height = value
    assert component.Width == value and component.Height == value
    assert (component.WidthR == 50) is keeps_relative and (component.HeightR == 50) is keeps_relative


def test_relative_size_bypasses_a_subclass_width_setter_but_runs_its_style_routine():
    calls = []

    class Sized(Plain):
        @property
        def Width(self):
            return self._width

        @Width.setter
        def Width(self, value):
            calls.append(('Width', value))

        def _apply_visual_style(self):
            calls.append(('style', self._width))

    sized = Sized()
    sized.WidthR = 20
    assert calls == [('style', '20%')]


async def test_a_restyle_calls_the_style_routine_the_instance_has(client):
    """A property's restyle calls what ``component._apply_visual_style`` is: the library's own
    routine, a subclass's replacement, or a replacement set on the instance itself."""
    calls = []

    class Replaced(Box):
        def _apply_visual_style(self):
            calls.append(('class', self._left))

    with client:
        own, replaced, on_instance = Box(), Replaced(), Box()
    on_instance._apply_visual_style = lambda: calls.append(('instance', on_instance._left))
    calls.clear()
    own.Left = replaced.Left = on_instance.Left = 7
    assert calls == [('class', 7), ('instance', 7)]
    assert style_of(own)['left'] == '7px'
    assert 'left' not in style_of(replaced) and 'left' not in style_of(on_instance)


@pytest.mark.parametrize('name', ['Visible', 'Align', 'Left', 'Top', 'FontName', 'FontSize', 'FontColor', 'Color',
                                  'Width', 'Height', 'Enabled'])
def test_setters_store_unchanged_before_the_element_exists(name):
    component = Plain()
    # sizes and positions take numbers and texts only
    value = '7px' if name in ('Left', 'Top', 'Width', 'Height') else ['any', 'value']
    setattr(component, name, value)
    if name in ('Visible', 'Align', 'Enabled', 'Left', 'Top', 'Width', 'Height'):
        assert getattr(component, name) is value  # a plain text is kept as it is
    else:  # a CSS value that is not plain is kept as the text checked, the text every restyle writes
        assert getattr(component, name) == "['any', 'value']"
    assert not hasattr(component, 'ui')


# ---- style routine -----------------------------------------------------------------------------------

async def test_default_style_of_a_new_component(client):
    with client:
        box = Box()
    assert style_of(box) == BASE_STYLE
    assert list(style_of(box)) == list(BASE_STYLE)


@pytest.mark.parametrize(('assignments', 'expected'), [
    ({'Left': '10'}, {'left': '10px'}),
    ({'Left': 0}, {'left': '0px'}),
    ({'Left': '5%'}, {'left': '5%'}),
    ({'Top': '10'}, {'top': '10'}),
    ({'Top': 10}, {'top': '10px'}),
    ({'Top': '10px'}, {'top': '10px'}),
    ({'Top': 2.5}, {'top': '2.5px'}),
    # a height holds in a column (the box's parent is none: the page's own column)
    ({'Width': 120, 'Height': '3em'}, {'width': '120px', 'height': '3em', 'flex-shrink': '0'}),
    ({'WidthR': 50}, {'width': '50%'}),
    ({'FontSize': '1.2em'}, {'font-size': '1.2em'}),
    ({'FontSize': '16'}, {'font-size': '16px'}),
    ({'FontSize': None}, {'font-size': 'None'}),
    ({'FontName': 'Courier', 'FontColor': '#123'}, {'font-family': 'Courier', 'color': '#123'}),
    ({'Color': 'red'}, {'background-color': 'red !important'}),
    # a number whose text is not its value's is kept as that text (no unit added)
    ({'Color': Fancy(1), 'FontName': Fancy(2), 'FontColor': Fancy(3), 'Top': Fancy(4)},
     {'background-color': 'formatted !important', 'font-family': 'formatted', 'color': 'formatted',
      'top': 'formatted'}),
    ({'Visible': False}, {'display': 'none !important'}),
    ({'Visible': 0}, {'display': 'none !important'}),
    ({'Enabled': False}, {'pointer-events': 'none !important', 'opacity': '0.6 !important',
                          'filter': 'grayscale(100%)'}),
])
async def test_style_routine_declarations(client, assignments, expected):
    with client:
        box = Box()
    for name, value in assignments.items():
        setattr(box, name, value)
    assert style_of(box) == {**BASE_STYLE, **expected}


@pytest.mark.parametrize(('name', 'css'), [('Width', 'width'), ('Height', 'height'), ('Color', 'background-color')])
@pytest.mark.parametrize('empty', [0, None, ''])
async def test_false_sizes_and_colour_keep_the_previous_declaration(client, name, css, empty):
    with client:
        box = Box()
    setattr(box, name, 'gold' if name == 'Color' else 80)
    before = style_of(box)[css]
    setattr(box, name, empty)
    assert style_of(box)[css] == before


async def test_left_and_top_set_back_to_none_keep_their_declaration(client):
    with client:
        box = Box()
    box.Left, box.Top = 5, 6
    box.Left, box.Top = None, None
    assert (style_of(box)['left'], style_of(box)['top']) == ('5px', '6px')


async def test_opacity_of_a_component_and_the_disabled_look(client):
    with client:
        box = Box()
    box._opacity = 50
    box.Left = 1
    assert style_of(box)['opacity'] == '0.5 !important'
    box.Enabled = False
    assert style_of(box)['opacity'] == '0.6 !important'
    box.Enabled = True
    assert style_of(box)['opacity'] == '0.5 !important'
    assert style_of(box)['pointer-events'] == 'auto' and style_of(box)['filter'] == 'none'
    box._opacity = 'half'
    with pytest.raises(TypeError):
        box.Left = 2
    assert box.Left == 1 and style_of(box)['left'] == '1px'  # nothing changed


async def test_disabled_ancestor_through_a_cell_parent_gives_the_disabled_look(client):
    with client:
        grid = Box()
        grid.Enabled = False
        in_cell = Box({'ui': grid.ui, 'owner': grid})
    assert style_of(in_cell)['pointer-events'] == 'none !important'


async def test_a_disabled_component_is_inert_while_it_or_an_ancestor_is_disabled(client):
    with client:
        outer = Box()
        inner = Box(outer)
        grandchild = Box(inner)
    assert 'inert' not in outer.ui.props
    outer.Enabled = False
    # inert: no focus, no keyboard, for the element and everything inside it (the grandchild too,
    # whose own look waits for its next restyle); the look is the disabled look, unchanged
    assert outer.ui.props['inert'] is True and inner.ui.props['inert'] is True
    assert 'inert' not in grandchild.ui.props and style_of(grandchild)['pointer-events'] == 'auto'
    assert style_of(outer)['opacity'] == '0.6 !important'
    grandchild.Left = 3
    assert grandchild.ui.props['inert'] is True
    outer.Enabled = True
    assert 'inert' not in outer.ui.props and 'inert' not in inner.ui.props
    inner.Enabled = False
    assert inner.ui.props['inert'] is True and 'inert' not in outer.ui.props


def test_style_routine_hands_one_text_to_the_element_style_method():
    class Element:
        def __init__(self):
            self.calls = []

        def style(self, *args, **kwargs):
            self.calls.append((args, kwargs))
            return 'discarded'

    component = Plain()
    component.ui = Element()
    component.Color = 'red'
    assert component.ui.calls == [(('pointer-events: auto; opacity: 1.0 !important; filter: none; '
                                    'display: block; font-family: Arial; font-size: 14px; color: black; '
                                    'background-color: red !important',), {})]
    assert component._apply_visual_style() is None


async def test_sizes_go_through_the_instance_size_rule(client):
    class Stretched(Box):
        def _parse_size(self, value):
            return f'[{value}]'

    with client:
        box = Stretched()
    box.Left, box.Width, box.Height = 1, 2, 3
    assert {k: style_of(box)[k] for k in ('left', 'width', 'height', 'font-size')} == {
        'left': '[1]', 'width': '[2]', 'height': '[3]', 'font-size': '[14]'}


# ---- size rule -------------------------------------------------------------------------------------

class Digits(str):
    pass


@pytest.mark.parametrize(('value', 'expected'), [
    (None, None), (14, '14px'), (12.5, '12.5px'), (0, '0px'), (-5, '-5px'), (True, 'Truepx'),
    ('250', '250px'), ('50%', '50%'), ('auto', 'auto'), ('1.5em', '1.5em'), ('300px', '300px'), ('-5', '-5'),
    (' 250', ' 250'), ('', ''), ('²', '²px'), (Digits('42'), '42px'), ([1], '[1]'),
    (Fancy(3), 'formattedpx'),
])
def test_size_rule(value, expected):
    assert Plain()._parse_size(value) == expected


# ---- layout notification ------------------------------------------------------------------------------

class LayoutHost(Host):
    def __init__(self, element=None):
        super().__init__(element)
        self.notified = []

    def add_child_style(self, child):
        self.notified.append((child, child.Align))
        return 'ignored'


async def test_align_restyles_then_notifies_a_layout_parent(client):
    with client:
        host = LayoutHost(ui.column())
        box = Box(host)
    assert host.notified == []
    box.Left = 3
    box.Width = 10
    assert host.notified == []
    box.Align = 'alClient'
    assert host.notified == [(box, 'alClient')]
    assert box._trigger_layout() is None


async def test_align_without_layout_parent_only_restyles(client):
    with client:
        form = TForm()
        box = Box(form)
        in_cell = Box({'ui': form.ui, 'owner': LayoutHost()})
    box.Align = 'alTop'
    in_cell.Align = 'alLeft'
    assert in_cell.parent['owner'].notified == []
    assert (box.Align, in_cell.Align) == ('alTop', 'alLeft')


def test_align_notifies_before_the_element_exists_and_errors_propagate():
    host = LayoutHost()
    component = Plain(host)
    component.Align = 'alRight'
    assert host.notified == [(component, 'alRight')]

    class Failing(Host):
        def add_child_style(self, child):
            raise LookupError('no element')

    failing = Plain(Failing())
    with pytest.raises(LookupError):
        failing.Align = 'alBottom'
    assert failing.Align is None  # the failed setter put the old value back


class CountingColumn(ui.column):
    """A container whose class enters in a way of its own."""
    entered = 0

    def __enter__(self):
        CountingColumn.entered += 1
        return super().__enter__()


async def test_elements_land_in_their_container_whatever_slot_is_current(page) -> None:
    from nicegui.slot import Slot
    from lumvane.Lumvanemirk import TButton, TLabel

    def build(form):
        made = {}
        depth = len(Slot.get_stack())
        with form.ui:  # the container's slot is already the current one
            made['a'] = TLabel(form, 'a')
            made['a stack'] = list(Slot.get_stack())
        other = ui.row()
        with other:  # another element is current
            made['b'] = TButton(form, 'b')
            made['inner'] = ui.label('after b')
        holder = plain_parent(form)
        with form.ui:
            holder.ui = CountingColumn()
        made['c'] = TLabel(holder, 'c')  # built through the container's own __enter__
        made.update(form=form, other=other, holder=holder, depth=depth, after=len(Slot.get_stack()))
        return made

    made = await page(build)
    form, other = made['form'], made['other']
    assert made['a'].ui.parent_slot is form.ui.default_slot
    assert made['a stack'][-1] is form.ui.default_slot and made['a stack'].count(form.ui.default_slot) == 1
    assert made['b'].ui.parent_slot is form.ui.default_slot
    assert made['inner'].parent_slot is other.default_slot  # the current slot is back after b
    assert made['c'].ui.parent_slot is made['holder'].ui.default_slot and CountingColumn.entered == 1
    assert made['after'] == made['depth']
