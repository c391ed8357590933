#!/usr/bin/env bash
# Sets everything up, then runs every test suite in tests/suites/ side by side
# and prints one summary (scripts/run_suites.py; TIDRA_TEST_JOBS sets how many
# run at once). Each suite is a script that exits 0 when it passes. The build
# treats compiler warnings as errors here (TIDRA_WERROR=OFF to relax).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
start=$(date +%s)
TIDRA_WERROR="${TIDRA_WERROR:-ON}" "$root/scripts/setup.sh" || { echo "setup failed" >&2; exit 1; }
echo "=== setup: done ($(($(date +%s) - start)) s)"
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
# The setup's build has just built the page the browser suites test, so they
# take it as it is rather than each asking the build to check it at once.
export TIDRA_PAGE_DIST="${TIDRA_PAGE_DIST:-$TIDRA_BUILD_DIR/page-dist}"
TIDRA_TEST_STARTED="$start" exec python3 "$root/scripts/run_suites.py" "$@"
