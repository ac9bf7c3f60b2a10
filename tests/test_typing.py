"""The shipped stubs in use: mypy accepts every documented use (tests/typing/ok_*.py, handlers in
every form the library calls them included) and flags every mistake in tests/typing/bad_*.py,
exactly on the lines marked `# E`. pyright, when it is on the PATH, must agree."""
from __future__ import annotations

import re
import shutil
import subprocess
from pathlib import Path

import pytest
from helpers.typecheck import mypy_env, package_root, run_mypy

pytestmark = pytest.mark.typecheck

FILES = Path(__file__).parent / 'typing'
OK = sorted(FILES.glob('ok_*.py'))
BAD = sorted(FILES.glob('bad_*.py'))
# checks the bodies of unannotated functions too, as a form's onCreate usually is
MYPY = ('mypy', '--check-untyped-defs', '--no-incremental', '--cache-dir', '/dev/null')


def marked_lines(path: Path) -> set[int]:
    return {n for n, line in enumerate(path.read_text().splitlines(), 1) if line.rstrip().endswith('# E')}


def error_lines(output: str, path: Path) -> set[int]:
    return {int(m.group(1)) for m in re.finditer(rf'^{re.escape(path.name)}:(\d+):(?:\d+:)? error:', output,
                                                   flags=re.MULTILINE)}


def test_documented_uses_check_clean():
    result = run_mypy(*MYPY, *[p.name for p in OK], cwd=FILES)
    assert result.returncode == 0, result.stdout + result.stderr


@pytest.mark.parametrize('path', BAD, ids=[p.stem for p in BAD])
def test_each_mistake_is_flagged(path):
    result = run_mypy(*MYPY, path.name, cwd=FILES)
    assert marked_lines(path)
    assert error_lines(result.stdout, path) == marked_lines(path), result.stdout + result.stderr


@pytest.mark.skipif(shutil.which('pyright') is None, reason='pyright is not on the PATH')
def test_pyright_agrees(tmp_path):
    config = tmp_path / 'pyrightconfig.json'
    config.write_text('{"extraPaths": ["%s"], "typeCheckingMode": "standard"}' % package_root())
    run = [shutil.which('pyright'), '-p', str(config)]
    ok = subprocess.run([*run, *map(str, OK)], capture_output=True, text=True, timeout=600, check=False,
                        env=mypy_env())
    assert ok.returncode == 0, ok.stdout + ok.stderr
    for path in BAD:
        bad = subprocess.run([*run, str(path)], capture_output=True, text=True, timeout=600, check=False,
                             env=mypy_env())
        found = {int(m.group(1)) for m in re.finditer(rf'{re.escape(path.name)}:(\d+):\d+ - error', bad.stdout)}
        assert found == marked_lines(path), bad.stdout
