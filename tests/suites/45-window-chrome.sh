#!/usr/bin/env bash
# Window chrome: the menu model, command checking, invoke key and start-up
# scripts as unit tests, then the real lumora under Xvfb + openbox: drag and
# zoom from the header, the command channel's answers, menu keys, Edit ->
# Undo and Redo from the menu, closing.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
build="${TIDRA_BUILD_DIR:-$root/build}"
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="$build"
# The fixtures the shell tests share (tests/shell/harness).
export PYTHONPATH="$root/tests/shell${PYTHONPATH:+:$PYTHONPATH}"

# The unit tests and the scripts' page-sandbox tests, through CTest (label "chrome").
ctest --test-dir "$build" -L chrome --output-on-failure -j2
# A private session bus: the app is unique per session, and nothing else of
# the machine's desktop may take part.
cd "$root/tests/shell/xvfb"
status=0
dbus-run-session --config-file="$PWD/session-bus.conf" -- python3 test_chrome.py || status=1
dbus-run-session --config-file="$PWD/session-bus.conf" -- python3 test_edit_menu.py || status=1
exit "$status"
