"""Shared helpers of the test suite (importable from any test as ``helpers``).

- ``sent_javascript(client_or_user)``: JavaScript code strings sent to one client;
  ``await run_pending_tasks()`` first lets scheduled fire-and-forget calls reach the outbox;
  ``await wait_until(condition)`` lets the event loop run until the condition holds;
  ``run_script(code, ...)`` runs a sent snippet in a page that records what it does (Node.js).
- ``open_form_page(user, build)``: opens a page whose new form is handed to ``build``; the
  ``page`` fixture is this function bound to the test's ``user``; ``nested(outer, inner)`` builds
  a parent on the form and a child in it.
- ``components``: small components and look-ups for the component tests (``Box``, ``Column``,
  ``Plain``, ``plain_parent``, ``BASE_STYLE``, ``own_classes``);
  ``events``: browser events delivered in process (``emit``, ``emit_value``, ``fire``);
  ``fuzz_cases``: the hostile-call script run by test_fuzz.py in a subprocess.
- ``interpreter``: the one way to run Python in a fresh interpreter: ``run_python(code)`` (what
  it printed), ``run_python_json(code)`` (its last line as JSON), ``run_interpreter(*args)`` (the
  finished process), ``child_env()`` (the environment they and ``AppServer`` give the child).
- ``AppServer``: runs an application script as a real NiceGUI server in a subprocess.
- ``load_section(name)``: a demo section module (examples/sections/<name>.py), loaded afresh.
- ``open_page(page, url)``: opens a URL in a browser page and waits for NiceGUI's handshake
  (the ``app_page`` fixture serves an app script and opens it); ``wait_text(page, selector, text)``
  waits for an element's text; ``server_state(page)`` (``settled_server_state(page, holds)``
  until a condition holds) and ``drag_corner(page, place, by)`` for the
  test apps' state report and for resizing.
"""
from .demo import load_section
from .browser import CHROMIUM, CHROMIUM_ARGS, HAVE_CHROMIUM, drag_corner, open_page, server_state, settled_server_state, wait_text
from .interpreter import child_env, run_interpreter, run_python, run_python_json
from .javascript import run_pending_tasks, run_script, sent_javascript, wait_until
from .page import nested, open_form_page
from .server import AppServer, free_port

__all__ = [
    'CHROMIUM',
    'CHROMIUM_ARGS',
    'HAVE_CHROMIUM',
    'AppServer',
    'child_env',
    'drag_corner',
    'free_port',
    'load_section',
    'nested',
    'open_form_page',
    'open_page',
    'run_interpreter',
    'run_pending_tasks',
    'run_python',
    'run_python_json',
    'run_script',
    'sent_javascript',
    'server_state',
    'settled_server_state',
    'wait_text',
    'wait_until',
]
