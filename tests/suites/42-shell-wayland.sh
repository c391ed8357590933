#!/usr/bin/env bash
# The real lumora on Wayland: weston's headless backend, GDK_BACKEND=wayland
# and no X display. The page's size and limits through WebDriver, and the
# exit status of closing and quitting. Needs a finished build and weston.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
cd "$root/tests/shell/weston"
# A private session bus: the app is unique per session.
exec dbus-run-session --config-file="$root/tests/shell/xvfb/session-bus.conf" -- \
  python3 -m unittest -v test_wayland 2>&1
