"""The carousel module: TBanner and its media list, in process with the simulated client."""
from __future__ import annotations

import inspect
import math
import sys
from decimal import Decimal
from fractions import Fraction
from types import SimpleNamespace

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers import open_form_page, run_pending_tasks, run_script, sent_javascript
from helpers.events import emit, emit_value
from lumvane.Lumvanemirk import TComponent
from lumvane.Lumvaneslide import TBanner

CAROUSEL_PROPS = {
    'animated': True, 'arrows': True, 'navigation': True, 'infinite': True, 'swipeable': True,
    'control-color': 'white', 'transition-prev': 'slide-right', 'transition-next': 'slide-left',
}
ROW_CLASSES = 'absolute bottom-10 left-1/2 -translate-x-1/2 bg-black/40 p-2 rounded items-center'.split()


async def open_banner(user: User, *urls: str, banner_class: type = TBanner) -> TBanner:
    """Opens a page holding a form with one banner filled with `urls`; returns the banner."""
    def make(form) -> TBanner:
        banner = banner_class(form)
        for url in urls:
            banner.Medias.Add(url)
        return banner

    return await open_form_page(user, make)


def slides(banner: TBanner) -> list[ui.carousel_slide]:
    return list(banner.ui.default_slot.children)


def slide_names(banner: TBanner) -> list:
    return [s.props['name'] for s in slides(banner)]


def slide_ids(banner: TBanner) -> list[int]:
    return [s.id for s in slides(banner)]


def show_slide(banner: TBanner, name) -> None:
    """The carousel in the browser reports that it now shows the slide `name`."""
    emit_value(banner.ui, name)


# ---------------------------------------------------------------------------------------------
# Structure

async def test_new_banner(user: User) -> None:
    banner = await open_banner(user)
    assert isinstance(banner, TComponent)
    assert banner in banner.parent.children
    assert isinstance(banner.ui, ui.carousel)
    assert banner.ui.parent_slot.parent is banner.parent.ui
    for key, value in CAROUSEL_PROPS.items():
        assert banner.ui.props[key] == value, key
    assert 'autoplay' not in banner.ui.props
    assert slides(banner) == []
    assert banner.ui.value is None
    assert banner.Medias.Count == 0
    assert isinstance(banner.Medias, TBanner.TMediaManager)
    assert banner.Medias.owner is banner and banner.Medias._items == []
    assert (banner.onMediaChange, banner.Interval, banner._is_playing) == (None, 3.0, True)
    assert banner.ui._style['display'] == 'block'
    assert banner.ui._style['font-family'] == 'Arial'
    # as wide as its parent lets it be, until it is given a Width
    assert 'w-full' in banner.ui.classes and 'width' not in banner.ui._style
    banner.Width = 400
    assert banner.ui._style['width'] == '400px'


async def test_slides_follow_the_list(user: User) -> None:
    banner = await open_banner(user)
    assert banner.Medias.Add('a.JPG') == 0
    assert banner.Medias._items == [{'url': 'a.JPG', 'is_video': False}]
    assert slide_names(banner) == [0]
    assert banner.ui.props['autoplay'] is False
    image_slide = slides(banner)[0]
    assert 'p-0' in image_slide.classes
    (image,) = image_slide.default_slot.children
    assert isinstance(image, ui.image) and image.source == 'a.JPG'
    assert image.classes == ['w-full', 'h-full', 'object-cover']

    assert banner.Medias.Add('b.mp4') == 1
    assert slide_names(banner) == [0, 1]
    assert banner.ui.props['autoplay'] == 3000 and type(banner.ui.props['autoplay']) is int
    (column,) = slides(banner)[1].default_slot.children
    assert isinstance(column, ui.column) and {'w-full', 'h-full'} <= set(column.classes)
    video, row = column.default_slot.children
    assert isinstance(video, ui.video) and video.source == 'b.mp4'
    assert video.props['autoplay'] is True and video.props['loop'] is True
    assert video.classes == ['w-full', 'flex-grow']
    assert isinstance(row, ui.row) and set(ROW_CLASSES) <= set(row.classes)
    up, off = row.default_slot.children
    assert (up.props['icon'], off.props['icon']) == ('volume_up', 'volume_off')
    for button in (up, off):
        assert button.props['flat'] is True and button.props['color'] == 'white'


async def test_first_slide_is_named_zero_and_shown(user: User) -> None:
    """The framework would replace the falsy name 0 by a generated one."""
    seen = []
    banner = await open_banner(user)
    banner.onMediaChange = lambda sender, index: seen.append(index)
    banner.Medias.Add('a.png')
    assert slide_names(banner) == [0]
    assert banner.ui.value == 0 and banner.ui.props['model-value'] == 0
    assert seen == [0]
    banner.Medias.Add('b.png')  # the shown slide stays as it is
    assert banner.ui.value == 0 and seen == [0]


