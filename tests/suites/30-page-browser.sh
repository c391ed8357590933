#!/usr/bin/env bash
# Browser tests of the page: builds it for production into a temporary
# folder, then drives Debian's Chromium against it (tests/page/*.test.ts).
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
chromium="${TIDRA_CHROMIUM:-/usr/bin/chromium}"
[[ -x "$chromium" ]] || { echo "Chromium not found at $chromium (package chromium)" >&2; exit 1; }
[[ -d "$root/page/node_modules" ]] || (cd "$root/page" && npm ci --no-audit --no-fund)

dist="$(mktemp -d "${TMPDIR:-/tmp}/tidra-page-dist.XXXXXX")"
trap 'rm -rf "$dist"' EXIT
cd "$root/page"
npx vite build --outDir "$dist" --emptyOutDir --logLevel warn
TIDRA_PAGE_DIST="$dist" TIDRA_CHROMIUM="$chromium" \
  npx vitest run --config ../tests/page/vitest.config.mjs
