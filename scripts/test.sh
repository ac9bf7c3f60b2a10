#!/usr/bin/env bash
# Installs everything the test suite needs (on a fresh Debian machine as root as
# well), runs the whole suite, then the in-process tests against the lowest supported
# NiceGUI (requirements-floor.txt, in .venv-floor) and then the sanitizer run
# (scripts/sanitize.sh: the modules built with AddressSanitizer and UndefinedBehaviorSanitizer,
# the in-process tests and the fuzz test against them). Extra arguments go to pytest in all
# three runs, e.g.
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

log "running the sanitizer run"
PYTHON="$PY" bash scripts/sanitize.sh "$@"
