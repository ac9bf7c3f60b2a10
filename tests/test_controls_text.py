"""TLabel, TEdit and TMemo in process: elements, styles, values and their events (and the class
bodies of the text, button and toggle controls)."""
from __future__ import annotations

import inspect

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers import nested
from helpers.events import assert_inspectable, emit, emit_value
from helpers.components import BASE_STYLE, plain_parent
from lumvane.Lumvanemirk import TButton, TCheckBox, TComponent, TEdit, TLabel, TMemo, TRadioButton, TStrings


def class_members(cls) -> dict:
    """What the class body defines: methods with their signatures, properties with their setter's."""
    found = {}
    for name, value in vars(cls).items():
        if isinstance(value, property):
            found[name] = ('property', value.fset and str(inspect.signature(value.fset)))
        elif callable(value):
            found[name] = str(inspect.signature(value))
    return found


# The class bodies of the text, button and toggle controls: members, parameter names and defaults.
@pytest.mark.parametrize(('cls', 'members'), [
    (TLabel, {'__init__': "(self, parent=None, caption='', onClick=None)", '_handle_click': '(self, e=None)',
              '_apply_visual_style': '(self)', 'Caption': ('property', '(self, value)'),
              'onClick': ('property', '(self, value)')}),
    (TEdit, {'__init__': "(self, parent=None, text='')", '_apply_visual_style': '(self)',
             'text': ('property', '(self, value)'), '_change': '(self, e)', 'onChange': ('property', '(self, value)')}),
    (TMemo, {'__init__': '(self, parent=None)', '_apply_visual_style': '(self)', '_handle_change': '(self, e)',
             '_refresh_from_lines': '(self)', 'Text': ('property', '(self, value)'),
             'onChange': ('property', '(self, value)')}),
    (TButton, {'__init__': "(self, parent=None, caption='Button', onClick=None)", '_apply_visual_style': '(self)',
               '_click': '(self, e=None)', 'Shape': ('property', '(self, v)'),
               'Caption': ('property', '(self, value)'), 'onClick': ('property', '(self, value)')}),
    (TRadioButton, {'__init__': "(self, parent=None, caption='RadioButton')", '_handle_change': '(self, e)',
                    '_apply_visual_style': '(self)', 'ButtonColor': ('property', '(self, value)'),
                    'Checked': ('property', '(self, v)'), 'Caption': ('property', '(self, value)'),
                    'onClick': ('property', '(self, value)')}),
    (TCheckBox, {'__init__': "(self, parent=None, caption='CheckBox')", '_handle_change': '(self, e=None)',
                 '_handle_click': '(self, e=None)', '_apply_visual_style': '(self)',
                 'Checked': ('property', '(self, v)'),
                 'Caption': ('property', '(self, value)'), 'onChange': ('property', '(self, value)'),
                 'onClick': ('property', '(self, value)')}),
])
def test_members_and_signatures(cls, members) -> None:
    assert cls.__bases__ == (TComponent,)
    assert class_members(cls) == members


# ---------------------------------------------------------------------------------------------
# TLabel

async def test_label_element_classes_and_style(user: User, page) -> None:
    form, label = await page(lambda form: (form, TLabel(form, 'Hello')))
    assert isinstance(label.ui, ui.label)
    assert label.ui.text == 'Hello' and label.Caption == 'Hello'
    assert 'cursor-pointer' in label.ui.classes
    assert dict(label.ui.style) == BASE_STYLE
    assert label.ui.parent_slot.parent is form.ui
    assert form.children == [label]
    assert label.onClick is None
    await user.should_see('Hello')
    assert_inspectable(label.ui)


async def test_label_click_calling_conventions(user: User, page) -> None:
    calls: list = []

    def with_sender(sender):
        calls.append(('sender', sender))

    def without_args():
        calls.append('none')

    def raising(sender):
        calls.append('raising')
        raise TypeError('inside the handler')

    def raising_twice(*args):
        calls.append(args)
        if args:
            raise TypeError('first call only')

    label = await page(lambda form: TLabel(form, 'L', with_sender))
    user.find('L').click()  # the simulated user's click goes through the element's listener
    assert calls == [('sender', label)]

    calls.clear()
    label.onClick = without_args
    emit(label.ui, 'click', {})
    assert calls == ['none']

    calls.clear()
    label.onClick = raising_twice
    with pytest.raises(TypeError, match='first call only'):  # its own error, after one call
        label._handle_click()
    assert calls == [(label,)]

    calls.clear()
    label.onClick = raising
    with pytest.raises(TypeError, match='inside the handler'):
        label._handle_click()
    assert calls == ['raising']

    calls.clear()
    label.onClick = None
    emit(label.ui, 'click', {})
    assert calls == []


