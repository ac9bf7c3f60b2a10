"""Running type checkers on files against the package's stubs (tests/test_stubs.py, tests/test_typing.py)."""
from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

import pytest


def package_root() -> str:
    import lumvane.Lumvanemirk as core  # pylint: disable=import-outside-toplevel
    return str(Path(core.__file__).parent.parent)


def mypy_env() -> dict[str, str]:
    """The environment for mypy: it finds an installed package through its py.typed marker, and a
    development build (PYTHONPATH=build/pkg) through MYPYPATH."""
    import site  # pylint: disable=import-outside-toplevel
    env = dict(os.environ)
    root = package_root()
    if root not in site.getsitepackages() + [site.getusersitepackages()]:
        env['MYPYPATH'] = root
    env['PYTHONPATH'] = os.pathsep.join([root, env.get('PYTHONPATH', '')])
    return env


def run_mypy(*args: str, cwd: Path) -> subprocess.CompletedProcess:
    """`python -m <args>` (mypy or mypy.stubtest) in `cwd`; skips the test without mypy."""
    pytest.importorskip('mypy')
    return subprocess.run([sys.executable, '-m', *args], capture_output=True, text=True, timeout=600,
                          check=False, cwd=cwd, env=mypy_env())
