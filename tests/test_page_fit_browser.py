"""What a visitor sees, measured in headless Chromium: a component's Height holds when the window is
short, controls that fill the form stay inside the window, disabled components are drawn grey, and
the reference's images-and-media example shows what its code says."""
from __future__ import annotations

import base64
import re
from pathlib import Path

import pytest

from helpers import open_page

ROOT = Path(__file__).resolve().parent.parent
APP = Path(__file__).parent / 'apps' / 'fit_app.py'
DEMO = ROOT / 'examples' / 'demo.py'
EXAMPLE_RUNNER = Path(__file__).parent / 'apps' / 'reference_example.py'

BOX_JS = '''el => { const r = el.getBoundingClientRect();
                    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                            width: r.width, height: r.height}; }'''
# the part of the page the visitor sees, without scroll bars
WINDOW_JS = '() => ({width: document.documentElement.clientWidth, height: document.documentElement.clientHeight})'


def box(page, selector: str) -> dict:
    return page.locator(selector).first.evaluate(BOX_JS)


def computed(page, selector: str, *names: str) -> list[str]:
    return page.locator(selector).first.evaluate(
        '(el, names) => names.map(name => getComputedStyle(el)[name])', list(names))


def open_short(browser_page, url: str):
    browser_page.set_viewport_size({'width': 800, 'height': 600})
    return open_page(browser_page, url)


# ---------------------------------------------------------------------------------------------
# A Height holds in a short window

def test_heights_hold_in_a_short_window(browser_page, module_serve_app) -> None:
    page = open_short(browser_page, module_serve_app(APP).url + '/heights')
    page.wait_for_function("document.querySelector('.t-chart .main-svg') !== null")  # the chart is drawn
    heights = {name: round(box(page, f'.t-{name}')['height'])
               for name in ('row', 'column', 'chart', 'image', 'list', 'outer', 'shared')}
    assert heights == {'row': 50, 'column': 180, 'chart': 420, 'image': 120, 'list': 150, 'outer': 1000,
                       'shared': 60}
    # the row's button is drawn whole
    assert round(box(page, '.t-row-button')['height']) == 50
    # the plot itself takes the chart's height, not only its element
    assert round(box(page, '.t-chart .main-svg')['height']) == 420
    # column layouts of Height 200 inside a column layout keep it as well
    assert [round(box(page, f'.t-inner{index}')['height']) for index in range(4)] == [200] * 4


def test_components_without_a_height_still_give_way(browser_page, module_serve_app) -> None:
    page = open_short(browser_page, module_serve_app(APP).url + '/heights')
    window = page.evaluate(WINDOW_JS)
    # a column layout without a height is 100% of the form and shrinks to what is left (nothing)
    assert computed(page, '.t-free-column', 'flexShrink') == ['1']
    assert box(page, '.t-free-column')['height'] < window['height'] / 2
    assert computed(page, '.t-free-label', 'flexShrink') == ['1']
    # in a row the height lies across the row: the labels with a Height and no width still share it
    left, right, row = box(page, '.t-shared-left'), box(page, '.t-shared-right'), box(page, '.t-shared')
    assert computed(page, '.t-shared-left', 'flexShrink') == ['1']
    assert left['width'] == pytest.approx(right['width'], abs=1)
    assert left['width'] + right['width'] == pytest.approx(row['width'], abs=1)
    assert round(left['height']) == 40


def test_the_demo_keeps_its_heights_in_a_short_window(browser_page, module_serve_app) -> None:
    server = module_serve_app(DEMO)
    page = open_short(browser_page, server.url + '/panels')
    row = page.locator('.nicegui-row', has=page.get_by_role('button', name='Fixed 140 px'))
    column = page.locator('.nicegui-column', has=page.get_by_text('Takes half of the rest'))
    stage = page.locator('.nicegui-column', has=page.locator('.mirk-panel'))
    assert [round(locator.last.evaluate(BOX_JS)['height']) for locator in (row, column, stage)] == [50, 124, 130]
    button = page.get_by_role('button', name='Fixed 140 px').evaluate(BOX_JS)
    assert round(button['height']) == 50 - 2 * 4  # the row's gaps at top and bottom are 4 px

    page.goto(server.url + '/chart')
    page.wait_for_function('document.querySelectorAll(".js-plotly-plot .main-svg").length >= 2')
    charts = page.locator('.js-plotly-plot').evaluate_all(
        'els => els.map(el => Math.round(el.getBoundingClientRect().height))')
    assert charts == [340, 260]


# ---------------------------------------------------------------------------------------------
# Controls that fill the form stay inside the window

