"""Running Python in a fresh interpreter: the one way the tests start one (a module's start-up and
import failures, the hostile-call script, the type checkers, the application servers).

The child is ``sys.executable`` with this process's environment, in which every ``PYTHONPATH``
entry is made absolute: the child works in another folder, where a relative entry (such as the
developer build's ``PYTHONPATH=build/pkg``) would name nothing, and it would import whatever
lumvane is installed instead of the one under test. It works in a new empty folder unless told
otherwise: ``python -c`` puts its working folder first on ``sys.path``, and the repository root
holds the package's sources without the built modules.
"""
from __future__ import annotations

import json
import os
import subprocess
import sys
import tempfile
import textwrap
from collections.abc import Iterable, Mapping
from pathlib import Path
from typing import Any


def child_env(extra: Mapping[str, str] | None = None, *, drop: Iterable[str] = ()) -> dict[str, str]:
    """This process's environment without the names in ``drop``, with ``extra`` on top and every
    ``PYTHONPATH`` entry absolute (empty entries left out)."""
    dropped = set(drop)
    env = {key: value for key, value in os.environ.items() if key not in dropped}
    env.update(extra or {})
    if env.get('PYTHONPATH'):
        env['PYTHONPATH'] = os.pathsep.join(
            str(Path(entry).resolve()) for entry in env['PYTHONPATH'].split(os.pathsep) if entry)
    return env


def run_interpreter(*args: str, cwd: str | os.PathLike | None = None, env: Mapping[str, str] | None = None,
                    timeout: float = 120.0) -> subprocess.CompletedProcess:
    """``python *args`` in a fresh interpreter (``env``: variables added to ``child_env()``), in
    ``cwd`` or a new empty folder; returns the finished process with its output as text."""
    with tempfile.TemporaryDirectory(prefix='lumvane-python-') as empty:
        return subprocess.run([sys.executable, *args], capture_output=True, text=True, timeout=timeout,
                              check=False, cwd=empty if cwd is None else cwd, env=child_env(env))


def run_python(code: str, **kwargs: Any) -> str:
    """Runs ``code`` (dedented) in a fresh interpreter (keywords as for ``run_interpreter``); the
    run must end with status 0 (its error output is shown otherwise). Returns what it printed."""
    result = run_interpreter('-c', textwrap.dedent(code), **kwargs)
    assert result.returncode == 0, f'status {result.returncode}:\n{result.stderr}'
    return result.stdout


def run_python_json(code: str, **kwargs: Any) -> Any:
    """Like ``run_python``, for code whose last printed line is one JSON value; returns that value."""
    lines = run_python(code, **kwargs).strip().splitlines()
    assert lines, 'the code printed nothing'
    return json.loads(lines[-1])
