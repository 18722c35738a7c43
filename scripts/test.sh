#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual display.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/bootstrap.sh"
"$here/scripts/build.sh"
# The build folder may be named relative to where this script was started:
# made absolute before the tests run elsewhere, so the screenshot folder below
# names the same place to every test.
build="$(cd "${TAMRIL_BUILD_DIR:-$here/build}" && pwd)"
cd "$build"
export TAMRIL_SCREENSHOT_DIR="$build/screenshots"
exec xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j "${TAMRIL_JOBS:-$(nproc)}" "$@"