@pytest.mark.parametrize('path', ['/wide', '/wide?flush=1'])
def test_full_width_controls_stay_inside_the_window(app_page, path) -> None:
    page = app_page(APP, path)
    window = page.evaluate(WINDOW_JS)
    form = box(page, '.mirk-form')
    if path == '/wide':
        # NiceGUI's margin around the content: the form starts 16 px in and ends 16 px short
        assert (form['left'], form['right']) == (16, window['width'] - 16)
    else:
        # without the margin the form covers the window's width exactly
        assert (form['left'], form['right']) == (0, window['width'])
    for name in ('edit', 'memo', 'grid', 'top', 'save'):
        assert box(page, f'.t-{name}')['right'] <= form['right'], name
    assert page.evaluate('document.documentElement.scrollWidth') <= window['width']
    # typing into the edit and the memo scrolls nothing sideways
    for selector in ('.t-edit input', '.t-memo textarea'):
        page.click(selector)
        page.keyboard.press('End')
        page.keyboard.type('x')
    page.get_by_role('button', name='Save').click()
    assert page.evaluate('[window.scrollX, document.scrollingElement.scrollLeft]') == [0, 0]


# ---------------------------------------------------------------------------------------------
# Disabled components are drawn grey

# The share of an element's pixels, as the screenshot shows them, that are clearly blue.
BLUE_SHARE_JS = '''async png => {
    const picture = new Image();
    picture.src = 'data:image/png;base64,' + png;
    await picture.decode();
    const canvas = document.createElement('canvas');
    canvas.width = picture.width;
    canvas.height = picture.height;
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let blue = 0;
    for (let i = 0; i < data.length; i += 4) {
        if (data[i + 2] - Math.max(data[i], data[i + 1]) > 60) blue += 1;
    }
    return blue / (data.length / 4);
}'''

LOOK_NAMES = ['button', 'edit', 'box', 'list', 'combo', 'slider', 'label']


def blue_share(page, name: str) -> float:
    png = page.locator(f'.t-{name}').screenshot(animations='disabled')
    return page.evaluate(BLUE_SHARE_JS, base64.b64encode(png).decode())


def check_looks(page, disabled: set[str]) -> None:
    for name in LOOK_NAMES:
        page.wait_for_function(
            '([name, grey]) => getComputedStyle(document.querySelector(".t-" + name)).filter'
            ' === (grey ? "grayscale(1)" : "none")', arg=[name, name in disabled])
        opacity, = computed(page, f'.t-{name}', 'opacity')
        share = blue_share(page, name)
        if name in disabled:
            assert (opacity, share) == ('0.6', 0), name
        else:
            assert opacity == '1' and share > (0.005 if name == 'label' else 0.3), (name, share)


def test_disabled_components_are_drawn_grey(app_page) -> None:
    page = app_page(APP, '/disabled')
    built_disabled = set(LOOK_NAMES[0::2])  # disabled while the page was built
    check_looks(page, built_disabled)
    page.click('.t-switch')  # disabled and enabled later, on the shown page
    check_looks(page, set(LOOK_NAMES) - built_disabled)
    page.click('.t-switch')
    check_looks(page, built_disabled)


# ---------------------------------------------------------------------------------------------
# The reference's images-and-media example

def media_example() -> str:
    reference = (ROOT / 'docs' / 'reference.md').read_text()
    examples = re.findall(r'^```python\n(.*?)^```$', reference, flags=re.MULTILINE | re.DOTALL)
    code, = [code for code in examples if 'TMediaPlayer(' in code and '@ui.page(' in code]
    return code


# Where the picture is drawn inside its image element (which contains it, keeping its proportions).
PICTURE_JS = '''img => {
    const r = img.getBoundingClientRect();
    const scale = Math.min(r.width / img.naturalWidth, r.height / img.naturalHeight);
    const width = img.naturalWidth * scale, height = img.naturalHeight * scale;
    const left = r.left + (r.width - width) / 2, top = r.top + (r.height - height) / 2;
    return {left, top, right: left + width, bottom: top + height, width, height};
}'''


def test_the_images_and_media_example_looks_as_its_code_says(browser_page, module_serve_app,
                                                             tmp_path_factory) -> None:
    folder = tmp_path_factory.mktemp('media_example')
    (folder / 'example.py').write_text(media_example())
    server = module_serve_app(EXAMPLE_RUNNER, {'LUMVANE_EXAMPLE': str(folder / 'example.py')})
    page = open_page(browser_page, server.url + '/')
    page.get_by_text('A forest').wait_for()  # the picture has loaded
    window = page.evaluate(WINDOW_JS)
    assert window == {'width': 1280, 'height': 800}
    area = page.locator('.cursor-pointer', has=page.locator('img')).evaluate(BOX_JS)
    assert (area['width'], area['height']) == (320, 200)
    picture = page.locator('img').evaluate(PICTURE_JS)
    assert (round(picture['width']), round(picture['height'])) == (320, 200)  # not letterboxed
    # the whole caption lies on the picture
    caption = page.get_by_text('A forest').evaluate(BOX_JS)
    assert picture['left'] <= caption['left'] and caption['right'] <= picture['right']
    assert picture['top'] <= caption['top'] and caption['bottom'] <= picture['bottom']
    # the player and its button inside the window
    player = page.locator('.bg-zinc-900').evaluate(BOX_JS)
    assert player['left'] >= 0 and player['right'] <= window['width']
    play = page.get_by_role('button', name='Play').evaluate(BOX_JS)
    assert play['top'] >= player['bottom'] - 1 and play['bottom'] <= window['height']
    assert page.evaluate('document.documentElement.scrollWidth') <= window['width']
