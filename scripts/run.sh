#!/usr/bin/env bash
# Installs what is missing, builds, starts the local analysis service and runs TAMRIL.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/bootstrap.sh"
"$here/scripts/build.sh"
build="${TAMRIL_BUILD_DIR:-$here/build}"

service="$build/service/tamril-analysis-service"
if [ -x "$service" ] && [ -z "${TAMRIL_SERVER_URL:-}" ]; then
  "$service" --port 47710 &
  service_pid=$!
  trap 'kill "$service_pid" 2>/dev/null || true' EXIT
fi

"$build/src/TAMRIL" "$@"
