#!/usr/bin/env bash
# The page's motion and drag-to-reorder: preset, drag-rule, card-window and header unit tables
# (Vitest), then browser tests on the production build in Chromium with the
# page clock stepped frame by frame.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
cd "$root/page"
[ -d node_modules ] || npm ci --no-audit --no-fund
npx vitest run view/motion view/drag view/list view/Header
npx vitest run --config ../tests/page-motion/vitest.config.mjs
