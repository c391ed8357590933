#!/usr/bin/env bash
# Browser tests of the page: drives Debian's Chromium against the page the
# shell embeds, the build's page-dist (tests/page/*.test.ts).
# Starts early: one of the longest suites (scripts/run_suites.py).
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
export TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
chromium="${TIDRA_CHROMIUM:-/usr/bin/chromium}"
[[ -x "$chromium" ]] || { echo "Chromium not found at $chromium (package chromium)" >&2; exit 1; }
[[ -d "$root/page/node_modules" ]] || (cd "$root/page" && npm ci --no-audit --no-fund)

cd "$root/page"
TIDRA_CHROMIUM="$chromium" npx vitest run --config ../tests/page/vitest.config.mjs
