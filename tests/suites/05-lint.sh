#!/usr/bin/env bash
# Static checks: ESLint and Prettier over page/, tests/ and bench/, the
# TypeScript type check (the page, and the tests and benchmarks beside it),
# clang-format over the C++, and clang-tidy through the lint build (the CMake
# preset "lint", beside the build: only what changed since its last run is
# checked again).
# Starts early: one of the longest suites (scripts/run_suites.py).
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
build="${TIDRA_BUILD_DIR:-$root/build}"
mkdir -p "$build"
status=0
step() {
  echo "--- $1"
  shift
  "$@" || status=1
}

# The lint tools are a small npm project of their own at the top (see package.json).
node "$root/cmake/npm-ci-if-needed.mjs" "$root" "$build/tooling-npm-ci.stamp"
[[ -d "$root/page/node_modules" ]] || (cd "$root/page" && npm ci --no-audit --no-fund)

cd "$root"
step eslint npx eslint --max-warnings 0
step prettier npx prettier --check --log-level warn .
cd "$root/page"
step "tsc (page)" npx tsc --noEmit -p .
step "tsc (tests, bench)" npx tsc --noEmit -p tsconfig.tests.json
cd "$root"
mapfile -t cxx < <(git ls-files '*.cpp' '*.hpp')
step clang-format clang-format --dry-run --Werror "${cxx[@]}"
step clang-tidy python3 "$root/scripts/clang-tidy.py" "${TIDRA_LINT_BUILD_DIR:-$build-lint}"
exit "$status"
