#!/usr/bin/env bash
# Installs everything the test suite needs (on a fresh Debian machine as root as
# well), runs the whole suite and then the sanitizer run (scripts/sanitize.sh: the
# modules built with AddressSanitizer and UndefinedBehaviorSanitizer, the in-process
# tests and the fuzz test against them). Extra arguments go to pytest in both runs, e.g.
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
log "running the test suite"
"$PYTEST" "$@"

log "running the sanitizer run"
PYTHON="$PY" bash scripts/sanitize.sh "$@"
