#!/usr/bin/env bash
# Fuzzes the parsers of outside input (the targets in fuzz/) with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Usage: scripts/fuzz.sh [TARGET[,TARGET...]|all] [SECONDS]
#   TARGET   a target of fuzz/CMakeLists.txt (id3_tags, results_archive, ...),
#            or several separated by commas; "all" or nothing runs every one
#   SECONDS  how long each target runs (default 600)
#
# Installs clang and libFuzzer when missing (safe to run again), builds the
# fuzzers with clang into build-fuzz/, then runs each target on its committed
# seed corpus (fuzz/corpus/<target>/, only read) and on a working corpus that
# keeps what the runs found (fuzz-work/corpus/<target>/, outside git). With
# "all", a few targets run at once (TAMRIL_FUZZ_PARALLEL, default 3).
#
# Inputs that crash, break a target's checks, leak, time out or take too
# much memory land in fuzz-work/findings/<target>/, each run's output in
# fuzz-work/logs/<target>.log. To see a finding again:
#   build-fuzz/fuzz/fuzz_<target> fuzz-work/findings/<target>/<file>
# Once mended, copy the input into fuzz/corpus/<target>/: the normal test
# run replays every committed input (CTest label "fuzz").
#
# Environment: TAMRIL_JOBS (build jobs), TAMRIL_FUZZ_BUILD_DIR,
# TAMRIL_FUZZ_WORK_DIR, TAMRIL_FUZZ_PARALLEL, TAMRIL_FUZZ_ARGS (more
# libFuzzer options, e.g. "-max_len=65536").
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
which_target="${1:-all}"
seconds="${2:-600}"
build="${TAMRIL_FUZZ_BUILD_DIR:-$here/build-fuzz}"
work="${TAMRIL_FUZZ_WORK_DIR:-$here/fuzz-work}"
jobs="${TAMRIL_JOBS:-$(nproc)}"
parallel="${TAMRIL_FUZZ_PARALLEL:-3}"
supp="$here/scripts/sanitizers"

"$here/scripts/bootstrap.sh"

# clang and its libFuzzer and sanitizer runtimes (Debian 12's clang is 14).
"$here/scripts/install-packages.sh" clang libfuzzer-14-dev libclang-rt-14-dev

targets=()
while IFS= read -r line; do targets+=("$line"); done < <(sed -n 's/^ *"\([a-z0-9_]*\)|.*/\1/p' "$here/fuzz/CMakeLists.txt")
if [ "$which_target" != "all" ]; then
  chosen=()
  IFS=',' read -r -a wanted <<< "$which_target"
  for w in "${wanted[@]}"; do
    found=0
    for t in "${targets[@]}"; do [ "$t" = "$w" ] && found=1; done
    if [ "$found" -eq 0 ]; then
      echo "fuzz.sh: no target \"$w\"; one of: all ${targets[*]}" >&2
      exit 2
    fi
    chosen+=("$w")
  done
  targets=("${chosen[@]}")
fi

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAMRIL_FUZZ=ON -DTAMRIL_BUILD_TESTS=OFF -DTAMRIL_BUILD_BENCH=OFF -DTAMRIL_WARNINGS_AS_ERRORS=OFF
cmake --build "$build" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

# Every check halts at its first report; leaks count as findings.
export ASAN_OPTIONS="detect_leaks=1:handle_abort=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"

run_target() {
  local name="$1"
  local corpus="$work/corpus/$name" findings="$work/findings/$name" tmp="$work/tmp/$name"
  local log="$work/logs/$name.log"
  mkdir -p "$corpus" "$findings" "$work/logs"
  rm -rf "$tmp" && mkdir -p "$tmp"
  local dict=()
  if [ -f "$here/fuzz/dict/$name.dict" ]; then dict=(-dict="$here/fuzz/dict/$name.dict"); fi
  # shellcheck disable=SC2086
  TMPDIR="$tmp" "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" ${TAMRIL_FUZZ_ARGS:-} \
    "$corpus" "$here/fuzz/corpus/$name" >"$log" 2>&1 || true
  rm -rf "$tmp"
}

summary() {
  local name="$1" log="$work/logs/$1.log"
  local execs cov ft crashes
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  cov="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  ft="$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
  crashes="$(find "$work/findings/$name" -type f | wc -l)"
  printf '%-18s execs %-10s cov %-6s ft %-7s findings %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$crashes"
}

running=0
for name in "${targets[@]}"; do
  echo "fuzz.sh: $name for ${seconds}s (log: $work/logs/$name.log)"
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

echo
for name in "${targets[@]}"; do summary "$name"; done
if find "$work/findings" -type f 2>/dev/null | grep -q .; then
  echo "fuzz.sh: findings are in $work/findings/"
fi
