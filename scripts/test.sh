#!/usr/bin/env bash
# Sets everything up, then runs every test suite in tests/suites/ and prints
# one summary. Each suite is a script that exits 0 when it passes. The build
# treats compiler warnings as errors here (TIDRA_WERROR=OFF to relax).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
TIDRA_WERROR="${TIDRA_WERROR:-ON}" "$root/scripts/setup.sh" || { echo "setup failed" >&2; exit 1; }
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
passed=0 failed=0 failed_names=()

# The lint suite (clang-tidy above all) takes longest and needs no display,
# server or browser, so it runs beside the others, which spend much of their
# time waiting on a window, a page or a server. It keeps the usual priority:
# on a machine loaded by others a lowered one would starve it. Its output is
# shown whole when it ends.
beside=05-lint
beside_log="$(mktemp)" beside_status="$(mktemp)"
trap 'rm -f "$beside_log" "$beside_status"' EXIT
(
  start=$(date +%s)
  bash "$root/tests/suites/$beside.sh" >"$beside_log" 2>&1
  echo "$? $(($(date +%s) - start))" >"$beside_status"
) &
beside_pid=$!
echo "=== suite: $beside (beside the others; its output follows when it ends)"

record() { # record <name> <status> <seconds>
  if (($2 == 0)); then
    passed=$((passed + 1)); echo "=== $1: passed ($3 s)"
  else
    failed=$((failed + 1)); failed_names+=("$1"); echo "=== $1: FAILED ($3 s)"
  fi
}

for suite in "$root"/tests/suites/*.sh; do
  name="$(basename "$suite" .sh)"
  [[ "$name" == "$beside" ]] && continue
  echo "=== suite: $name"
  start=$(date +%s)
  bash "$suite"
  record "$name" $? $(($(date +%s) - start))
done

wait "$beside_pid"
echo "=== suite: $beside"
cat "$beside_log"
read -r beside_result beside_seconds <"$beside_status" || beside_result=1 beside_seconds=0
record "$beside" "${beside_result:-1}" "${beside_seconds:-0}"
echo
((failed)) && echo "failed suites: ${failed_names[*]}"
echo "suites: $passed passed, $failed failed"
((failed == 0))
