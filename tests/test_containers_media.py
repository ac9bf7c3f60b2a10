"""TMediaPlayer in the simulated client: media kinds, video links, volume, playback calls."""
from __future__ import annotations

import inspect
import json
from pathlib import Path

import pytest
from nicegui import ui
from nicegui.testing import User

from helpers import run_pending_tasks, run_script, sent_javascript
from helpers.components import Column, own_classes
from lumvane.Lumvanemirk import TMediaPlayer

TONE = str(Path(__file__).resolve().parents[1] / 'examples' / 'media' / 'tone.wav')
VIDEO_ID = 'dQw4w9WgXcQ'
FRAME = ('<iframe src="https://www.youtube.com/embed/dQw4w9WgXcQ?rel=0&enablejsapi=1" '
         'style="position:absolute; top:0; left:0; width:100%; height:100%;" frameborder="0" '
         'allow="accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture" '
         'allowfullscreen></iframe>')
NOTICE = '無法辨識的 YouTube 網址'


def area_children(mp):
    return list(mp.ui_container.default_slot.children)


async def test_fresh_player(page):
    mp = await page(TMediaPlayer)
    assert mp.ui is mp.ui_container and mp.ui.tag == 'div'
    assert own_classes(mp.ui) == 'w-full h-full bg-zinc-900 overflow-hidden relative flex items-center justify-center'.split()
    assert mp.ui.style['display'] == 'block'  # the base style routine ran once
    assert area_children(mp) == [] and not hasattr(mp, 'player')
    assert (mp._url, mp.Autoplay, mp.Muted, mp.Visible, mp.Volume) == ('', False, False, True, 50)
    mp.Volume = 80
    assert mp.Volume == 80
    mp.Play()
    mp.Pause()


@pytest.mark.parametrize('link', [TONE, 'https://example.org/Song.MP3', 'x.ogg'])
async def test_audio_links(page, link):
    mp = await page(TMediaPlayer)
    mp.Autoplay = True
    mp.Muted = True  # never reaches an audio element
    mp.LoadMedia(link)
    column, = area_children(mp)
    assert isinstance(column, ui.column)
    assert own_classes(column) == ['items-center', 'justify-center', 'w-full', 'gap-4']
    icon, audio = column.default_slot.children
    assert isinstance(icon, ui.icon) and icon.props['name'] == 'audiotrack' and icon.props['size'] == 'lg'
    assert own_classes(icon) == ['text-white', 'opacity-50']
    assert isinstance(audio, ui.audio) and mp.player is audio
    assert audio.props['controls'] is True and audio.props.get('autoplay', False) is True
    assert audio.props.get('muted', False) is False
    assert own_classes(audio) == ['w-3/4']
    assert audio.props['volume'] == 0.5  # the stored volume reaches the media element
    assert mp._url == link


@pytest.mark.parametrize('link', ['clip.mp4', 'https://example.org/song.mp3?x=1', 'https://YOUTUBE.COM/watch?v=dQw4w9WgXcQ'])
async def test_video_links(page, link):
    mp = await page(TMediaPlayer)
    mp.Volume = 20
    mp.Muted = True
    mp.LoadMedia(link)
    video, = area_children(mp)
    assert isinstance(video, ui.video) and mp.player is video
    assert video.props['src'] == link
    assert video.props.get('muted', False) is True and video.props.get('autoplay', False) is False
    assert own_classes(video) == ['w-full', 'h-full']
    assert video.props['volume'] == 0.2


@pytest.mark.parametrize('value, stored, sent', [
    (150, 100, 1.0), (-5, 0, 0.0), (33.5, 33.5, 0.335), (float('nan'), 100, 1.0), (0, 0, 0.0),
])
async def test_volume_clamps_and_reaches_the_element(page, value, stored, sent):
    mp = await page(TMediaPlayer)
    mp.LoadMedia('clip.mp4')
    mp.Volume = value
    assert mp.Volume == stored
    assert mp.player.props['volume'] == pytest.approx(sent)


async def test_an_unchanged_volume_sends_nothing(page):
    mp = await page(TMediaPlayer)
    mp.LoadMedia(TONE)
    mp.Volume = 100
    mp.player.props['volume'] = 'untouched'
    mp.Volume = 150  # clamps to the stored 100
    mp.Volume = 100
    assert mp.player.props['volume'] == 'untouched'
    with pytest.raises(TypeError):
        mp.Volume = 'loud'
    assert mp.Volume == 100


@pytest.mark.parametrize('link', [
    f'https://www.youtube.com/watch?v={VIDEO_ID}',
    f'https://www.youtube.com/watch?feature=share&v={VIDEO_ID}&t=3',
    f'https://youtu.be/{VIDEO_ID}',
    f'https://www.youtube.com/embed/{VIDEO_ID}?autoplay=1',
    f'https://www.youtube.com/watch?v={VIDEO_ID}EXTRA',  # cut to eleven characters
])
async def test_video_service_links_get_the_embedded_player(page, link):
    mp = await page(TMediaPlayer)
    mp.LoadMedia(link)
    html, = area_children(mp)
    assert isinstance(html, ui.html) and mp.player is html
    assert html.content == FRAME
    assert html.props['sanitize'] is False  # the framework would strip the frame otherwise
    assert own_classes(html) == ['w-full', 'h-full', 'relative']


