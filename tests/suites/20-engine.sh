#!/usr/bin/env bash
# The page's unit tests (Vitest): every *.test.ts below page/, such as the
# task engine's tables (records and JSON text, list builders, edit history,
# storage and the daily clear, keys and focus) and the view's pure rules
# (motion presets, drag rules, the card window, the header). Date rules run
# in a zone with daylight saving.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$root/page"
[ -d node_modules ] || npm ci --no-audit --no-fund
TZ=America/New_York npx vitest run
