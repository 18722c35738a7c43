#!/usr/bin/env bash
# CPU cost of a main window left alone, per application state, under a
# virtual display whose pointer rests outside the window.
#   bench/idle_cpu.sh [build-dir] [seconds per state] [states...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${TAMRIL_BUILD_DIR:-$here/build}}"
seconds="${2:-10}"
shift $(( $# > 2 ? 2 : $# ))
program="$build/bench/tamril_idle_cpu"
[ -x "$program" ] || { echo "missing $program (build the project first)" >&2; exit 1; }
xvfb-run -a -s "-screen 0 3000x2000x24" "$program" "$seconds" "$@" 2>/dev/null
