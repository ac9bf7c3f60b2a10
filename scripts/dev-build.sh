#!/usr/bin/env bash
# Developer build: compiles the extension modules incrementally into build/dev and lays out an
# importable package in the given directory (default: build/pkg), for
#   PYTHONPATH=build/pkg pytest tests/...
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/pkg}"
cmake -S . -B build/dev -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/dev
mkdir -p "$out/lumvane"
cp lumvane/*.py lumvane/*.pyi lumvane/py.typed "$out/lumvane/"
cp build/dev/Lumvane*.so "$out/lumvane/"
echo "built into $out"
