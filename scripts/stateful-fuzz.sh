#!/usr/bin/env bash
# The long stateful fuzz (tests/stateful_fuzz.py) under AddressSanitizer and UndefinedBehaviorSanitizer:
#   bash scripts/stateful-fuzz.sh [-j JOBS] [-b] OPS SEED...
# runs OPS operations for each SEED, at most JOBS (default 3) runs at once, against the sanitizer
# build in build/asan-pkg (-b, or a missing build/asan-pkg: build it first with
# scripts/sanitize.sh). Extra fuzz options go in $FUZZ_ARGS (e.g. FUZZ_ARGS=--threads, or
# FUZZ_ARGS=--finalizers, which on Python before 3.12 meets the interpreter's own fault with
# context variables set while the garbage collector runs: see tests/stateful_fuzz.py).
# Each run writes build/stateful-fuzz/seed-N.out (its output) and seed-N.log (every operation,
# written before it runs: the last line names the one that was running at a crash); sanitizer
# reports go to build/stateful-fuzz/reports. Fails when a run fails or any report was written.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$PWD"

jobs=3
build=0
while getopts "j:b" opt; do
  case "$opt" in
    j) jobs="$OPTARG" ;;
    b) build=1 ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ]; then
  echo "usage: bash scripts/stateful-fuzz.sh [-j JOBS] [-b] OPS SEED..." >&2
  exit 2
fi
ops="$1"
shift

PY="${PYTHON:-python3}"
if [ -z "${PYTHON:-}" ] && [ -x .venv/bin/python ]; then PY="$root/.venv/bin/python"; fi
out="$root/build/stateful-fuzz"
mkdir -p "$out"
if [ "$build" = 1 ] || [ ! -d build/asan-pkg/lumvane ]; then
  # the sanitizer build alone (the test run that follows it selects nothing)
  PYTHON="$PY" bash scripts/sanitize.sh -k nothing_at_all_selected >"$out/build.log" 2>&1 || true
  if ! grep -q '==> sanitizer build took' "$out/build.log"; then
    cat "$out/build.log" >&2
    echo "the sanitizer build failed" >&2
    exit 1
  fi
fi

rm -rf "$out/reports"
mkdir -p "$out/reports"
for seed in "$@"; do rm -f "$out/seed-$seed.out" "$out/seed-$seed.log"; done
# as scripts/sanitize.sh: the sanitizer runtime first, the C++ runtime right behind it, every
# Python object on the sanitizer's allocator, no leak check; and freed memory overwritten, so that
# the interpreter's own code (not instrumented) faults at once when it reads an object freed too
# early, instead of reading what the object held
export LD_PRELOAD="$(c++ -print-file-name=libasan.so) $(c++ -print-file-name=libstdc++.so)${LD_PRELOAD:+ $LD_PRELOAD}"
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:max_free_fill_size=4096:free_fill_byte=85:log_path=$out/reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$out/reports/ubsan"
export PYTHONMALLOC=malloc
export PYTHONPATH="$root/build/asan-pkg"

start=$(date +%s)
run() {
  local seed="$1" begin status
  begin=$(date +%s)
  status=0
  "$PY" tests/stateful_fuzz.py --seed "$seed" --ops "$ops" --log "$out/seed-$seed.log" ${FUZZ_ARGS:-} \
    >"$out/seed-$seed.out" 2>&1 || status=$?
  echo "seed $seed: status $status, $(( $(date +%s) - begin )) s, last: $(tail -n 1 "$out/seed-$seed.log")"
  return "$status"
}
export -f run
export PY ops out
status=0
printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'run {}' || status=$?
unset LD_PRELOAD ASAN_OPTIONS UBSAN_OPTIONS PYTHONMALLOC

if compgen -G "$out/reports/*" >/dev/null; then
  echo "sanitizer reports:" >&2
  for f in "$out/reports"/*; do echo "--- $f" >&2; head -c 20000 "$f" >&2; done
  status=1
fi
echo "==> $# runs of $ops operations took $(( $(date +%s) - start )) s (outputs in $out)"
exit "$status"
