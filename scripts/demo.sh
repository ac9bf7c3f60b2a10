#!/usr/bin/env bash
# Installs lumvane with what it needs (on a fresh Debian machine as root as well)
# and starts the demo application on http://127.0.0.1:8080
# (another port: LUMVANE_DEMO_PORT=8081 bash scripts/demo.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup-common.sh"

setup_python
log "installing pinned requirements"
pip_install -r requirements.txt -r requirements-build.txt
install_package

log "starting the demo on http://127.0.0.1:${LUMVANE_DEMO_PORT:-8080} (Ctrl+C stops it)"
exec "$PY" examples/demo.py
