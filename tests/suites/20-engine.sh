#!/usr/bin/env bash
# The task engine's unit tables (Vitest): records and JSON text, list
# builders, edit history, storage and the daily clear, keys and focus. Date
# rules run in a zone with daylight saving.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$root/page"
[ -d node_modules ] || npm ci --no-audit --no-fund
TZ=America/New_York npx vitest run engine
