"""The page control, the image and the media player in headless Chromium (tests/apps/pages_app.py)."""
from __future__ import annotations

from pathlib import Path

import pytest

from helpers import server_state

APP = Path(__file__).resolve().parent / 'apps' / 'pages_app.py'
FRAME_SRC = 'https://www.youtube.com/embed/dQw4w9WgXcQ?rel=0&enablejsapi=1'


@pytest.fixture(autouse=True)
def no_video_service(browser_page):
    """The video service is not reachable here: its frame must not try to load."""
    browser_page.route('https://www.youtube.com/**', lambda route: route.abort())


def active_tabs(page):
    return page.evaluate("[...document.querySelectorAll('.q-tab')].map(t => t.classList.contains('q-tab--active'))")


SHOWN_PANELS = "[...document.querySelectorAll('.q-tab-panel')].map(p => p.innerText.trim())"


def shown_panels(page):
    return page.evaluate(SHOWN_PANELS)


def test_clicking_a_tab_switches_the_page_and_fires_on_change(app_page):
    page = app_page(APP)
    assert active_tabs(page) == [True, False, False]
    assert shown_panels(page) == ['content Alpha']
    assert page.locator('.q-tab').nth(1).locator('img').count() == 1  # the sheet's icon
    page.get_by_text('Beta', exact=True).click()
    page.wait_for_function("document.querySelector('[data-testid=log]').innerText === 'change 1 Beta'")
    page.wait_for_function(f"JSON.stringify({SHOWN_PANELS}) === JSON.stringify(['content Beta'])")
    assert active_tabs(page) == [False, True, False]


def test_a_disabled_page_control_refuses_the_switch(app_page):
    page = app_page(APP)
    page.get_by_text('Beta', exact=True).click()
    page.wait_for_function("document.querySelector('[data-testid=log]').innerText === 'change 1 Beta'")
    page.get_by_role('button', name='Disable pages').click()
    page.wait_for_function("getComputedStyle(document.querySelector('.q-tabs')).pointerEvents === 'none'")
    # neither the mouse nor the keyboard reaches the tabs any more: a tab takes no focus
    page.wait_for_function("document.querySelector('.q-tabs').closest('[inert]') !== null")
    page.evaluate('document.activeElement?.blur()')  # not on the button clicked last
    page.locator('.q-tab').nth(2).focus()
    assert page.evaluate('document.activeElement === document.body')
    page.keyboard.press('Enter')
    # the report, asked for after the key, comes back after anything the key sent
    assert server_state(page) == {'asked': 'Beta', 'log': 'change 1 Beta'}
    assert page.inner_text('[data-testid=asked]') == 'Beta'  # no change reached the server
    page.wait_for_function(f"JSON.stringify({SHOWN_PANELS}) === JSON.stringify(['content Beta'])")
    assert active_tabs(page) == [False, True, False]
    assert page.inner_text('[data-testid=log]') == 'change 1 Beta'  # onChange not called


def test_the_image_fires_its_load_completion_and_gets_its_animation(app_page):
    page = app_page(APP)
    page.wait_for_function("document.querySelector('[data-testid=loaded]').innerText === 'loaded /media/picture.png'")
    page.wait_for_function("document.querySelector('[data-testid=picture]').classList.contains('fade-in')")
    # the image's own loading spinner (above the picture) is hidden again
    page.wait_for_function("(() => { const s = document.querySelector('.q-spinner[style*=\"z-index: 5\"]');"
                           " return s !== null && s.classList.contains('hidden'); })()")


def test_the_media_element_plays_the_local_file_and_volume_changes_it(app_page):
    page = app_page(APP)
    page.wait_for_function("document.querySelector('audio') && document.querySelector('audio').volume === 0.5")
    page.get_by_role('button', name='Play').click()
    page.wait_for_function("(() => { const a = document.querySelector('audio'); return !a.paused && a.currentTime > 0; })()")
    page.get_by_role('button', name='Volume 20').click()
    page.wait_for_function("Math.abs(document.querySelector('audio').volume - 0.2) < 1e-9")


