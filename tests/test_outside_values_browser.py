"""Values an attacker could choose, in Chromium (tests/apps/outside_values_app.py): a CSS value
reaches no request and no other declaration, a colour name adds no class, and no address given to
Show, an image, the media player, the carousel or an icon runs script."""
from __future__ import annotations

from pathlib import Path

from helpers import wait_text

APP = Path(__file__).parent / 'apps' / 'outside_values_app.py'

# Every element whose computed style shows a declaration that a hostile value would have added.
INJECTED = '''() => [...document.querySelectorAll('*')].filter(el => {
    const s = getComputedStyle(el);
    return s.backgroundImage.includes('lumvane') || s.outlineWidth === '7px'
        || (el.getAttribute('style') || '').includes('lumvane');
}).map(el => el.outerHTML.slice(0, 120))'''


def test_hostile_css_values_reach_no_request_and_no_declaration(browser_page, app_page):
    requested = []
    browser_page.on('request', lambda request: requested.append(request.url))
    page = app_page(APP)
    page.wait_for_load_state('networkidle')  # whatever the page would load has been asked for
    assert [url for url in requested if 'lumvane-hostile' in url] == []
    assert page.evaluate(INJECTED) == []
    assert page.locator('.lumvane-extra').count() == 0
    refused, tried = page.locator('#report').text_content().split('/')
    assert refused == tried and int(tried) > 300
    label = page.locator('#styled')
    assert label.evaluate('''el => { const s = getComputedStyle(el);
        return [s.backgroundColor, s.fontFamily, s.width, s.fontSize]; }''') == \
        ['rgb(1, 2, 3)', '"Times New Roman", serif', '120px', '20px']


def test_show_runs_no_script_and_opens_pages(app_page):
    page = app_page(APP, '/show')
    popups = []
    page.on('popup', popups.append)
    result = page.locator('#result')
    for button in ('same tab', 'new tab', 'data'):
        refused = result.text_content()
        page.get_by_role('button', name=button).click()
        # the refusal of this address comes after anything the server sent for it
        page.wait_for_function('old => document.getElementById("result").textContent !== old', arg=refused)
        assert page.evaluate('window.lumvanePwned') is None and popups == [] and page.url.endswith('/show')
    page.wait_for_function('document.getElementById("result").textContent.includes("data:text/html")')
    assert 'TForm.Show(): url' in page.locator('#result').text_content()
    page.get_by_role('button', name='page').click()
    page.wait_for_selector('#target')
    assert page.url.endswith('/target')


def test_script_addresses_of_pictures_media_and_icons_do_not_run(app_page):
    page = app_page(APP, '/addresses')
    page.wait_for_load_state('networkidle')
    page.locator('#picture').click()
    page.get_by_role('button', name='icon').click()
    wait_text(page, '#done', 'icon set')  # answered after the click on the picture
    assert page.evaluate("document.querySelector(\"link[rel*='icon']\").getAttribute('href')") == \
        'javascript:window.lumvanePwned=9'
    assert page.evaluate('window.lumvanePwned') is None
    assert page.url.endswith('/addresses')
