#!/usr/bin/env bash
# The real lumora executable under Xvfb + openbox: the window, its size and
# limits, closing, the fatal start-up path, the command line, local
# storage across restarts, and the navigation lock with drops. Needs a
# finished build (scripts/setup.sh).
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
cd "$root/tests/shell/xvfb"
# A private session bus: the app is unique per session, and nothing else of
# the machine's desktop may take part.
exec dbus-run-session --config-file="$PWD/session-bus.conf" -- \
  python3 -m unittest -v test_window test_lifecycle test_storage test_navigation 2>&1
