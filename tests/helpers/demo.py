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

