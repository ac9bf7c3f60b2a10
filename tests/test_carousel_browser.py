"""The banner in headless Chromium: autoplay, navigation, the change event and the volume buttons."""
from __future__ import annotations

import re
import time
from pathlib import Path

import pytest

from helpers import wait_text

APP = Path(__file__).parent / 'apps' / 'carousel_app.py'

# The slide the carousel shows (0..2 the pictures, 3 the video), or null while two slides are on
# screen during a transition.
SHOWN = """() => {
    const slides = [...document.querySelectorAll('.q-carousel .q-carousel__slide')];
    if (slides.length !== 1) return null;
    if (slides[0].querySelector('video')) return 3;
    const img = slides[0].querySelector('img');
    if (!img) return null;
    const src = img.getAttribute('src') || '';
    return ['slide-red', 'slide-green', 'slide-blue'].findIndex(name => src.includes(name));
}"""
CAROUSEL_PROP = "name => getElement(document.querySelector('.q-carousel').id.slice(1)).$props[name]"


def script_errors(page) -> list[str]:
    """Collects, from now on, every error the page's scripts raise or log to the console."""
    errors: list[str] = []
    page.on('pageerror', lambda error: errors.append(f'page error: {error}'))
    page.on('console', lambda message: message.type == 'error' and errors.append(f'console: {message.text}'))
    return errors


@pytest.fixture
def banner_page(app_page):
    """``banner_page(interval, path='/')`` opens the banner application with that autoplay interval."""
    return lambda interval, path='/': app_page(APP, path, env={'BANNER_INTERVAL': str(interval)})


def shown(page) -> int | None:
    return page.evaluate(SHOWN)


def reported(page) -> str:
    return page.text_content('#reported')


def wait_shown(page, index: int, *, reported_too: bool = True) -> None:
    page.wait_for_function(f'({SHOWN})() === {index}')
    if reported_too:
        wait_text(page, '#reported', str(index))


def test_banner_advances_on_its_own_and_stop_stops_it(banner_page) -> None:
    page = banner_page(0.8)
    assert page.evaluate(CAROUSEL_PROP, 'autoplay') == 800
    # slides are named by their index: numbers, never generated names
    assert page.evaluate(f'typeof ({CAROUSEL_PROP})("modelValue")') == 'number'
    for index in (1, 2, 3, 0):
        wait_shown(page, index)  # the carousel moves on by itself and reports each slide
    page.click('#do-stop')
    page.wait_for_function(f'({CAROUSEL_PROP})("autoplay") === false')
    page.wait_for_function(f'({SHOWN})() !== null')
    stopped_at, last_report = shown(page), reported(page)
    time.sleep(2.4)  # three intervals
    assert (shown(page), reported(page)) == (stopped_at, last_report)
    page.click('#do-play')
    page.wait_for_function(f'({CAROUSEL_PROP})("autoplay") === 800')
    page.wait_for_function(f"document.getElementById('reported').textContent !== '{last_report}'")


def test_navigation_shows_the_right_slide_and_reports_it(banner_page) -> None:
    page = banner_page(600)
    assert shown(page) == 0 and page.evaluate(CAROUSEL_PROP, 'modelValue') == 0
    assert page.evaluate(CAROUSEL_PROP, 'autoplay') == 600000
    for button, index in [('goto2', 2), ('next', 3), ('next', 0), ('prior', 3), ('prior', 2),
                          ('home', 0), ('next', 1), ('goto3', 3), ('home', 0)]:
        page.click(f'#do-{button}')
        wait_shown(page, index)


def test_deleting_the_shown_item_shows_the_first_slide(banner_page) -> None:
    page = banner_page(600)
    page.click('#do-goto3')
    wait_shown(page, 3)
    page.click('#do-delete3')
    wait_shown(page, 0)
    page.click('.q-carousel__prev-arrow button')  # the carousel's own arrows are back
    wait_shown(page, 2)


@pytest.mark.parametrize('path, video_id', [
    ('/', r'c\d+'),  # the framework's
    ('/named', 'clip'),  # the application's, on the banner and on its video
])
def test_volume_buttons_change_the_videos_volume(banner_page, path, video_id) -> None:
    page = banner_page(600, path)
    page.click('#do-goto3')
    wait_shown(page, 3)
    video = page.locator('.q-carousel__slide video')
    assert re.fullmatch(video_id, video.get_attribute('id'))
    assert video.evaluate('v => v.volume') == 1
    page.locator('.q-carousel__slide button', has_text='volume_off').click()
    page.wait_for_function("document.querySelector('.q-carousel__slide video').volume === 0")
    page.locator('.q-carousel__slide button', has_text='volume_up').click()
    page.wait_for_function("document.querySelector('.q-carousel__slide video').volume === 1")


def test_a_banner_filled_while_the_page_is_built_shows_it_without_script_errors(app_page, browser_page) -> None:
    errors = script_errors(browser_page)
    page = app_page(APP, env={'BANNER_INTERVAL': '600'})
    wait_shown(page, 0, reported_too=False)
    # the arrows and the dots are drawn for the slide shown
    page.locator('.q-carousel__next-arrow button').wait_for(state='visible')
    assert page.locator('.q-carousel__prev-arrow button').is_visible()
    assert 'q-carousel__navigation-icon--active' in page.locator('.q-carousel__navigation-icon').nth(0).get_attribute('class')
    page.click('#do-next')  # a round trip after the page was built: any error of the mount is logged by then
    wait_shown(page, 1)
    assert errors == []


def test_a_banner_with_a_height_and_no_width_is_as_wide_as_its_parent(app_page) -> None:
    page = app_page(APP, '/height-only')
    wait_shown(page, 0, reported_too=False)
    size = page.evaluate("""() => {
        const banner = document.querySelector('[data-testid=banner]');
        const parent = banner.parentElement, style = getComputedStyle(parent);
        const image = banner.querySelector('.q-carousel__slide img');
        return {banner: [banner.offsetWidth, banner.offsetHeight],
                parent: parent.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
                image: image ? [image.offsetWidth, image.offsetHeight] : null};
    }""")
    assert size['banner'][1] == 200 and size['parent'] > 200
    assert size['banner'][0] == pytest.approx(size['parent'], abs=1)
    assert size['image'] is not None and min(size['image']) > 0


def test_a_banner_filled_after_the_page_is_shown_has_its_arrows_at_once(app_page, browser_page) -> None:
    errors = script_errors(browser_page)
    for _visit in range(6):  # the arrows used to be missing in most visits, not all
        page = app_page(APP, '/late')
        assert page.locator('.q-carousel__slide').count() == 0
        page.click('#do-fill')
        wait_shown(page, 0, reported_too=False)
        page.locator('.q-carousel__next-arrow button').wait_for(state='visible', timeout=2_000)
        assert page.locator('.q-carousel__prev-arrow button').is_visible()
        dots = page.locator('.q-carousel__navigation-icon')
        assert dots.count() == 3
        assert 'q-carousel__navigation-icon--active' in dots.nth(0).get_attribute('class')
        page.click('.q-carousel__next-arrow button')
        wait_shown(page, 1, reported_too=False)
    assert errors == []
