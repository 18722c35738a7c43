#!/usr/bin/env bash
# Builds TAMRIL with the sanitizers and runs the tests under them, each in a
# build folder of its own:
#
#   asan  AddressSanitizer (with its leak check) and UndefinedBehaviorSanitizer:
#         everything is built and the whole suite runs under Xvfb (build-asan/).
#   tsan  ThreadSanitizer: the processor, worker, analysis-job and service
#         tests (build-tsan/).
#
# Usage: scripts/sanitize.sh [asan|tsan|all] [more ctest arguments]
#
# Any finding fails the test that made it: AddressSanitizer and
# UndefinedBehaviorSanitizer stop the process at the first report, the leak
# check and ThreadSanitizer make it exit non-zero. The local analysis service
# the tests start inherits the same options and writes its reports into the
# test's output; the tests end it with SIGTERM so its own leak check runs.
# Sanitized code runs several times slower, so the tests' fixed waits and
# CTest's time-outs are stretched (TAMRIL_TEST_TIME_SCALE). Findings inside
# JUCE or the system libraries that cannot be mended from our side are
# suppressed in scripts/sanitizers/, each with its reason.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
which="${1:-all}"
if [ $# -gt 0 ]; then shift; fi
jobs="${TAMRIL_JOBS:-$(nproc)}"
supp="$here/scripts/sanitizers"

"$here/scripts/bootstrap.sh"

run_tests() {
  # The build folder may be named relative to where this script was started.
  local build; build="$(cd "$1" && pwd)"; shift
  mkdir -p "$build/screenshots"
  ( cd "$build" && TAMRIL_SCREENSHOT_DIR="$build/screenshots" \
      xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j "$jobs" "$@" )
}

asan() {
  local build="${TAMRIL_ASAN_BUILD_DIR:-$here/build-asan}"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAMRIL_SANITIZE=address,undefined -DTAMRIL_TEST_TIME_SCALE=4
  cmake --build "$build" -j "$jobs"
  ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1" \
  LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp" \
    run_tests "$build" "$@"
}

tsan() {
  local build="${TAMRIL_TSAN_BUILD_DIR:-$here/build-tsan}"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAMRIL_SANITIZE=thread -DTAMRIL_BUILD_BENCH=OFF -DTAMRIL_TEST_TIME_SCALE=8
  cmake --build "$build" -j "$jobs" --target app_tests platform_tests cloud_tests service_tests
  # The processor (its audio thread and hand-overs), the worker pool, the
  # analysis job and status polls, and the service with its clients.
  local suites='^(Processor[A-Za-z]*|Workers|AnalysisJob[A-Za-z]*|StatusPoll[A-Za-z]*|CloudEndToEnd|Service[A-Za-z]*)\.'
  TSAN_OPTIONS="suppressions=$supp/tsan.supp:second_deadlock_stack=1:history_size=4" \
    run_tests "$build" -R "$suites" "$@"
}

case "$which" in
  asan) asan "$@" ;;
  tsan) tsan "$@" ;;
  all)  asan "$@"; tsan "$@" ;;
  *) echo "usage: $0 [asan|tsan|all] [ctest arguments]" >&2; exit 2 ;;
esac
