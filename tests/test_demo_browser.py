"""Every page of the demo (examples/demo.py) in Chromium at 1280x800, 800x600 and 390x844, as a
visitor opens it: no script error, every banner, picture and chart drawn with a size, every
control visible whole (scrolling the page allowed), on every page of its page controls."""
from __future__ import annotations

import ast
from pathlib import Path

import pytest

from helpers import open_page
from helpers.sweep import page_problems, watch_errors

DEMO = Path(__file__).resolve().parents[1] / 'examples' / 'demo.py'


def demo_sections() -> dict[str, str]:
    """Route -> section module name of every entry in the demo's SECTIONS list, read from its source."""
    for node in ast.parse(DEMO.read_text()).body:
        if isinstance(node, ast.Assign) and [ast.unparse(target) for target in node.targets] == ['SECTIONS']:
            return {ast.literal_eval(entry.elts[1]): entry.elts[2].id for entry in node.value.elts}
    raise AssertionError('examples/demo.py has no SECTIONS list')


ROUTES = list(demo_sections())

# Checks that fail for faults being mended elsewhere; the marks go once those are in.
def test_every_section_is_swept() -> None:
    # every module of examples/sections but media.py (the demo's media files; no page of its own)
    modules = {path.stem for path in (DEMO.parent / 'sections').glob('*.py')} - {'__init__', 'media'}
    assert set(demo_sections().values()) == modules


# The windows a visitor opens the demo in: a laptop's, a small one, a phone's.
WINDOWS = [(1280, 800), (800, 600), (390, 844)]


# One worker opens every page, from one demo server, in one Chromium.
@pytest.mark.xdist_group('demo_server')
class TestDemoPages:
    @pytest.mark.parametrize('window', WINDOWS, ids=lambda window: '{}x{}'.format(*window))
    @pytest.mark.parametrize("route", ROUTES)
    def test_page_looks_as_built(self, module_serve_app, class_browser_page, route: str, window) -> None:
        server = module_serve_app(DEMO)
        page = class_browser_page
        page.set_viewport_size(dict(zip(('width', 'height'), window)))
        errors = watch_errors(page)
        open_page(page, server.url + route, timeout=60)
        problems = page_problems(page)
        assert errors + problems == []
        assert 'Traceback' not in server.log_text(), server.log_text()
