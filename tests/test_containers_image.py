"""TImage in the simulated client: elements, loading state, load completion, clicks, sizes,
alignment and the overlay."""
from __future__ import annotations

import asyncio
import collections.abc
import inspect
import re

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers.events import assert_inspectable, emit
from helpers import run_pending_tasks, run_script, sent_javascript, wait_until
from helpers.components import Column
from lumvane.Lumvanemirk import TImage, TImageDisplayStyle, TMouseEventArgs

ANIMATIONS = {'fade-in', 'zoom-in', 'slide-up', 'bounce-in'}
def paused(user) -> bool:
    """Whether a script sent to the browser only waited 10 ms there."""
    return any(run_script(code)['log'] == [['setTimeout', 10]] for code in sent_javascript(user))


class Recorder(Column):
    """A container that answers the layout notification and records what it was given."""

    def __init__(self, parent=None):
        self.notified = []
        super().__init__(parent)

    def add_child_style(self, child):
        self.notified.append((child, hasattr(child, 'ui')))


@pytest.fixture
def answer_pause(user: User):
    """The browser's answer to the image's 10 ms pause."""
    user.javascript_rules[re.compile(r'.*\bsetTimeout\(', re.S)] = lambda _: None


async def settle(until=lambda: False, limit: float = 3.0):
    """Let scheduled tasks (and the simulated browser's answers) run; stop early once ``until()``."""
    await run_pending_tasks()
    await wait_until(until, limit)


async def test_elements_of_a_new_image(page):
    img = await page(TImage)
    assert img.ui is img.wrapper
    assert img.wrapper.tag == 'div' and 'cursor-pointer' in img.wrapper.classes
    assert img.wrapper.style['position'] == 'relative'
    assert img.wrapper.style['overflow'] == 'hidden'
    assert img.wrapper.style['pointer-events'] == 'auto'  # the style routine ran after creation
    assert img.wrapper.default_slot.children == [img.spinner, img.img_obj, img.child_layer]
    assert img.spinner.props['size'] == 'lg' and img.spinner.visible is False
    assert img.spinner.style['z-index'] == '5'
    assert img.img_obj.props['src'] == ''
    assert img.img_obj.style['pointer-events'] == 'none'
    assert img.img_obj.style['object-fit'] == 'contain'
    assert img.child_layer.style['z-index'] == '10' and img.child_layer.style['pointer-events'] == 'none'
    assert img._src == '' and img.Stretch is False and img.DisplayStyle is TImageDisplayStyle.Normal
    assert img.onLoadImage is None and img.onLoadImageFinish is None and img.onClick is None
    assert img._get_container() is img.child_layer
    assert_inspectable(img.img_obj, at_least=2)
    assert_inspectable(img.wrapper)


async def test_image_with_a_source_starts_loading(page):
    def make(form):
        img = TImage(form, '/picture.png', 120, ' 80 ')
        started, finished = [], []
        img.onLoadImage = started.append
        img.onLoadImageFinish = finished.append
        return img, started, finished
    img, started, finished = await page(make)
    assert img.spinner.visible is True and img.img_obj.props['src'] == '/picture.png'
    assert started == []  # the constructor's load began before the handler was assigned
    assert img.wrapper.style['width'] == '120px' and img.wrapper.style['height'] == '80px'
    emit(img.img_obj, 'load', {'src': '/picture.png'})
    await settle(lambda: finished)
    assert img.spinner.visible is False and finished == [img]


async def test_construction_notifies_the_parent_before_the_image_has_elements(page):
    def make(form):
        box = Recorder(form)
        return box, TImage(box)
    box, img = await page(make)
    assert box.notified == [(img, False)]
    assert img.wrapper.parent_slot.parent is box.ui


@pytest.mark.parametrize('empty', ['', None])
async def test_load_image_without_a_source_clears(page, empty):
    def make(form):
        img = TImage(form, '/picture.png')
        img.img_obj.classes('zoom-in')
        img.onLoadImage = lambda *a: pytest.fail('onLoadImage must not run')
        img.LoadImage(empty)
        return img
    img = await page(make)
    assert img._src == '' and img.img_obj.props['src'] == ''
    assert img.spinner.visible is False
    assert not ANIMATIONS & set(img.img_obj.classes)