async def test_deleting_the_shown_item_shows_the_first_slide(user: User) -> None:
    """A value that names no slide would leave the carousel blank, without arrows."""
    seen = []
    banner = await open_banner(user, 'a.png', 'b.png', 'c.png', 'd.png')
    banner.onMediaChange = lambda sender, index: seen.append(index)
    banner.Goto(3)
    banner.Medias.Delete(3)
    assert slide_names(banner) == [0, 1, 2]
    assert banner.ui.value == 0 and seen == [3, 0]
    banner.Goto(1)
    banner.Medias.Delete(0)  # the shown index still names a slide: it stays
    assert banner.ui.value == 1 and seen == [3, 0, 1]
    banner.Medias.Delete(1)
    assert banner.ui.value == 0 and seen == [3, 0, 1, 0]


@pytest.mark.parametrize('url, is_video', [
    ('song.MP3', True), ('mp4', True), ('x.WEBM', True), ('dir.v2/clip.mov', True), ('c.avi', True),
    ('picture', False), ('clip.', False), ('a.jpg', False), ('', False),
    # a query or fragment is left out before the extension is read
    ('movie.mp4?t=5', True), ('https://cdn.example.com/clip.mp4?token=abc', True), ('clip.webm#t=10', True),
    ('a.MOV?x=1#frag', True), ('clip.webm#t=1.5', True), ('clip.mp4?next=b.jpg', True),
    ('photo.jpg?v=a.mp4', False), ('/video?id=clip.mp4', False), ('photo.png#x.mp4', False),
    ('https://example.com/?a=b', False), ('mp4?x', True), ('?x.mp4', False),
])
async def test_classification(user: User, url: str, is_video: bool) -> None:
    banner = await open_banner(user)
    banner.Medias.Add(url)
    assert banner.Medias._items == [{'url': url, 'is_video': is_video}]
    (content,) = slides(banner)[0].default_slot.children
    assert isinstance(content, ui.column if is_video else ui.image)


async def test_add_of_a_non_text_stores_nothing(user: User) -> None:
    banner = await open_banner(user, 'a.png')
    before = slide_ids(banner)
    with pytest.raises(TypeError, match="argument 'url' must be a text"):
        banner.Medias.Add(42)
    assert banner.Medias.Count == 1 and slide_ids(banner) == before


async def test_count_is_read_only(user: User) -> None:
    banner = await open_banner(user, 'a.png')
    with pytest.raises(AttributeError):
        banner.Medias.Count = 5


async def test_delete(user: User) -> None:
    banner = await open_banner(user, 'a.png', 'b.png')
    before = slide_ids(banner)
    banner.Medias.Delete(5)
    banner.Medias.Delete(-1)
    banner.Medias.Delete(2)
    assert banner.Medias.Count == 2 and slide_ids(banner) == before  # no rebuild
    with pytest.raises(TypeError):
        banner.Medias.Delete('0')
    banner.Medias.Delete(0)
    assert banner.Medias._items == [{'url': 'b.png', 'is_video': False}]
    assert slide_names(banner) == [0]
    assert slides(banner)[0].default_slot.children[0].source == 'b.png'
    assert banner.ui.props['autoplay'] is False


async def test_subclass_brings_its_own_media_list(user: User) -> None:
    class MyBanner(TBanner):
        class TMediaManager(TBanner.TMediaManager):
            pass

    banner = await open_banner(user, 'a.png', banner_class=MyBanner)
    assert type(banner.Medias) is MyBanner.TMediaManager and banner.Medias.Count == 1


# ---------------------------------------------------------------------------------------------
# Autoplay and interval

@pytest.mark.parametrize('interval, ms', [
    (2.5, 2500), (0.0015, 1), (2, 2000), (Fraction(1, 2), 500), (Decimal('1.25'), 1250),
    (1e-9, 1),  # a positive interval never switches autoplay off
    (1e12, 2147483647),  # the longest delay browser timers honour
])
async def test_interval_gives_milliseconds(user: User, interval, ms: int) -> None:
    banner = await open_banner(user, 'a.png', 'b.png')
    before = slide_ids(banner)
    banner.Interval = interval
    assert banner.Interval is interval
    assert banner.ui.props['autoplay'] == ms and type(banner.ui.props['autoplay']) is int
    assert set(slide_ids(banner)).isdisjoint(before)  # rebuilt


