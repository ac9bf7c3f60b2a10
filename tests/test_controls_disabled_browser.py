"""Disabled controls in the headless browser: neither the pointer nor the keyboard reaches them.

One page (apps/disabled_app.py) holds every input control disabled, the edit t-inner only through
its disabled parent. Each case focuses the control as the keyboard would, presses the keys that
change it, and checks that nothing changed and no event reached the application; after the
controls are enabled, the same keys change them.
"""
from __future__ import annotations

from pathlib import Path

import pytest

APP = Path(__file__).parent / 'apps' / 'disabled_app.py'
CONTROLS = ['box', 'radio', 'edit', 'memo', 'combo', 'list', 'slider', 'date', 'time', 'inner']

# name: (keys pressed once the control has the focus, its reported value before, after the keys
# on the enabled control; None where the keyboard cannot change it even then: a read-only field)
CASES = {
    'box': (['Space'], 'False', 'True'),
    'radio': (['Space'], 'False', 'True'),
    'edit': (['x', 'y', 'Tab'], 'start', 'startxy'),
    'memo': (['x', 'y'], 'start', 'startxy'),
    'combo': (['Enter', 'ArrowDown', 'Enter'], '0', '1'),
    'list': (['Enter'], '-1', '0'),
    'slider': (['ArrowRight', 'ArrowRight'], '50', '52'),
    'date': (['Enter', 'x', 'Backspace'], '2024-03-10', None),
    'time': (['Enter', 'x', 'Backspace'], '08:30', None),
    'inner': (['x', 'y', 'Tab'], 'inner', 'innerxy'),
}

# Focuses what the keyboard would reach in the control (its first focusable element); returns
# whether the focus is now inside the control. The focus leaves wherever it was first (the button
# clicked last keeps it, and Enter or Space there would click that button again).
FOCUS = '''name => {
    document.activeElement?.blur();
    const root = document.querySelector('.t-' + name);
    const focusable = 'input, textarea, [tabindex]:not([tabindex="-1"])';
    const target = root.matches(focusable) ? root : root.querySelector(focusable);
    target.focus();
    return root.contains(document.activeElement);
}'''

# The t-<name> control that holds the focus (or the class list of the focused element).
FOCUSED = '''() => {
    const el = document.activeElement;
    const owner = el && el.closest('[class*="t-"]');
    if (!owner) return el ? el.tagName : null;
    return [...owner.classList].find(c => c.startsWith('t-')).slice(2);
}'''


def report(page) -> dict[str, str]:
    """The values of the controls as the application reads them, once every earlier event is handled."""
    text = page.text_content('.t-values')
    number = int(text.split(';')[0].split('=')[1]) + 1 if text else 1
    page.click('.t-report')
    page.wait_for_function(f"document.querySelector('.t-values').textContent.startsWith('report={number};')")
    return dict(item.split('=', 1) for item in page.text_content('.t-values').split(';'))


def press(page, keys: list[str]) -> None:
    for key in keys:
        page.keyboard.press(key)
        page.wait_for_timeout(60)  # lets menus open and the slider's throttled events pass


def enable_all(page) -> None:
    page.click('.t-enable')
    page.wait_for_function("!document.querySelector('.t-box').inert && !document.querySelector('.t-holder').inert")


def tab_walk(page) -> list[str]:
    """The controls the Tab key visits from the Start button up to the Report button."""
    page.focus('.t-start')
    visited = []
    for _ in range(40):
        page.keyboard.press('Tab')
        focused = page.evaluate(FOCUSED)
        if focused == 'report':
            return visited
        visited.append(focused)
    raise AssertionError(f'Tab never reached the Report button: {visited}')


def test_tab_skips_every_disabled_control_and_the_look_stays(app_page) -> None:
    page = app_page(APP)
    assert tab_walk(page) == []
    for name in CONTROLS:
        look = page.eval_on_selector(f'.t-{name}', 'el => [getComputedStyle(el).pointerEvents, getComputedStyle(el).opacity]')
        assert look == ['none', '0.6'], name
    enable_all(page)
    assert set(CONTROLS) <= set(tab_walk(page))


@pytest.mark.parametrize('name', CONTROLS)
def test_keyboard_changes_nothing_on_a_disabled_control(app_page, name) -> None:
    keys, before, after = CASES[name]
    page = app_page(APP)
    assert report(page)[name] == before
    assert page.evaluate(FOCUS, name) is False
    assert page.evaluate('document.activeElement === document.body')  # the keys reach nothing else
    press(page, keys)
    assert report(page)[name] == before
    assert page.text_content('.t-events') == 'events:'

    # the same keys on the enabled control: they do reach it
    enable_all(page)
    assert page.evaluate(FOCUS, name) is True
    press(page, keys)
    if after is not None:
        page.wait_for_function(f"document.querySelector('.t-events').textContent.includes('{name}')")
        assert report(page)[name] == after
