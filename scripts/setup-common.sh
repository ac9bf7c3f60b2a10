# Shared set-up steps of scripts/demo.sh and scripts/test.sh (sourced, not run).
# Works on a fresh Debian machine as root; on a prepared machine every step that
# is already done is skipped quickly.

export DEBIAN_FRONTEND=noninteractive
export PIP_DISABLE_PIP_VERSION_CHECK=1
export PIP_ROOT_USER_ACTION=ignore
export PYTHONUNBUFFERED=1

REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$REPO_ROOT"

_apt_updated=0

log() { printf '==> %s\n' "$*"; }

# apt_install PKG...: installs Debian packages (runs `apt-get update` once).
apt_install() {
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo -E); else
      echo "error: need root (or sudo) to install: $*" >&2; return 1
    fi
  fi
  if [ "$_apt_updated" -eq 0 ]; then
    log "apt-get update"
    "${sudo[@]}" apt-get update -qq
    _apt_updated=1
  fi
  log "apt-get install $*"
  "${sudo[@]}" apt-get install -y -q -o Dpkg::Use-Pty=0 "$@" >/dev/null
}

# Picks the Python interpreter ($PYTHON, default python3) and makes sure it can
# build the extension modules: pip, headers and a C++ compiler. An interpreter
# that is "externally managed" (Debian's own python3) gets a virtual environment
# in .venv instead. Sets PY (the interpreter to use).
setup_python() {
  PY="${PYTHON:-python3}"
  if ! command -v "$PY" >/dev/null 2>&1; then
    apt_install python3
  fi
  if [ -z "${PYTHON:-}" ] && [ -x "$REPO_ROOT/.venv/bin/python" ]; then
    PY="$REPO_ROOT/.venv/bin/python"
  elif "$PY" -c 'import sys, sysconfig, pathlib; sys.exit(not (pathlib.Path(sysconfig.get_path("stdlib")) / "EXTERNALLY-MANAGED").exists())'; then
    "$PY" -m venv --help >/dev/null 2>&1 && "$PY" -c 'import ensurepip' 2>/dev/null \
      || apt_install python3-venv python3-pip
    log "creating virtual environment .venv"
    "$PY" -m venv "$REPO_ROOT/.venv"
    PY="$REPO_ROOT/.venv/bin/python"
  fi
  if ! "$PY" -m pip --version >/dev/null 2>&1; then
    apt_install python3-pip
  fi
  if ! "$PY" -c 'import sys, sysconfig, pathlib; sys.exit(not (pathlib.Path(sysconfig.get_path("include")) / "Python.h").exists())'; then
    apt_install python3-dev
  fi
  if ! command -v c++ >/dev/null 2>&1; then
    apt_install g++
  fi
  log "using $("$PY" -c 'import sys; print(sys.executable, sys.version.split()[0])')"
}

# pip_install ARGS...: pip of the chosen interpreter, quietly.
pip_install() {
  "$PY" -m pip install -q "$@"
}

# Builds the C++ extension modules and installs the package (incremental: CMake
# keeps its state in build/).
install_package() {
  log "building and installing lumvane"
  pip_install --no-build-isolation .
}
