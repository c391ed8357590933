#!/usr/bin/env bash
# Builds the page-service fuzz target with clang + libFuzzer and runs it for a
# bounded time; any crash, sanitizer report or broken invariant fails the suite.
set -euo pipefail
: "${TIDRA_ROOT:?run through scripts/test.sh}" "${TIDRA_BUILD_DIR:?run through scripts/test.sh}"
out="$TIDRA_BUILD_DIR/fuzz"
bash "$TIDRA_ROOT/tests/fuzz/build.sh" "$out"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
seconds="${TIDRA_FUZZ_SECONDS:-25}"
echo "fuzzing resolve_asset / serve_app_request for ${seconds}s"
# New corpus entries go to a temporary directory; crash artifacts to $out.
timeout $((seconds + 60)) "$out/fuzz_serve" \
  -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$out/" -print_final_stats=1 \
  "$work/corpus" "$TIDRA_ROOT/tests/fuzz/corpus" 2>"$work/log" || {
    tail -40 "$work/log" >&2
    echo "fuzz target failed; crash inputs are in $out/" >&2
    exit 1
  }
grep -E '^(Done|stat::number_of_executed_units)' "$work/log" || true
