#!/usr/bin/env bash
# Window chrome: the menu model, command checking, invoke key and start-up
# scripts as unit tests, then the real lumora under Xvfb + openbox: drag and
# zoom from the header, the command channel's answers, menu keys, closing.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
build="${TIDRA_BUILD_DIR:-$root/build}"
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="$build"

"$build/tests/shell/chrome/tidra_chrome_unit_tests" --gtest_brief=1
if ! out="$(node --test "$root/tests/shell/chrome/page_scripts.test.mjs" 2>&1)"; then
  echo "$out"
  exit 1
fi
echo "page scripts: passed"
# A private session bus: the app is unique per session, and nothing else of
# the machine's desktop may take part.
cd "$root/tests/shell/xvfb"
dbus-run-session --config-file="$PWD/session-bus.conf" -- python3 test_chrome.py
