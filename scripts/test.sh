#!/usr/bin/env bash
# Sets everything up, then runs every test suite in tests/suites/ and prints
# one summary. Each suite is a script that exits 0 when it passes. The build
# treats compiler warnings as errors here (TIDRA_WERROR=OFF to relax).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
TIDRA_WERROR="${TIDRA_WERROR:-ON}" "$root/scripts/setup.sh" || { echo "setup failed" >&2; exit 1; }
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
passed=0 failed=0 failed_names=()
for suite in "$root"/tests/suites/*.sh; do
  name="$(basename "$suite" .sh)"
  echo "=== suite: $name"
  start=$(date +%s)
  if bash "$suite"; then
    passed=$((passed + 1)); echo "=== $name: passed ($(( $(date +%s) - start )) s)"
  else
    failed=$((failed + 1)); failed_names+=("$name"); echo "=== $name: FAILED ($(( $(date +%s) - start )) s)"
  fi
done
echo
((failed)) && echo "failed suites: ${failed_names[*]}"
echo "suites: $passed passed, $failed failed"
((failed == 0))
