#!/usr/bin/env bash
# The real lumora executable under Xvfb + openbox: the window, its size and
# limits, closing, the fatal start-up path, the command line, local storage
# across restarts and however the app ends, daily backups, the navigation
# lock with drops, and what assistive technology reads over AT-SPI. Needs a
# finished build (scripts/setup.sh).
# Starts early: one of the longest suites (scripts/run_suites.py).
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
# The fixtures the shell tests share (tests/shell/harness).
export PYTHONPATH="$root/tests/shell${PYTHONPATH:+:$PYTHONPATH}"
cd "$root/tests/shell/xvfb"
# A private session bus: the app is unique per session, and nothing else of
# the machine's desktop may take part.
status=0
dbus-run-session --config-file="$PWD/session-bus.conf" -- \
  python3 -m unittest -v test_window test_lifecycle test_storage test_durability test_backups test_navigation 2>&1 || status=1
# pyatspi is a Debian package: the system's Python reads the accessibility bus.
dbus-run-session --config-file="$PWD/session-bus.conf" -- \
  /usr/bin/python3 -m unittest -v test_accessibility 2>&1 || status=1
exit "$status"
