"""A short run of the stateful fuzz (tests/stateful_fuzz.py): one live page of the three modules
under a few thousand random operations, in an interpreter of its own, so that a crash fails only
this test and the operation log names the operation that was running. The long runs are made with
scripts/stateful-fuzz.sh."""
from __future__ import annotations

import json
import os
from pathlib import Path

from helpers.interpreter import run_interpreter

SCRIPT = Path(__file__).parent / 'stateful_fuzz.py'


def test_a_seeded_run_of_every_kind_of_operation_ends_without_a_fault(tmp_path: Path) -> None:
    log = tmp_path / 'operations.log'
    env = {}
    if os.environ.get('ASAN_OPTIONS'):
        # under the sanitizers: freed memory is overwritten, so that the interpreter's own code
        # (not instrumented) faults at once when it reads an object freed too early
        env['ASAN_OPTIONS'] = os.environ['ASAN_OPTIONS'] + ':max_free_fill_size=4096:free_fill_byte=85'
    result = run_interpreter(str(SCRIPT), '--seed', '20240', '--ops', '4000', '--page-every', '1500',
                             '--log', str(log), env=env, timeout=900)
    lines = result.stdout.splitlines()
    operations = log.read_text(encoding='utf-8').splitlines() if log.exists() else []
    finished = bool(lines) and lines[-1].startswith('DONE ')
    assert finished, (f'the run ended (status {result.returncode}) during the operation '
                      f'{operations[-1] if operations else "before the first"!r}:\n' + result.stderr[-8000:])
    failures = [line for line in lines if line.startswith('FAIL ')]
    assert not failures, '\n'.join(failures[:20])
    assert result.returncode == 0, result.stderr[-8000:]

    coverage = json.loads(next(line for line in lines if line.startswith('COVERAGE '))[len('COVERAGE '):])
    # every kind of operation ran, and rows were built inside the framework's binding update, both
    # by the refresh loop's polling and inside a bindable property's propagation
    never = [kind for kind, count in coverage['kinds'].items() if count == 0]
    assert not never, never
    assert coverage['bound_rows'].get('refresh', 0) > 0, coverage['bound_rows']
    assert coverage['bound_rows'].get('propagation', 0) > 0, coverage['bound_rows']
    # nothing the library or the framework runs from the garbage collector sets a context variable
    # (on Python before 3.12 such a set can free the mapping a set interrupted by the collector
    # still reads)
    assert coverage['sets_in_collection'] == {}, coverage['sets_in_collection']