async def test_load_image_and_its_handler_conventions(page):
    img = await page(TImage)
    img.img_obj.classes('fade-in slide-up')
    seen = []
    img.onLoadImage = lambda sender: seen.append((sender, img._src, img.spinner.visible))
    img.LoadImage('/picture.png')
    assert seen == [(img, '', True)]  # spinner shown, source not stored yet
    assert img._src == '/picture.png' and img.img_obj.props['src'] == '/picture.png'
    assert not ANIMATIONS & set(img.img_obj.classes)

    calls = []
    img.onLoadImage = lambda: calls.append('none')  # without parameters: second attempt
    img.LoadImage('/icon.png')
    assert calls == ['none'] and img._src == '/icon.png'

    def broken(sender):
        raise ValueError('no')
    img.onLoadImage = broken
    with pytest.raises(ValueError):
        img.LoadImage('/other.png')
    assert img._src == '/icon.png' and img.img_obj.props['src'] == '/icon.png'
    assert img.spinner.visible is True


async def test_load_completion_without_animation(page, user: User):
    img = await page(lambda form: TImage(form, '/picture.png'))
    finished = []
    img.onLoadImageFinish = lambda: finished.append('done')  # falls back to no arguments
    await run_pending_tasks()
    before = len(sent_javascript(user))
    emit(img.img_obj, 'load', {'src': '/picture.png'})
    await settle(lambda: finished)
    assert finished == ['done'] and img.spinner.visible is False
    assert sent_javascript(user)[before:] == []  # no pause in the browser
    assert not ANIMATIONS & set(img.img_obj.classes)


async def test_load_completion_replays_the_animation(page, user: User, answer_pause):
    img = await page(lambda form: TImage(form, '/picture.png'))
    img.DisplayStyle = TImageDisplayStyle.Bounce
    img.img_obj.classes('fade-in bounce-in')
    order = []
    img.onLoadImageFinish = lambda sender: order.append(('finish', set(img.img_obj.classes) & ANIMATIONS))
    emit(img.img_obj, 'load', {'src': '/picture.png'})
    await asyncio.sleep(0)
    # removed before the pause, added after it
    assert not ANIMATIONS & set(img.img_obj.classes)
    await settle(lambda: order)
    assert paused(user)
    assert order == [('finish', {'bounce-in'})]
    assert img.spinner.visible is False
    img.LoadImage('/icon.png')  # the next load removes it again
    assert not ANIMATIONS & set(img.img_obj.classes)


async def test_load_completion_is_a_coroutine_reading_the_style_after_the_pause(page, answer_pause):
    img = await page(TImage)
    img.DisplayStyle = TImageDisplayStyle.FadeIn
    coro = img._handle_load_finish()
    assert isinstance(coro, collections.abc.Coroutine) and asyncio.iscoroutine(coro)
    task = asyncio.create_task(coro)
    await asyncio.sleep(0)
    img.DisplayStyle = TImageDisplayStyle.ZoomIn  # changed during the pause
    await task
    assert set(img.img_obj.classes) & ANIMATIONS == {'zoom-in'}
    assert 'self' in inspect.signature(TImage._handle_load_finish).parameters  # inspectable (called bare above)


async def test_load_completion_refuses_a_display_style_that_is_no_member(page):
    img = await page(TImage)
    img.DisplayStyle = 'FadeIn'  # a plain attribute: checked where it is used
    with pytest.raises(TypeError, match=r"^TImage\.DisplayStyle must be a TImageDisplayStyle member "
                                        r"\(such as TImageDisplayStyle\.FadeIn\), not "):
        await img._handle_load_finish()  # pylint: disable=protected-access


