#!/usr/bin/env bash
# The page's motion and drag-to-reorder: browser tests on the page the shell
# embeds (the build's page-dist) in Chromium with the page clock stepped frame
# by frame (the preset and drag-rule unit tables run with the page's unit
# tests, 20-engine).
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
export TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
cd "$root/page"
[ -d node_modules ] || npm ci --no-audit --no-fund
npx vitest run --config ../tests/page-motion/vitest.config.mjs
