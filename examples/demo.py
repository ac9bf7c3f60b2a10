"""Lumvane demo application.

    python examples/demo.py          # serves http://127.0.0.1:8080 (LUMVANE_DEMO_PORT sets the port)

Each section of the demo lives in its own module under `sections/` and defines TITLE, ROUTE
and build(), which builds the section's page. Add a section by writing its module and
listing it in SECTIONS; the navigation row links every section.
"""
from __future__ import annotations

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from nicegui import ui  # noqa: E402

from sections import basics  # noqa: E402

SECTIONS = [
    basics,
]


def navigation() -> None:
    with ui.row().classes('w-full gap-4 px-4 py-2 bg-gray-100').props('id=demo-nav'):
        for section in SECTIONS:
            ui.link(section.TITLE, section.ROUTE)


def section_page(section):
    def page() -> None:
        navigation()
        section.build()
    return page


for _section in SECTIONS:
    ui.page(_section.ROUTE, title=f'Lumvane demo - {_section.TITLE}')(section_page(_section))

if __name__ in {'__main__', '__mp_main__'}:
    ui.run(host='127.0.0.1', port=int(os.environ.get('LUMVANE_DEMO_PORT', '8080')), show=False, reload=False,
           title='Lumvane demo')