def test_video_id_extraction():
    mp = TMediaPlayer.__new__(TMediaPlayer)
    cases = {
        f'https://youtu.be/{VIDEO_ID}': VIDEO_ID,
        # "v=" wins over the other forms wherever it stands
        f'https://youtu.be/AAAAAAAAAAA?v={VIDEO_ID}': VIDEO_ID,
        f'https://www.youtube.com/embed/{VIDEO_ID}': VIDEO_ID,
        'https://www.youtube.com/watch?v=short': None,
        'https://www.youtube.com/': None,
        'https://youtu.be/abc': None,
    }
    assert {link: mp._extract_youtube_id(link) for link in cases} == cases


async def test_unrecognised_service_link_shows_the_notice(page, user: User):
    mp = await page(TMediaPlayer)
    mp.LoadMedia(TONE)
    audio = mp.player
    mp.LoadMedia('https://www.youtube.com/channel/something')
    label, = area_children(mp)
    assert isinstance(label, ui.label) and label.text == NOTICE and own_classes(label) == ['text-white']
    # the element shown before went with the clear: no player is left pointing at it
    assert audio.is_deleted and not hasattr(mp, 'player')
    mp.Play()
    mp.Pause()
    mp.Volume = 20  # stored for the next medium, sent nowhere
    await run_pending_tasks()
    assert not [code for code in sent_javascript(user) if f'runMethod({audio.id}' in code or 'setVolume' in code]
    mp.LoadMedia('clip.mp4')
    assert mp.player.props['volume'] == 0.2


async def test_only_a_well_formed_id_enters_the_frame(page):
    class Careless(TMediaPlayer):
        def _extract_youtube_id(self, url):
            return '"><script>alert(1)</script>'
    mp = await page(Careless)
    mp.LoadMedia(f'https://youtu.be/{VIDEO_ID}')
    label, = area_children(mp)
    assert isinstance(label, ui.label) and label.text == NOTICE
    assert not hasattr(mp, 'player')


async def test_volume_of_the_embedded_player(page, user: User):
    mp = await page(TMediaPlayer)
    mp.LoadMedia(f'https://youtu.be/{VIDEO_ID}')
    await run_pending_tasks()
    assert not [code for code in sent_javascript(user) if 'setVolume' in code]  # nothing at load
    mp.Volume = 30
    await run_pending_tasks()
    code, = [code for code in sent_javascript(user) if 'setVolume' in code]
    # the player's frame, whatever HTML id the application gave the player
    for host in (f'c{mp.player.id}', 'trailer'):
        page = {host: {'iframe': True, 'ref': mp.player.id}, 'c0': {'iframe': True}}
        [(kind, to, message, origin)] = run_script(code, elements=page)['log']
        assert (kind, to, origin) == ('postMessage', host, 'https://www.youtube.com')
        assert json.loads(message) == {'event': 'command', 'func': 'setVolume', 'args': [30]}
    assert run_script(code)['log'] == []  # the player already gone: nothing


async def test_play_pause_autoplay_muted(page, user: User):
    mp = await page(TMediaPlayer)
    mp.LoadMedia('clip.mp4')
    video = mp.player
    mp.Autoplay = True
    mp.Muted = True
    assert video.props.get('autoplay', False) is False and video.props.get('muted', False) is False  # next load only
    mp.Play()
    mp.Pause()
    await run_pending_tasks()
    calls = [code for code in sent_javascript(user) if f'runMethod({video.id}' in code]
    assert calls == [f'return runMethod({video.id}, "play", [])', f'return runMethod({video.id}, "pause", [])']
    mp.LoadMedia('clip.mp4')  # loading the same link builds it anew
    assert mp.player is not video and mp.player.props.get('autoplay', False) is True and mp.player.props.get('muted', False) is True

    mp.LoadMedia(f'https://youtu.be/{VIDEO_ID}')
    mp.Play()  # the frame has no play method: nothing happens
    mp.Pause()


async def test_visible_toggles_the_area_without_restyling(page):
    mp = await page(TMediaPlayer)
    mp.Visible = False
    assert mp.ui.visible is False and mp.ui.style['display'] == 'block'
    mp.Left = 5  # a restyle writes the hiding declaration
    assert mp.ui.style['display'] == 'none !important'
    mp.Visible = True
    assert mp.ui.visible is True and mp.ui.style['display'] == 'none !important'
    mp.Left = 6
    assert mp.ui.style['display'] == 'block'


async def test_children_of_the_player_lose_their_elements_at_the_next_load(page):
    mp = await page(TMediaPlayer)
    child = Column(mp)
    assert child.ui.parent_slot.parent is mp.ui
    mp.LoadMedia('clip.mp4')
    assert child.ui.is_deleted and mp.children == [child]


async def test_a_link_that_is_not_text(page):
    mp = await page(TMediaPlayer)
    mp.LoadMedia('clip.mp4')
    video = mp.player
    shown = area_children(mp)
    with pytest.raises(TypeError, match=r"^TMediaPlayer.LoadMedia\(\) argument 'url' must be a text \(an address\), not 42$"):
        mp.LoadMedia(42)
    assert mp._url == 'clip.mp4' and area_children(mp) == shown and mp.player is video


def test_signatures():
    assert str(inspect.signature(TMediaPlayer.__init__)) == '(self, parent=None)'
    assert str(inspect.signature(TMediaPlayer.LoadMedia)) == '(self, url)'
    assert str(inspect.signature(TMediaPlayer.Volume.fset)) == '(self, value)'
    assert str(inspect.signature(TMediaPlayer.Visible.fset)) == '(self, v)'
