#!/usr/bin/env bash
# Installs everything the test suite needs (on a fresh Debian machine as root as
# well), runs the whole suite, then the in-process tests against the lowest supported
# NiceGUI (requirements-floor.txt, in .venv-floor), then on the newest CPython the machine
# has beside the main one (in .venv-newest), and then the sanitizer run
# (scripts/sanitize.sh: the modules built with AddressSanitizer and UndefinedBehaviorSanitizer,
# the in-process tests and the fuzz test against them). Extra arguments go to pytest in all
# four runs, e.g.
#   bash scripts/test.sh -k label -x
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup-common.sh"

# Browser tests drive Debian's Chromium through Playwright (no browser download).
if [ ! -x /usr/bin/chromium ]; then
  apt_install chromium
fi

setup_python
log "installing pinned test requirements"
pip_install -r requirements-test.txt
install_package

# Plain `pytest` (not `python -m pytest`): the repository root stays off sys.path,
# so the tests import the installed package with its built modules.
PYTEST="$(dirname "$("$PY" -c 'import sys; print(sys.executable)')")/pytest"
[ -x "$PYTEST" ] || PYTEST=pytest
# Each run is spread over the cores by pytest-xdist, with at most 8 workers; tests marked with
# the same xdist_group share one worker.
PARALLEL=(-n auto --maxprocesses 8 --dist loadgroup)
log "running the test suite"
"$PYTEST" "${PARALLEL[@]}" "$@"

# The in-process tests once more against the lowest NiceGUI that pyproject.toml accepts
# (requirements-floor.txt), in a second virtual environment, .venv-floor. A .pth file puts the main
# environment's packages behind its own, so it shares the test tools and the installed package
# (its modules built once, for the same interpreter) and only NiceGUI differs. It has no pytest
# script of its own: `python -m pytest` puts the repository root on sys.path, and tests/conftest.py
# takes it off again before the tests import the package.
FLOOR="$REPO_ROOT/.venv-floor"
version='import sys; print(sys.version_info[:2])'
if [ ! -x "$FLOOR/bin/python" ] || [ "$("$FLOOR/bin/python" -c "$version")" != "$("$PY" -c "$version")" ]; then
  log "creating virtual environment .venv-floor"
  "$PY" -m venv --clear "$FLOOR"
fi
"$PY" -c 'import sysconfig; print(sysconfig.get_path("purelib")); print(sysconfig.get_path("platlib"))' \
  > "$("$FLOOR/bin/python" -c 'import sysconfig; print(sysconfig.get_path("purelib"))')/main-environment.pth"
log "installing the floor requirements into .venv-floor"
"$FLOOR/bin/python" -m pip install -q -r requirements-floor.txt
log "running the in-process tests against NiceGUI $("$FLOOR/bin/python" -c 'import importlib.metadata as m; print(m.version("nicegui"))')"
"$FLOOR/bin/python" -m pytest "${PARALLEL[@]}" -p no:cacheprovider -m "not browser" "$@"

# The in-process tests once more on the newest CPython the machine has beside the main one, so that
# a difference of the interpreter (its event loop's scheduling, say) fails the run too: the newest
# python3.X on PATH or among pyenv's installed versions whose minor version is above the main
# interpreter's, in a virtual environment of its own, .venv-newest, with the test requirements and
# the package built for it from this checkout (into its own build/<wheel tag>). Skipped when the
# machine has no newer one.
newest="$("$PY" - <<'PYEOF'
import glob, os, shutil, subprocess, sys
found = set()
for n in range(sys.version_info[1] + 1, 40):
    path = shutil.which(f'python3.{n}')
    if path:
        found.add(path)
root = os.environ.get('PYENV_ROOT') or os.path.expanduser('~/.pyenv')
found.update(glob.glob(os.path.join(root, 'versions', '*', 'bin', 'python3')))
probe = ('import sys, sysconfig, os; ok = sys.implementation.name == "cpython" and '
         'os.path.exists(os.path.join(sysconfig.get_path("include"), "Python.h")); '
         'print(*sys.version_info[:3], int(ok), sys.executable)')
best = None
for path in sorted(found):
    try:
        out = subprocess.run([path, '-c', probe], capture_output=True, text=True, timeout=30).stdout.split(maxsplit=4)
    except (OSError, subprocess.SubprocessError):
        continue
    if len(out) != 5 or out[3] != '1':
        continue
    version = tuple(map(int, out[:3]))
    if version[:2] > sys.version_info[:2] and (best is None or version > best[0]):
        best = (version, out[4].strip())
print(best[1] if best else '')
PYEOF
)"
if [ -n "$newest" ]; then
  NEWEST="$REPO_ROOT/.venv-newest"
  if [ ! -x "$NEWEST/bin/python" ] || [ "$("$NEWEST/bin/python" -c "$version")" != "$("$newest" -c "$version")" ]; then
    log "creating virtual environment .venv-newest with $newest"
    "$newest" -m venv --clear "$NEWEST"
  fi
  log "installing the test requirements and building lumvane in .venv-newest"
  "$NEWEST/bin/python" -m pip install -q -r requirements-test.txt
  "$NEWEST/bin/python" -m pip install -q --no-build-isolation .
  log "running the in-process tests on Python $("$NEWEST/bin/python" -c 'import sys; print(sys.version.split()[0])')"
  "$NEWEST/bin/python" -m pytest "${PARALLEL[@]}" -p no:cacheprovider -m "not browser" "$@"
else
  log "no CPython newer than the main interpreter on this machine: the run on the newest is skipped"
fi

log "running the sanitizer run"
PYTHON="$PY" bash scripts/sanitize.sh "$@"
