#!/usr/bin/env bash
# Times the task engine's operations and prints the heap cost of one history
# entry, at 1,000 and 10,000 tasks of 3 subtasks. Not part of the tests.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root/page"
npx vitest bench --run --config ../bench/engine/vitest.config.mjs --root ../bench/engine
npx vitest run --config ../bench/engine/vitest.config.mjs --root ../bench/engine
