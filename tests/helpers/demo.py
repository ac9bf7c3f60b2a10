"""Loading the demo's section modules (examples/sections) afresh for a test."""
from __future__ import annotations

import importlib.util
import sys
from pathlib import Path
from types import ModuleType

EXAMPLES = Path(__file__).resolve().parents[2] / 'examples'


def load_section(name: str) -> ModuleType:
    """Runs examples/sections/<name>.py as a new module of the package `sections`."""
    if str(EXAMPLES) not in sys.path:
        sys.path.append(str(EXAMPLES))  # the package `sections`, for the sections' own imports
    spec = importlib.util.spec_from_file_location(f'sections.{name}', EXAMPLES / 'sections' / f'{name}.py')
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def section_page(name: str) -> tuple[ModuleType, dict]:
    """Loads a demo section and registers '/' building a form with it.

    Returns the section module and a dict that holds, once the page is open, the form under
    'form' and what the section's build returned under 'parts'.
    """
    from nicegui import ui  # pylint: disable=import-outside-toplevel

    from lumvane.Lumvanemirk import TForm  # pylint: disable=import-outside-toplevel

    section = load_section(name)
    made: dict = {}

    @ui.page('/')
    def index() -> None:
        form = TForm()
        made['form'] = form
        made['parts'] = section.build(form)

    return section, made