@pytest.mark.parametrize('bad, error', [
    *[(value, ValueError) for value in (0, 0.0, -1, -0.5, math.nan, math.inf, -math.inf, Decimal('NaN'),
                                        Decimal('Infinity'))],
    *[(value, TypeError) for value in (None, True, '3', [3], 1j)],  # no number of seconds at all
])
async def test_interval_refuses_what_is_no_positive_finite_number(user: User, bad, error) -> None:
    banner = await open_banner(user, 'a.png', 'b.png')
    banner.Interval = 2
    before = slide_ids(banner)
    with pytest.raises(error, match=r'^TBanner\.Interval must be a positive finite number of seconds, not '):
        banner.Interval = bad
    assert banner.Interval == 2 and banner.ui.props['autoplay'] == 2000
    assert slide_ids(banner) == before  # nothing cleared
    assert banner.Medias.Add('c.png') == 2  # later rebuilds keep working
    assert slide_names(banner) == [0, 1, 2]


async def test_play_and_stop(user: User) -> None:
    banner = await open_banner(user, 'a.png')
    banner.Play()
    assert banner.ui.props['autoplay'] is False  # one medium never autoplays
    banner.Medias.Add('b.png')
    before = slide_ids(banner)
    banner.Stop()
    assert banner._is_playing is False and banner.ui.props['autoplay'] is False
    assert set(slide_ids(banner)).isdisjoint(before)
    banner.Interval = 4
    assert banner.ui.props['autoplay'] is False
    banner.Play()
    assert banner._is_playing is True and banner.ui.props['autoplay'] == 4000


# ---------------------------------------------------------------------------------------------
# Navigation and the change event

async def test_goto_and_home(user: User) -> None:
    banner = await open_banner(user, 'a.png', 'b.png')
    banner.Goto(2)
    banner.Goto(-1)
    assert banner.ui.value == 0
    banner.Goto(1)
    assert banner.ui.value == 1 and banner.ui.props['model-value'] == 1
    banner.Home()
    assert banner.ui.value == 0
    with pytest.raises(TypeError):
        banner.Goto('1')


async def test_next_and_prior_call_the_carousel(user: User) -> None:
    banner = await open_banner(user, 'a.png', 'b.png')
    banner.Next()
    banner.Prior()
    await run_pending_tasks()
    sent = sent_javascript(user)
    assert f'return runMethod({banner.ui.id}, "next", [])' in sent
    assert f'return runMethod({banner.ui.id}, "previous", [])' in sent
    assert sent.index(f'return runMethod({banner.ui.id}, "next", [])') < \
        sent.index(f'return runMethod({banner.ui.id}, "previous", [])')


async def test_on_media_change_through_the_browser_event(user: User) -> None:
    banner = await open_banner(user, 'a.png', 'b.png', 'c.mp4')
    calls = []
    banner.onMediaChange = lambda sender, index: calls.append((sender, index))
    show_slide(banner, 2)
    show_slide(banner, 0)
    assert calls == [(banner, 2), (banner, 0)]
    assert banner.ui.value == 0
    banner.Goto(1)  # the server-side change goes through the same callback
    assert calls[-1] == (banner, 1)


async def test_on_media_change_with_the_index_alone(user: User) -> None:
    banner = await open_banner(user, 'a.png', 'b.png')
    calls = []

    def handler(index):
        calls.append(index)

    banner.onMediaChange = handler
    show_slide(banner, 1)
    assert calls == [1]


async def test_handler_takes_the_index_alone_and_runs_once(user: User) -> None:
    banner = await open_banner(user, 'a.png', 'b.png')
    calls = []
    banner.onMediaChange = lambda index: calls.append((index,))
    show_slide(banner, 1)
    assert calls == [(1,)]

    # a handler's own error surfaces as it is, after one call
    def fails(*args):
        calls.append(args)
        raise RuntimeError('its own error')

    calls.clear()
    banner.onMediaChange = fails
    with pytest.raises(RuntimeError, match='its own error'):
        banner._handle_value_change(SimpleNamespace(value=1))
    assert calls == [(banner, 1)]


async def test_disabled_banner_still_reports_changes(user: User) -> None:
    banner = await open_banner(user, 'a.png', 'b.png')
    calls = []
    banner.onMediaChange = lambda sender, index: calls.append(index)
    banner.Enabled = False
    assert banner.ui._style['pointer-events'] == 'none !important'
    show_slide(banner, 1)
    assert calls == [1]


# ---------------------------------------------------------------------------------------------
# Volume buttons

async def test_volume_buttons_set_their_own_videos_volume(user: User) -> None:
    banner = await open_banner(user, 'one.webm', 'two.mp4')
    for slide in slides(banner):
        video, row = slide.default_slot.children[0].default_slot.children
        up, off = row.default_slot.children
        for button, volume in ((off, 0), (up, 1)):
            emit(button, 'click', {})
            await run_pending_tasks()
            code = sent_javascript(user)[-1]
            # the video whatever HTML id the application gave it, and no other element
            for own in (f'c{video.id}', 'intro'):
                page = run_script(code, elements={own: {'ref': video.id, 'volume': 0.5},
                                                   f'c{video.id + 1}': {'volume': 0.5}})
                assert page['elements'] == {own: {'id': own, 'volume': volume},
                                            f'c{video.id + 1}': {'id': f'c{video.id + 1}', 'volume': 0.5}}
            assert run_script(code)['log'] == []  # a video already gone: nothing