@pytest.mark.parametrize('report, finishes', [('load', True), ('error', False), (None, False)])
async def test_load_image_with_the_source_already_shown(page, report, finishes):
    """Nothing reaches the browser, so no new report comes back: the load ends with the report the
    browser gave for that source (none yet: its own report, still to come, ends it)."""
    img = await page(lambda form: TImage(form, '/picture.png'))
    if report:
        emit(img.img_obj, report, {'src': '/picture.png'})
        await settle(lambda: not img.spinner.visible)
    finished, started = [], []
    img.onLoadImageFinish = finished.append
    img.onLoadImage = started.append
    img.LoadImage('/picture.png')
    assert started == [img] and img.spinner.visible is (report != 'error')
    await settle(lambda: finished, limit=0.3)
    assert finished == ([img] if finishes else [])
    assert img.spinner.visible is (report is None)
    if report is None:  # the report of the load under way ends both
        emit(img.img_obj, 'load', {'src': '/picture.png'})
        await settle(lambda: finished)
        assert finished == [img] and img.spinner.visible is False


async def test_same_source_load_replays_the_animation(page, user: User, answer_pause):
    img = await page(lambda form: TImage(form, '/picture.png'))
    emit(img.img_obj, 'load', {'src': '/picture.png'})
    await settle(lambda: not img.spinner.visible)
    img.DisplayStyle = TImageDisplayStyle.SlideUp
    finished = []
    img.onLoadImageFinish = finished.append
    img.LoadImage('/picture.png')
    await settle(lambda: finished)
    assert finished == [img] and set(img.img_obj.classes) & ANIMATIONS == {'slide-up'}
    assert paused(user)


async def test_a_new_source_waits_for_its_own_report(page):
    img = await page(lambda form: TImage(form, '/picture.png'))
    emit(img.img_obj, 'load', {'src': '/picture.png'})
    await settle(lambda: not img.spinner.visible)
    finished = []
    img.onLoadImageFinish = finished.append
    img.LoadImage('/icon.png')
    img.LoadImage('/icon.png')  # still loading: no completion of its own
    await settle(limit=0.3)
    assert finished == [] and img.spinner.visible is True
    img.Clear()
    img.LoadImage('/picture.png')  # shown before the clear, but the browser loads it again
    await settle(limit=0.3)
    assert finished == [] and img.spinner.visible is True


async def test_load_error_only_hides_the_spinner(page):
    img = await page(lambda form: TImage(form, '/missing.png'))
    img.onLoadImageFinish = lambda *a: pytest.fail('no completion on error')
    emit(img.img_obj, 'error', {})
    await settle(lambda: not img.spinner.visible)
    assert img.spinner.visible is False and img._src == '/missing.png'


async def test_click_handler_conventions(page):
    img = await page(TImage)
    browser_click = {'x': 12, 'y': 34, 'button': 2, 'shiftKey': True}

    received = []
    img.onClick = lambda sender, args: received.append((sender, args))
    emit(img.ui, 'click', browser_click)
    (sender, args), = received
    assert sender is img and isinstance(args, TMouseEventArgs)
    assert (args.X, args.Y, args.Button.name) == (12, 34, 'mbRight')

    calls = []
    img.onClick = lambda sender: calls.append(sender)
    emit(img.ui, 'click', browser_click)
    img.onClick = lambda: calls.append('bare')
    emit(img.ui, 'click', browser_click)
    assert calls == [img, 'bare']

    # the handler's own error, whatever its kind, after one call with the full arguments
    for error in (TypeError, NameError, ValueError):
        attempts = []

        def raises(*args, error=error):
            attempts.append(len(args))
            raise error('its own')
        img.onClick = raises
        with pytest.raises(error, match='its own'):
            img._internal_click_handler(None)
        assert attempts == [2]


async def test_a_disabled_image_still_reports_clicks(page):
    img = await page(TImage)
    clicks = []
    img.onClick = lambda sender, args: clicks.append(sender)
    img.Enabled = False
    assert img.wrapper.style['pointer-events'] == 'none !important'
    emit(img.ui, 'click', {})
    assert clicks == [img]


