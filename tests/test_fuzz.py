"""Hostile calls against every public class of the three modules (tests/helpers/fuzz_cases.py).

Each class runs in its own interpreter, so that a crash fails only its test and names the case
that caused it (the last "CASE" line the subprocess printed)."""
from __future__ import annotations

from pathlib import Path

import pytest

from helpers.fuzz_cases import public_classes
from helpers.interpreter import run_interpreter

SCRIPT = Path(__file__).parent / 'helpers' / 'fuzz_cases.py'


@pytest.mark.parametrize('name', public_classes())
def test_hostile_calls(name: str) -> None:
    result = run_interpreter(str(SCRIPT), name, timeout=900)
    lines = result.stdout.splitlines()
    failures = [line[5:] for line in lines if line.startswith('FAIL ')]
    cases = [line[5:] for line in lines if line.startswith('CASE ')]
    finished = bool(lines) and lines[-1].startswith('DONE ')
    assert finished, (f'the run ended (status {result.returncode}) during the case {cases[-1] if cases else "start-up"!r}:\n'
                      + result.stderr[-8000:])
    assert not failures, '\n'.join(failures[:50])
    assert result.returncode == 0, result.stderr[-8000:]