# ---------------------------------------------------------------------------------------------
# Rebuild and update

async def test_rebuild_pushes_an_update_only_while_the_loop_runs(user: User, monkeypatch) -> None:
    from nicegui import core
    banner = await open_banner(user, 'a.png')
    own_updates = []
    framework_update = banner.ui.update

    def update():
        # the banner's own call comes straight from the C++ rebuild, so its caller is this test
        if sys._getframe(1).f_code is test_rebuild_pushes_an_update_only_while_the_loop_runs.__code__:
            own_updates.append(1)
        framework_update()

    monkeypatch.setattr(banner.ui, 'update', update)
    banner._refresh_ui()
    assert own_updates == [1]

    def failing_update():
        if sys._getframe(1).f_code is test_rebuild_pushes_an_update_only_while_the_loop_runs.__code__:
            raise RuntimeError('update failed')
        framework_update()

    monkeypatch.setattr(banner.ui, 'update', failing_update)
    banner.Medias.Add('b.png')  # swallowed
    assert slide_names(banner) == [0, 1]

    monkeypatch.setattr(banner.ui, 'update', update)
    monkeypatch.setattr(core, 'loop', None)
    banner.Stop()
    assert own_updates == [1] and banner.ui.props['autoplay'] is False


async def test_rebuild_without_element_does_nothing(user: User) -> None:
    banner = await open_banner(user, 'a.png')
    banner.ui = None
    banner.Medias.Add('b.png')
    banner.Interval = 1
    assert banner.Medias.Count == 2


async def test_visible(user: User) -> None:
    banner = await open_banner(user, 'a.png')
    banner.Visible = False
    assert banner.Visible is False and banner.ui._style['display'] == 'none !important'
    banner.Visible = True
    assert banner.ui._style['display'] == 'block'
    banner.Width = 400
    assert banner.ui._style['width'] == '400px'


# ---------------------------------------------------------------------------------------------
# Class shape

def test_members_and_signatures() -> None:
    assert TBanner.__bases__ == (TComponent,) and type(TBanner) is type
    assert TBanner.__module__ == 'lumvane.Lumvaneslide'
    media = TBanner.TMediaManager
    assert (media.__qualname__, media.__module__, media.__bases__) == (
        'TBanner.TMediaManager', 'lumvane.Lumvaneslide', (object,))
    expected = {
        (TBanner, '__init__'): '(self, parent=None)', (TBanner, 'Play'): '(self)', (TBanner, 'Stop'): '(self)',
        (TBanner, 'Next'): '(self)', (TBanner, 'Prior'): '(self)', (TBanner, 'Home'): '(self)',
        (TBanner, 'Goto'): '(self, index)', (media, '__init__'): '(self, owner)',
        (media, 'Add'): '(self, url)', (media, 'Delete'): '(self, index)',
    }
    for (cls, name), sig in expected.items():
        assert str(inspect.signature(getattr(cls, name))) == sig, name
    # the library's own methods: their parameters are the library's, but the framework can inspect them
    for private in (TBanner._refresh_ui, TBanner._handle_value_change):
        assert 'self' in inspect.signature(private).parameters
    docs = {
        media.Add: '新增媒體 (支援圖片與影片)', media.Delete: '刪除指定索引的媒體', media.Count: '回傳目前媒體總數',
        TBanner._refresh_ui: '重新建構輪播內容與影片控制項', TBanner._handle_value_change: '觸發輪播切換事件',
    }
    for member, doc in docs.items():
        assert member.__doc__ == doc
    for name in ('Play', 'Stop', 'Next', 'Prior', 'Home', 'Goto', '__init__'):
        assert not getattr(TBanner, name).__doc__, name
    assert isinstance(TBanner.Interval, property) and isinstance(TBanner.Visible, property)
    assert TBanner.Visible is not TComponent.Visible


async def test_demo_section_builds(user: User, page) -> None:
    from helpers import load_section
    section = load_section('carousel')
    for name in section.MEDIA:
        assert (section.MEDIA_DIR / name).is_file()
    banner = await page(section.build)
    assert slide_names(banner) == [0, 1, 2, 3]
    assert [item['is_video'] for item in banner.Medias._items] == [False, False, True, False]
    assert banner.ui.props['autoplay'] == 2500
    await user.should_see('Slide 1 of 4')
    show_slide(banner, 2)
    await user.should_see('Slide 3 of 4')