async def test_label_click_has_no_enabled_guard(page) -> None:
    calls: list = []

    def inner(holder):
        return TLabel(holder, 'inner', lambda sender: calls.append(sender))

    holder, label = await page(nested(plain_parent, inner))
    holder.Enabled = False
    assert label.ui.style['pointer-events'] == 'none !important'
    emit(label.ui, 'click', {})
    label.Enabled = False
    emit(label.ui, 'click', {})
    assert calls == [label, label]


async def test_label_caption_changes_text_without_restyle(user: User, page) -> None:
    label = await page(TLabel)
    assert label.Caption == '' and label.ui.text == ''
    label._left = 40  # stored only: a restyle would write it
    label.Caption = 'Changed'
    assert label.Caption == 'Changed' and label.ui.text == 'Changed'
    assert 'left' not in label.ui.style
    await user.should_see('Changed')
    label.Caption = 7  # unconverted
    assert label.ui.text == 7 and label.Caption == 7


async def test_label_restyles_through_common_properties(page) -> None:
    label = await page(lambda form: TLabel(form, 'x'))
    label.Left = 10
    label.FontColor = 'red'
    label.Visible = False
    assert label.ui.style['left'] == '10px'
    assert label.ui.style['color'] == 'red'
    assert label.ui.style['display'] == 'none !important'


# ---------------------------------------------------------------------------------------------
# TEdit

async def test_edit_element_and_text_property(page) -> None:
    edit = await page(lambda form: TEdit(form, 'start'))
    assert isinstance(edit.ui, ui.input)
    assert edit.ui.classes == ['w-full', 'mirk-field']
    assert edit.ui.value == 'start' and edit.text == 'start' and edit._text == 'start'
    # the base style, and the font colour handed on to the typed text
    assert dict(edit.ui.style) == {**BASE_STYLE, '--mirk-font-color': 'black'}
    assert edit.onChange is None
    assert_inspectable(edit.ui, at_least=2)

    calls: list = []
    edit.onChange = calls.append
    edit.text = 'assigned'
    assert edit.ui.value == 'assigned' and edit.text == 'assigned'
    assert edit._text == 'start'  # the property leaves _text alone
    assert calls == []  # and no handler runs for the assignment
    assert not hasattr(type(edit), 'Text') and not hasattr(type(edit), 'Caption')


async def test_edit_change_event_stores_value_and_calls_handler(user: User, page) -> None:
    edit = await page(TEdit)
    seen: list = []
    edit.onChange = lambda sender: seen.append((sender, sender._text, sender.text))
    user.find(ui.input).type('typed')  # the value reaches the element, no change event yet
    assert edit.text == 'typed' and edit._text == '' and seen == []
    emit(edit.ui, 'change', {'isTrusted': True})  # the browser's change event carries no value
    assert seen == [(edit, 'typed', 'typed')]


async def test_edit_change_refused_when_disabled(page) -> None:
    def build(form):
        holder = plain_parent(form)
        inner = TEdit(holder, 'inner')
        own = TEdit(form, 'own')
        return holder, inner, own

    holder, inner, own = await page(build)
    calls: list = []
    for edit in (inner, own):
        edit.onChange = calls.append
        edit.ui.value = 'new'
    holder.Enabled = False
    own.Enabled = False
    for edit in (inner, own):
        emit(edit.ui, 'change', {})
    assert calls == []
    assert inner._text == 'inner' and own._text == 'own'
    holder.Enabled = True
    emit(inner.ui, 'change', {})
    assert calls == [inner] and inner._text == 'new'


async def test_edit_handler_without_sender_is_not_retried(page) -> None:
    edit = await page(TEdit)
    calls: list = []
    with pytest.raises(TypeError, match=r'^TEdit\.onChange must be a function \(a handler\) called as '
                                        r'handler\(Sender\), not a function with the parameters \(\)$'):
        edit.onChange = lambda: calls.append('called')
    assert edit.onChange is None
    vars(edit)['onChange'] = lambda: calls.append('called')  # past the check: not retried without the sender

    class Event:
        value = 'from event'

    with pytest.raises(TypeError):
        edit._change(Event())
    assert calls == [] and edit._text == 'from event'


# ---------------------------------------------------------------------------------------------
# TMemo

