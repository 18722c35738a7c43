#!/usr/bin/env bash
# Configures and builds TAMRIL, its analysis service, tests and benchmarks in build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAMRIL_BUILD_DIR:-$here/build}"
jobs="${TAMRIL_JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${TAMRIL_BUILD_TYPE:-Release}" "$@"
cmake --build "$build" -j "$jobs"
