#!/usr/bin/env bash
# Time from process start to the editor's first paint, under a virtual
# display: runs the start-up benchmark program N times (default 10) and
# prints each run and the medians.
#   bench/start_to_first_paint.sh [build-dir] [runs]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${TAMRIL_BUILD_DIR:-$here/build}}"
runs="${2:-10}"
program="$build/bench/tamril_start_to_first_paint"
[ -x "$program" ] || { echo "missing $program (build the project first)" >&2; exit 1; }

inner="$(mktemp)"
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<INNER
#!/usr/bin/env bash
set -euo pipefail
for i in \$(seq 1 $runs); do
  home="\$(mktemp -d)"
  HOME="\$home" TAMRIL_BENCH_LAUNCH_NS="\$(date +%s%N)" "$program" 2>/dev/null | grep -E '_ms ' || true
  rm -rf "\$home"
done
INNER
chmod +x "$inner"

results="$(xvfb-run -a -s "-screen 0 1920x1200x24" "$inner")"
echo "$results"
for key in $(echo "$results" | awk '{ print $1 }' | sort -u); do
  echo "$results" | awk -v k="$key" '$1 == k { print $2 }' | sort -n | awk -v k="$key" '
    { s[NR] = $1 }
    END { m = (NR % 2) ? s[(NR + 1) / 2] : (s[NR / 2] + s[NR / 2 + 1]) / 2; printf "median %s %.1f (%d runs)\n", k, m, NR }'
done
