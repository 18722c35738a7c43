#!/usr/bin/env bash
# Fits the analysis service's drum model on sound-font kits the fitter renders
# itself and writes the table the service compiles in
# (service/dsp/DrumModelTable.h). Needs the sound fonts the bootstrap installs.
# Extra arguments go to the fitter (e.g. --songs 6).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAMRIL_BUILD_DIR:-$here/build}"
cmake --build "$build" --target drum_model_fit -j "${TAMRIL_JOBS:-4}"
"$build/bench/drum_model_fit" "$here/service/dsp/DrumModelTable.h" "$@"
