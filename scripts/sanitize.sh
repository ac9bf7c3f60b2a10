#!/usr/bin/env bash
# Sanitizer run: builds the extension modules with AddressSanitizer and UndefinedBehaviorSanitizer
# into build/asan (an importable package in build/asan-pkg; the installed package and build/dev
# are left alone) and runs the in-process tests and the fuzz test against them. Any sanitizer
# report fails the run. Extra arguments go to pytest, e.g.
#   bash scripts/sanitize.sh -k fuzz
# Needs g++ (its libasan), cmake, ninja, pybind11 and the test requirements; scripts/test.sh
# installs them and then calls this script. $PYTHON picks the interpreter (as in test.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$PWD"

PY="${PYTHON:-python3}"
if [ -z "${PYTHON:-}" ] && [ -x .venv/bin/python ]; then PY="$root/.venv/bin/python"; fi
# cmake, ninja and pytest installed by pip live beside the interpreter
bindir="$(dirname "$("$PY" -c 'import sys; print(sys.executable)')")"
export PATH="$bindir:$PATH"
PYTEST="$bindir/pytest"
[ -x "$PYTEST" ] || PYTEST=pytest

start=$(date +%s)
echo "==> sanitizer build (build/asan)"
flags="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPython_EXECUTABLE="$("$PY" -c 'import sys; print(sys.executable)')" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build/asan
rm -rf build/asan-pkg
mkdir -p build/asan-pkg/lumvane
cp lumvane/*.py lumvane/*.pyi lumvane/py.typed build/asan-pkg/lumvane/
cp build/asan/Lumvane*.so build/asan-pkg/lumvane/
echo "==> sanitizer build took $(( $(date +%s) - start )) s"

# The interpreter itself is not instrumented, so the sanitizer runtime has to be loaded first,
# with the C++ runtime right behind it (its exception interceptor needs the real __cxa_throw).
# PYTHONMALLOC=malloc hands every Python object to the sanitizer's allocator, so that a freed
# object used again is reported too. Leak checking stays off: the interpreter does not free
# everything at exit, which is not a fault of these modules. Reports are written to files as
# well, so one in any subprocess fails the run even where its exit status is not looked at.
reports="$root/build/asan-reports"
rm -rf "$reports"
mkdir -p "$reports"
export LD_PRELOAD="$(c++ -print-file-name=libasan.so) $(c++ -print-file-name=libstdc++.so)${LD_PRELOAD:+ $LD_PRELOAD}"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export PYTHONMALLOC=malloc
export PYTHONPATH="$root/build/asan-pkg${PYTHONPATH:+:$PYTHONPATH}"

echo "==> in-process tests and the fuzz test under the sanitizers"
# The type checkers' tests (mypy over the stubs) are left out: they check text, and mypy running on
# the instrumented allocator takes minutes.
status=0
# spread over the cores like scripts/test.sh's runs (each worker is an interpreter of its own
# with the sanitizer runtime preloaded)
"$PYTEST" -n auto --maxprocesses 8 --dist loadgroup -q -p no:cacheprovider -m "not browser and not typecheck" "$@" || status=$?
unset LD_PRELOAD ASAN_OPTIONS UBSAN_OPTIONS PYTHONMALLOC

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizer reports:" >&2
  for f in "$reports"/*; do echo "--- $f" >&2; head -c 20000 "$f" >&2; done
  status=1
fi
echo "==> sanitizer run took $(( $(date +%s) - start )) s"
exit "$status"
