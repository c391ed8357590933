#!/usr/bin/env bash
# The shell core's unit tests (GoogleTest through CTest, label "unit").
set -euo pipefail
: "${TIDRA_BUILD_DIR:?run through scripts/test.sh}"
ctest --test-dir "$TIDRA_BUILD_DIR" -L unit --output-on-failure -j2