def test_the_video_link_gets_the_embedded_player_frame(app_page):
    page = app_page(APP)
    frame = page.locator('[data-testid=video-area] iframe')
    assert frame.count() == 1
    assert frame.get_attribute('src') == FRAME_SRC
    assert frame.get_attribute('frameborder') == '0'
    assert frame.get_attribute('allow') == ('accelerometer; autoplay; clipboard-write; encrypted-media; '
                                            'gyroscope; picture-in-picture')
    assert frame.get_attribute('allowfullscreen') == ''
    assert frame.get_attribute('style') == 'position:absolute; top:0; left:0; width:100%; height:100%;'


# ---------------------------------------------------------------------------------------------
# The selected tab shows the FocusColor (/focus: the third tab's font is teal)

# Each tab's caption: its colour and the tab's background, as the visitor sees them on white.
TAB_LOOKS = """() => {
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = 1;
    const context = canvas.getContext('2d', {willReadFrequently: true});
    const onWhite = colour => {
        context.fillStyle = '#fff';
        context.fillRect(0, 0, 1, 1);
        context.fillStyle = colour;
        context.fillRect(0, 0, 1, 1);
        return [...context.getImageData(0, 0, 1, 1).data.slice(0, 3)];
    };
    return [...document.querySelectorAll('.q-tab')].map(tab => {
        const caption = [...tab.querySelectorAll('*')].find(el => !el.children.length && el.textContent.trim());
        return {color: onWhite(getComputedStyle(caption).color), background: onWhite(getComputedStyle(tab).backgroundColor)};
    });
}"""
BLACK, TEAL, WHITE, PRIMARY = (0, 0, 0), (0, 128, 128), (255, 255, 255), (88, 152, 212)
OWN_COLORS = [BLACK, BLACK, TEAL]
# FocusColor values and the colour the visitor sees
FOCUS_COLORS = [('red', (244, 67, 54)), ('blue-5', (66, 165, 245)), ('primary', PRIMARY),  # palette names
                ('#c00', (204, 0, 0)), ('rgb(0,128,0)', (0, 128, 0)), ('crimson', (220, 20, 60))]  # CSS colours


def check_tab_looks(page, selected: int, focus: tuple) -> None:
    """Waits until the tab `selected` has the caption colour `focus`, then checks every tab: the
    selected one on a tenth of that colour, the others in their own colour on nothing."""
    page.wait_for_function(f'([i, rgb]) => ({TAB_LOOKS})()[i].color.join() === rgb.join()', arg=[selected, focus])
    for index, (tab, own) in enumerate(zip(page.evaluate(TAB_LOOKS), OWN_COLORS)):
        if index == selected:
            tint = [round(255 * 0.9 + part * 0.1) for part in focus]
            assert tab['color'] == list(focus) and tab['background'] == pytest.approx(tint, abs=2), index
        else:
            assert (tab['color'], tab['background']) == (list(own), list(WHITE)), index


def test_the_selected_tab_shows_the_focus_color(app_page):
    page = app_page(APP, '/focus')
    check_tab_looks(page, 0, PRIMARY)
    for colour, seen in FOCUS_COLORS:
        page.get_by_role('button', name=colour, exact=True).click()
        check_tab_looks(page, 0, seen)


@pytest.mark.parametrize('colour, seen', [FOCUS_COLORS[0], FOCUS_COLORS[3]])
def test_the_focus_color_follows_the_selection(app_page, colour, seen):
    page = app_page(APP, '/focus')
    page.get_by_role('button', name=colour, exact=True).click()
    check_tab_looks(page, 0, seen)
    page.get_by_text('Gamma', exact=True).click()  # chosen in the browser: the tab coloured by its font
    check_tab_looks(page, 2, seen)
    page.get_by_role('button', name='Select Beta').click()  # selected by the server
    check_tab_looks(page, 1, seen)