async def test_memo_element_and_lines(page) -> None:
    memo = await page(TMemo)
    assert isinstance(memo.ui, ui.textarea)
    assert memo.ui.classes == ['w-full', 'h-full', 'mirk-field']
    assert memo.ui.props.get('label') is None
    # the base style, the font colour handed on to the typed text, and the field's own flex
    # layout, in which the text area fills the memo's height
    assert dict(memo.ui.style) == {**BASE_STYLE, 'display': 'flex', '--mirk-font-color': 'black'}
    assert isinstance(memo.Lines, TStrings) and len(memo.Lines) == 0
    assert memo.Lines._owner is memo
    assert memo.Lines._on_change == memo._refresh_from_lines
    assert memo.onChange is None
    assert_inspectable(memo.ui, at_least=2)
    assert not hasattr(type(memo), 'text') and not hasattr(type(memo), 'Caption')


async def test_memo_text_and_lines_follow_each_other(page) -> None:
    memo = await page(TMemo)
    memo.Text = 'a\nb'
    assert memo.Lines.Strings == ['a', 'b'] and memo.Text == 'a\nb'
    memo.Lines.Add('c')
    assert memo.ui.value == 'a\nb\nc'
    memo.Lines.Delete(0)
    assert memo.Text == 'b\nc'
    memo.Text = ''
    assert memo.Lines.Strings == [''] and len(memo.Lines) == 1
    memo.Lines.Clear()
    assert len(memo.Lines) == 0 and memo.Text == ''
    memo.Text = 'x\r\ny\r\n'
    assert memo.Lines.Strings == ['x\r', 'y\r', '']
    memo.Text = 12  # the element gets the value as given, the lines its text
    assert memo.ui.value == 12 and memo.Lines.Strings == ['12']


async def test_memo_text_none_is_no_line(page) -> None:
    memo = await page(TMemo)
    memo.Text = 'a\nb'
    memo.Text = None
    assert memo.Lines.Strings == [] and 'None' not in memo.Lines.Strings
    memo.Text = 'c'
    emit_value(memo.ui, None)  # what a browser reports for an emptied field
    assert memo.Lines.Strings == []
    memo.Lines.Add('d')
    assert memo.Text == 'd'


async def test_memo_keeps_lines_of_typed_text(page) -> None:
    memo = await page(TMemo)
    memo.Text = 'old'
    emit_value(memo.ui, 'typed one\ntyped two')  # what the browser sends on typing
    assert memo.Text == 'typed one\ntyped two'
    assert memo.Lines.Strings == ['typed one', 'typed two']
    memo.Lines.Add('added')  # does not write the stale lines back
    assert memo.Text == 'typed one\ntyped two\nadded'
    emit_value(memo.ui, 'only')
    memo.Lines.Delete(5)  # out of range: nothing happens
    assert memo.Lines.Strings == ['only']
    memo.Lines.Clear()
    assert memo.Text == '' and len(memo.Lines) == 0
    # any text the browser can send follows, a lone surrogate (half of a pasted pair) included
    emit_value(memo.ui, 'half \ud83d\nnext')
    assert memo.Lines.Strings == ['half \ud83d', 'next']


async def test_memo_lines_added_with_line_feed_stay_one_string(page) -> None:
    memo = await page(TMemo)
    memo.Lines.Add('first')
    memo.Lines.Add('two\nparts')
    assert memo.Text == 'first\ntwo\nparts'
    assert memo.Lines.Strings == ['first', 'two\nparts']


async def test_memo_on_change_sees_new_lines(page) -> None:
    memo = await page(TMemo)
    seen: list = []
    memo.onChange = lambda sender: seen.append((sender.Text, list(sender.Lines.Strings)))
    memo.Text = 'p\nq'
    assert seen == [('p\nq', ['p', 'q'])]
    seen.clear()
    emit_value(memo.ui, 'typed')
    assert seen == [('typed', ['typed'])]
    seen.clear()
    memo.Lines.Add('more')
    assert seen == [('typed\nmore', ['typed', 'more'])]


async def test_memo_handler_conventions_and_disabled(page) -> None:
    holder, memo = await page(nested(plain_parent, TMemo))
    calls: list = []
    memo.onChange = lambda: calls.append('no args')
    emit_value(memo.ui, 'one')
    assert calls == ['no args']  # TypeError of the first call, then once without arguments

    calls.clear()

    def raising(sender):
        calls.append(sender)
        raise TypeError('inside')

    memo.onChange = raising
    with pytest.raises(TypeError):  # the second call fails as well and propagates
        memo._handle_change(None)
    assert calls == [memo]

    calls.clear()
    memo.onChange = calls.append
    holder.Enabled = False
    emit_value(memo.ui, 'while disabled')
    assert calls == []
    assert memo.Lines.Strings == ['while disabled']  # the lines still follow the text
    holder.Enabled = True
    emit_value(memo.ui, 'enabled')
    assert calls == [memo]
