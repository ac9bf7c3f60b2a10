"""Lumvane demo application.

    python examples/demo.py          # serves http://127.0.0.1:8080 (LUMVANE_DEMO_PORT sets the port)

Each section of the demo is a module under `sections/` with a function `build(form)` that
creates its components with the given form as parent (and may return them). SECTIONS lists
the sections with their title and route; every page shows a navigation row linking them all
and then the section's form, a `DemoForm` whose onCreate runs the section's build.
"""
from __future__ import annotations

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from nicegui import ui  # noqa: E402

from lumvane.Lumvanemirk import TForm  # noqa: E402
from sections import basics, carousel, controls_a, pages  # noqa: E402

# (title, route, section module); the first one is the start page
SECTIONS = [
    ('Basics', '/', basics),
    ('Text, buttons, toggles', '/controls-a', controls_a),
    ('Pages, pictures, sound', '/pages', pages),
    ('Carousel', '/carousel', carousel),
]


class DemoForm(TForm):
    """The form of one demo page: its onCreate builds the section's components."""

    def __init__(self, section, url, title):
        self.section = section
        self.parts = None
        super().__init__(url, title)

    def onCreate(self):
        self.parts = self.section.build(self)


def navigation() -> None:
    with ui.row().classes('w-full gap-4 px-4 py-2 bg-gray-100').props('id=demo-nav'):
        for title, route, _ in SECTIONS:
            ui.link(title, route)


def section_page(title, route, section):
    def page() -> None:
        navigation()
        DemoForm(section, route, f'Lumvane demo - {title}')
    return page


for _title, _route, _section in SECTIONS:
    ui.page(_route, title=f'Lumvane demo - {_title}')(section_page(_title, _route, _section))

if __name__ in {'__main__', '__mp_main__'}:
    ui.run(host='127.0.0.1', port=int(os.environ.get('LUMVANE_DEMO_PORT', '8080')), show=False, reload=False,
           title='Lumvane demo')
