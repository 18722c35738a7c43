#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual display.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/bootstrap.sh"
"$here/scripts/build.sh"
build="${TAMRIL_BUILD_DIR:-$here/build}"
cd "$build"
export TAMRIL_SCREENSHOT_DIR="$build/screenshots"
exec xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j "${TAMRIL_JOBS:-$(nproc)}" "$@"
