"""Running type checkers on files against the package's stubs (tests/test_stubs.py, tests/test_typing.py)."""
from __future__ import annotations

import os
import subprocess
from pathlib import Path

import pytest

from .interpreter import child_env, run_interpreter


def package_root() -> str:
    import lumvane.Lumvanemirk as core  # pylint: disable=import-outside-toplevel
    return str(Path(core.__file__).parent.parent)


def checker_variables() -> dict[str, str]:
    """What a type checker needs in its environment: it finds an installed package through its
    py.typed marker, and a development build (PYTHONPATH=build/pkg) through MYPYPATH."""
    import site  # pylint: disable=import-outside-toplevel
    root = package_root()
    variables = {'PYTHONPATH': os.pathsep.join([root, os.environ.get('PYTHONPATH', '')])}
    if root not in site.getsitepackages() + [site.getusersitepackages()]:
        variables['MYPYPATH'] = root
    return variables


def mypy_env() -> dict[str, str]:
    """The whole environment for a type checker run as a program of its own (pyright)."""
    return child_env(checker_variables())


def run_mypy(*args: str, cwd: Path) -> subprocess.CompletedProcess:
    """`python -m <args>` (mypy or mypy.stubtest) in `cwd`; skips the test without mypy."""
    pytest.importorskip('mypy')
    return run_interpreter('-m', *args, cwd=cwd, env=checker_variables(), timeout=600)
