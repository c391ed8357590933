#!/usr/bin/env bash
# Builds the fuzz targets with clang + libFuzzer and runs each for a bounded
# time; any crash, sanitizer report or broken invariant fails the suite.
#   fuzz_serve  resolve_asset / serve_app_request
#   fuzz_sync   iCalendar reading and patching, WebDAV answers, the sync state
set -euo pipefail
: "${TIDRA_ROOT:?run through scripts/test.sh}" "${TIDRA_BUILD_DIR:?run through scripts/test.sh}"
out="$TIDRA_BUILD_DIR/fuzz"
bash "$TIDRA_ROOT/tests/fuzz/build.sh" "$out"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
seconds="${TIDRA_FUZZ_SECONDS:-25}"

# run_target <binary> <seed corpus> <max input length>
run_target() {
  local name="$1" seeds="$2" max_len="$3"
  mkdir -p "$work/$name"
  echo "fuzzing $name for ${seconds}s"
  # New corpus entries go to a temporary directory; crash artifacts to $out.
  timeout $((seconds + 60)) "$out/$name" \
    -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$out/$name-" -print_final_stats=1 \
    "$work/$name" "$seeds" 2>"$work/$name.log" || {
      tail -40 "$work/$name.log" >&2
      echo "fuzz target $name failed; crash inputs are in $out/" >&2
      exit 1
    }
  grep -E '^(Done|stat::number_of_executed_units)' "$work/$name.log" || true
}

run_target fuzz_serve "$TIDRA_ROOT/tests/fuzz/corpus" 4096
run_target fuzz_sync "$TIDRA_ROOT/tests/fuzz/corpus-sync" 8192
