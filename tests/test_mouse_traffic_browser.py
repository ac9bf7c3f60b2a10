"""What the browser sends for mouse moves: nothing while no handler hears them (also while another
control on the page is heard), and only the fields the handler's arguments use while one does
(counted in the frames the page sends to the server)."""
from __future__ import annotations

import json
from pathlib import Path

from helpers import wait_text
from helpers.browser import open_page

TRAFFIC_APP = Path(__file__).parent / 'apps' / 'mouse_traffic_app.py'
MOUSE_FIELDS = {'x', 'y', 'button', 'shiftKey', 'altKey', 'ctrlKey', 'metaKey'}


def sweep(page, selector: str, steps: int = 100) -> None:
    """Moves the mouse across the element from its left to its right edge in `steps` moves."""
    box = page.locator(selector).bounding_box()
    y = box['y'] + box['height'] / 2
    page.mouse.move(box['x'] + 1, y)
    page.mouse.move(box['x'] + box['width'] - 1, y, steps=steps)
    page.mouse.move(0, 0)


def events(frames: list) -> list[dict]:
    """The framework's event messages among the frames sent: socket.io frames '42["event", {...}]'."""
    found = []
    for frame in frames:
        if isinstance(frame, str) and frame.startswith('42') and '"event"' in frame:
            name, message = json.loads(frame[frame.index('['):])[:2]
            if name == 'event':
                found.append(message)
    return found


def reported_moves(messages: list[dict]) -> list[dict]:
    """The fields of the page's reports of mouse moves among the event messages (a report's
    arguments: the event type, the ids of the elements hearing it and the fields)."""
    reports = [[json.loads(arg) for arg in m['args']] for m in messages if len(m['args']) == 3]
    return [fields for event, _, fields in reports if event == 'mousemove']


def test_mouse_moves_reach_the_server_only_while_heard(browser_page, module_serve_app):
    frames: list = []
    browser_page.on('websocket', lambda ws: ws.on('framesent', frames.append))
    page = open_page(browser_page, module_serve_app(TRAFFIC_APP).url)

    # nobody listens: moving across a lumvane button sends what moving across NiceGUI's sends
    for selector in ('#unheard', '#plain', '#heard'):
        sweep(page, selector)
    start = len(frames)
    page.click('#listen-args')  # its click is sent after anything the moves sent
    wait_text(page, '#state', 'args')
    clicks = events(frames)
    assert len(clicks) == 1, clicks  # the click alone
    before_listening = len(frames)
    assert start <= before_listening

    # a handler of (Sender, Args): every move, with the fields the record reads
    sweep(page, '#heard', steps=20)
    page.wait_for_function("document.getElementById('count').textContent !== '0'")
    moves = reported_moves(events(frames[before_listening:]))
    assert moves
    for fields in moves:
        assert set(fields) <= MOUSE_FIELDS
    assert any(set(fields) == MOUSE_FIELDS for fields in moves)

    # a handler of (Sender): the moves carry no field of the browser's event
    page.click('#listen-sender')
    wait_text(page, '#state', 'sender')
    count = page.locator('#count').text_content()
    with_sender = len(frames)
    sweep(page, '#heard', steps=20)
    page.wait_for_function(f"document.getElementById('count').textContent !== '{count}'")
    moves = reported_moves(events(frames[with_sender:]))
    assert moves and all(fields == {} for fields in moves)

    # while another button is heard, moving across one without a mouse handler still sends nothing
    unheard = len(frames)
    sweep(page, '#unheard')
    page.click('#listen-args')  # its click is sent after anything the moves sent
    wait_text(page, '#state', 'args')
    assert len(events(frames[unheard:])) == 1  # the click alone

    # the handler gone: the moves are not sent any more
    page.click('#stop')
    wait_text(page, '#state', 'stopped')
    stopped = len(frames)
    sweep(page, '#heard')
    sweep(page, '#unheard')
    page.click('#listen-args')
    wait_text(page, '#state', 'args')
    assert len(events(frames[stopped:])) == 1  # the click alone
