"""The demo section of the page control, the image and the media player: built in a form and wired."""
from __future__ import annotations

import asyncio
import re

import helpers
from nicegui import app, ui
from nicegui.testing import User

from helpers.events import emit, emit_value


async def test_demo_section_is_wired(user: User, page) -> None:
    section = helpers.load_section('pages')
    user.javascript_rules[re.compile(r'await new Promise')] = lambda _: None  # the image's pause
    parts = await page(section.build)
    pages, status, image, player = parts['pages'], parts['status'], parts['image'], parts['player']
    assert [sheet.Caption for sheet in pages.Tabs] == ['Welcome', 'Picture', 'Sound']
    assert pages.ActivePageIndex == 0
    assert pages.Tabs[1]._icon_url == section.ICON
    # the shipped files, served by the demo under its media route
    assert (image._src, player._url) == ('/media/picture.png', '/media/tone.wav')
    assert all((section.MEDIA_DIR / name).is_file() for name in ('picture.png', 'icon.png', 'tone.wav'))
    assert any(getattr(route, 'path', None) == '/media/{filename:path}' for route in app.routes)
    assert isinstance(player.player, ui.audio)
    assert parts['overlay'].ui.style['position'] == 'absolute'

    emit_value(pages.tabs_ui, 'Sound')
    assert status.Caption == 'Page 2: Sound'

    user.find('Quieter').click()
    assert player.Volume == 30 and player.player.props['volume'] == 0.3

    emit(image.img_obj, 'load', {})  # the load completion runs as a task
    for _ in range(100):
        if parts['overlay'].Caption != 'Laid over the picture':
            break
        await asyncio.sleep(0.02)
    assert parts['overlay'].Caption == 'Loaded 1 time(s)'

    emit_value(parts['enabled'].ui, False)
    assert pages.Enabled is False
    emit_value(pages.tabs_ui, 'Welcome')
    assert pages.ActivePageIndex == 2 and status.Caption == 'Volume 30'
