"""Reading the JavaScript that the server sent to a client, and waiting for what tasks do.

NiceGUI puts every ``run_javascript`` call into the client's outbox as a
``('run_javascript', {'code': ...})`` message. The outbox loop moves queued
messages (``outbox.messages``) to ``outbox.message_history`` once it has emitted
them, which in the simulated client happens right after the handshake. Reading
both gives every snippet in the order it was issued, whether or not the loop
has run yet.

A fire-and-forget ``run_javascript`` reaches the outbox only when its background
task runs: after a synchronous step such as ``user.find(...).click()``, let the
event loop run first (``await run_pending_tasks()``).
"""
from __future__ import annotations

import asyncio
import json
import shutil
import subprocess
from typing import Any

import pytest
from nicegui import Client


def _client_of(client_or_user: Any) -> Client:
    if isinstance(client_or_user, Client):
        return client_or_user
    client = getattr(client_or_user, 'client', None)  # nicegui.testing.User
    if isinstance(client, Client):
        return client
    raise TypeError(f'expected a nicegui Client or a User that has opened a page, got {client_or_user!r}')


def sent_javascript(client_or_user: Any) -> list[str]:
    """Return the code of every JavaScript snippet sent (or still queued) for one client, oldest first.

    Accepts a ``nicegui.Client`` or the ``user`` fixture's ``User`` (after ``await user.open(...)``).
    Both fire-and-forget and awaited ``run_javascript`` calls are included.
    """
    outbox = _client_of(client_or_user).outbox
    messages = [message for _, _, message in list(outbox.message_history)] + list(outbox.messages)
    return [data['code'] for _, kind, data in messages if kind == 'run_javascript']


async def run_pending_tasks(rounds: int = 3) -> None:
    """Let the event loop run the tasks that are already scheduled (e.g. fire-and-forget JavaScript)."""
    for _ in range(rounds):
        await asyncio.sleep(0)


async def wait_until(condition, limit: float = 2.0) -> bool:
    """Lets the event loop run until ``condition()`` is true or ``limit`` seconds have passed;
    returns ``condition()``."""
    deadline = asyncio.get_running_loop().time() + limit
    while not condition() and asyncio.get_running_loop().time() < deadline:
        await asyncio.sleep(0.01)
    return bool(condition())


# A page for run_script: the document, its elements and the window, each recording what a script
# does to it. The script runs as the framework runs it in the browser: evaluated, and on a syntax
# error (a `return` at the top) again as the body of an async function.
_PAGE = r'''
const vm = require('vm');
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const log = [];
class Element {}
function element(id, props) {
  // an element with {iframe: true} holds a frame that takes messages
  const frame = {contentWindow: {postMessage(message, origin) { log.push(['postMessage', id, message, origin]); }}};
  return Object.assign(Object.create(Element.prototype), {
    id,
    requestFullscreen() { log.push(['requestFullscreen', id]); },
    querySelector(selector) { return selector === 'iframe' && props.iframe ? frame : null; },
  }, props);
}
// the page's app: the ref "r<id>" of the framework's element <id>, whatever its HTML id
const elements = {}, refs = {};
for (const [id, given] of Object.entries(input.elements || {})) {
  const {ref, ...props} = given;
  elements[id] = element(id, props);
  const own = ref !== undefined ? String(ref) : (/^c\d+$/.test(id) ? id.slice(1) : null);
  if (own !== null) refs['r' + own] = elements[id];
}
const head = {appendChild(node) { log.push(['appendChild', 'head', Object.assign({}, node)]); }};
const document = {
  documentElement: element('documentElement', {}),
  getElementById(id) { return elements[id] || null; },
  querySelector(selector) { log.push(['querySelector', selector]); return null; },
  createElement(tag) { return {tagName: tag}; },
  getElementsByTagName(tag) { return tag === 'head' ? [head] : []; },
  set title(text) { log.push(['title', text]); },
};
const window = {
  document,
  opener: input.opener ? {closed: false} : null,
  close() { log.push(['close']); },
  open(...args) { log.push(['open', ...args]); },
  history: {length: input.history || 1, back() { log.push(['back']); }},
  location: {set href(address) { log.push(['location', address]); }},
};
window.window = window;
// the framework's own functions, and a timer that fires at once
window.Element = Element;
window.mounted_app = {$refs: refs};
window.getElement = (id) => window.mounted_app.$refs['r' + id];
window.getHtmlElement = (id) => document.getElementById(`c${id}`);
window.runMethod = (id, name, args) => { log.push(['runMethod', id, name, args]); };
window.setTimeout = (callback, delay) => { log.push(['setTimeout', delay]); callback(); };
const context = vm.createContext(window);
(async () => {
  let result;
  try {
    result = vm.runInContext(input.code, context);
  } catch (error) {
    if (!error || error.name !== 'SyntaxError') throw error;
    result = await vm.runInContext(`(async () => {${input.code}})()`, context);
  }
  const state = {};
  for (const [id, el] of Object.entries(elements)) state[id] = el;
  process.stdout.write(JSON.stringify({log, result: result === undefined ? null : result, elements: state}));
})();
'''


def run_script(code: str, *, elements: dict | None = None, opener: bool = False, history: int = 1) -> dict:
    """Runs a script the server sent in a recording page (Node.js): ``elements`` maps the HTML ids
    of the page's elements ('c<id>' for the framework's element <id>) to their properties
    (``iframe``: it holds a frame whose messages are recorded; ``ref``: the id of the framework's
    element it is, for an HTML id the application chose); the window has an opener or not and
    ``history`` entries; the framework's ``getElement``, ``getHtmlElement`` and ``runMethod`` are
    there, and ``setTimeout`` fires at once. Returns {'log': what the script did, in order, 'result': its value, 'elements': the
    elements' properties afterwards}."""
    node = shutil.which('node')
    if node is None:
        pytest.skip('runs the sent script: no Node.js (install the Debian package "nodejs")')
    given = json.dumps({'code': code, 'elements': elements or {}, 'opener': opener, 'history': history})
    done = subprocess.run([node, '-e', _PAGE], input=given, capture_output=True, text=True, timeout=30, check=False)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)