@pytest.mark.parametrize('value, expected', [
    (' 200 ', '200px'), ('200', '200px'), ('50%', '50%'), (' 10px ', '10px'), ('2em', '2em'),
    (' auto ', 'auto'), (120, '120px'), (1.5, '1.5px'), (True, 'Truepx'), (None, 'None'), ('', ''),
])
def test_strict_size_rule(value, expected):
    assert TImage._parse_size(TImage.__new__(TImage), value) == expected


async def test_sizes_align_and_stretch(page):
    img = await page(TImage)
    img.Width = ' 200 '
    img.Height = '3em'
    assert img.wrapper.style['width'] == '200px' and img.wrapper.style['height'] == '3em'

    img.WidthR = 50
    img.Width = 200
    assert img.WidthR == 50 and img.wrapper.style['width'] == '200px'

    img.Align = 'alTop'
    assert img.wrapper.style['width'] == '100%' and img.wrapper.style['height'] == '3em'
    img.Align = 'alClient'
    assert img.wrapper.style['width'] == '100%' and img.wrapper.style['height'] == '100%'
    img.Height = None
    img.Align = None  # leaves the 100% declarations until a size writes its own
    assert img.wrapper.style['height'] == '100%'
    img.Height = 90
    assert img.wrapper.style['height'] == '90px'
    assert [img._apply_align() for img.Align in ('alLeft', 'alRight', 'alBottom', 'alNone')] == [
        'height:100%', 'height:100%', 'width:100%', '']

    # the picture is drawn by the framework image's inner <img>, whose fit is the "fit" prop
    assert img.img_obj.props['fit'] == 'contain'
    img.Stretch = True
    assert img.img_obj.style['object-fit'] == 'contain'  # only at the next restyle
    assert img.img_obj.props['fit'] == 'contain'
    img.Visible = True
    assert img.img_obj.style['object-fit'] == 'fill' and img.img_obj.props['fit'] == 'fill'
    img.Stretch = 0
    img.Left = 5
    assert img.img_obj.props['fit'] == 'contain'


async def test_components_laid_over_the_picture(page):
    def make(form):
        img = TImage(form, '/picture.png')
        pinned, placed, in_flow = Column(img), Column(img), Column(img)
        placed.Top = 30
        placed.Left = 40
        return img, pinned, placed, in_flow
    img, pinned, placed, in_flow = await page(make)
    assert img.children == [pinned, placed, in_flow]
    assert img.wrapper.default_slot.children[3:] == [pinned.ui, placed.ui, in_flow.ui]

    pinned.Align = 'alClient'
    assert pinned.ui.style['pointer-events'] == 'auto' and pinned.ui.style['position'] == 'absolute'
    assert pinned.ui.style['top'] == '0' and pinned.ui.style['left'] == '0'
    placed.Align = 'alTop'
    assert (placed.ui.style['top'], placed.ui.style['left']) == ('30px', '40px')
    pinned.Top = 15
    pinned.Align = 'alTop'  # a second assignment keeps its own top
    assert pinned.ui.style['top'] == '15px'
    assert 'position' not in in_flow.ui.style

    img.add_child_style(object())  # a child without an element is left alone


async def test_image_inside_an_image_and_as_a_context(page):
    def make(form):
        outer = TImage(form)
        inner = TImage(outer)
        with outer:
            extra = ui.label('over')
        return outer, inner, extra
    outer, inner, extra = await page(make)
    assert inner.wrapper.parent_slot.parent is outer.wrapper
    assert 'position' not in inner.wrapper.style or inner.wrapper.style['position'] == 'relative'
    assert extra.parent_slot.parent is outer.wrapper
    inner.Align = 'alClient'
    assert inner.wrapper.style['position'] == 'absolute'


def test_signatures():
    assert str(inspect.signature(TImage.__init__)) == "(self, parent=None, src='', width=None, height=None)"
    assert str(inspect.signature(TImage.LoadImage)) == '(self, src)'
    for private in (TImage._set_loading, TImage._internal_click_handler):  # parameters of the library's own
        assert 'self' in inspect.signature(private).parameters
    assert str(inspect.signature(TImage.add_child_style)) == '(self, child)'
