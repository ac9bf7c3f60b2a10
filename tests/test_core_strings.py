"""The owned string list."""
from __future__ import annotations

from types import SimpleNamespace

import pytest

from lumvane.Lumvanemirk import TStrings


class Element:
    def __init__(self):
        self.options = None
        self.log = []

    def update(self):
        self.log.append(list(self.options))


def make(items=(), owner=None):
    calls = []
    strings = TStrings(owner, lambda: calls.append(list(strings.Strings)))
    strings._items.extend(items)
    return strings, calls


def test_new_list():
    owner = object()
    callback = lambda: None  # noqa: E731
    strings = TStrings(owner=owner, on_change_callback=callback)
    assert list(vars(strings).items()) == [('_owner', owner), ('_items', []), ('_on_change', callback)]
    assert len(strings) == 0 and not strings


@pytest.mark.parametrize(('index', 'result'), [(0, 'a'), (2, 'c'), (True, 'b'), (-1, IndexError), (3, IndexError),
                                               (-4, IndexError), ('1', TypeError), (None, TypeError),
                                               (1.0, TypeError)])
def test_indexing(index, result):
    strings, _ = make(['a', 'b', 'c'])
    if isinstance(result, type):
        with pytest.raises(result) as info:
            strings[index]  # pylint: disable=pointless-statement
        if result is IndexError:
            assert str(info.value) == 'TStrings index out of range'
    else:
        assert strings[index] == result


def test_iteration_and_containment_use_indexing():
    strings, _ = make(['x', 'y'])
    assert list(strings) == ['x', 'y'] and 'y' in strings and 'z' not in strings and len(strings) == 2


@pytest.mark.parametrize(('value', 'stored'), [(5, '5'), (None, 'None'), ('t', 't'), (1.5, '1.5')])
def test_add_stores_text_notifies_and_returns_index(value, stored):
    strings, calls = make(['a'])
    assert strings.Add(value) == 1
    assert strings.Strings == ['a', stored] and calls == [['a', stored]]


@pytest.mark.parametrize('change', [
    lambda items: items.append('extra'),
    lambda items: items.clear(),
    lambda items: items.insert(0, 'first'),
])
def test_add_returns_the_place_it_added_at_whatever_the_callback_does(change):
    strings = TStrings(None, lambda: change(strings._items))
    strings._items.extend(['x', 'y'])
    assert strings.Add('a') == 2


@pytest.mark.parametrize(('index', 'left', 'notified'), [
    (0, ['b', 'c'], True), (2, ['a', 'b'], True), (-1, ['a', 'b', 'c'], False), (3, ['a', 'b', 'c'], False),
])
def test_delete(index, left, notified):
    strings, calls = make(['a', 'b', 'c'])
    assert strings.Delete(index) is None
    assert strings.Strings == left and calls == ([left] if notified else [])


@pytest.mark.parametrize(('index', 'error'), [('x', TypeError), (None, TypeError), (1.0, TypeError)])
def test_delete_with_an_index_that_is_no_integer(index, error):
    strings, calls = make(['a', 'b'])
    with pytest.raises(error):
        strings.Delete(index)
    assert calls == []


def test_clear_replaces_the_list_and_always_notifies():
    strings, calls = make()
    strings.Clear()
    assert calls == [[]]
    strings.Add('a')
    before = strings.Strings
    strings.Clear()
    assert before == ['a'] and strings.Strings == [] and strings.Strings is not before


def test_strings_is_the_live_list():
    strings, calls = make(['a'])
    live = strings.Strings
    strings.Add('b')
    strings.Delete(0)
    assert live == ['b'] and live is strings.Strings
    live.append('quiet')
    assert calls == [['a', 'b'], ['b']]
    with pytest.raises(AttributeError):
        strings.Strings = ['z']
    assert strings.Strings == ['b', 'quiet']


@pytest.mark.parametrize('owner', [None, object(), SimpleNamespace(ui=None), SimpleNamespace(ui=object())])
def test_callback_runs_whatever_the_owner(owner):
    strings, calls = make(owner=owner)
    strings.Add('a')
    strings.Delete(0)
    strings.Clear()
    assert calls == [['a'], [], []]


def test_owner_element_with_options_gets_the_list_and_an_update():
    owner = SimpleNamespace(ui=Element())
    order = []
    strings = TStrings(owner, lambda: order.append(('callback', list(owner.ui.log))))
    strings.Add('a')
    assert owner.ui.options is strings._items and owner.ui.log == [['a']]
    assert order == [('callback', [['a']])]
    strings.Clear()
    assert owner.ui.options is strings._items and owner.ui.log == [['a'], []]


@pytest.mark.parametrize('callback', [None, 0, ''])
def test_without_callback(callback):
    strings = TStrings(SimpleNamespace(ui=Element()), callback)
    strings.Add('a')
    strings.Clear()
    assert strings.Strings == []


def test_notification_errors_propagate_after_the_change():
    def fail():
        raise RuntimeError('redraw')

    strings = TStrings(None, fail)
    with pytest.raises(RuntimeError):
        strings.Add('a')
    assert strings.Strings == ['a']
