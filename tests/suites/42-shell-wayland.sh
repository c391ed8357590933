#!/usr/bin/env bash
# The real lumora on Wayland: GDK_BACKEND=wayland and no X display for the
# app. Under weston's headless backend: the page's size and limits through
# WebDriver, and the exit status of closing and quitting. Under weston nested
# in Xvfb (its X11 backend, pointer from xdotool): the header drag. Needs a
# finished build and weston.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
# The fixtures the shell tests share (tests/shell/harness).
export PYTHONPATH="$root/tests/shell${PYTHONPATH:+:$PYTHONPATH}"
cd "$root/tests/shell/weston"
# A private session bus: the app is unique per session.
exec dbus-run-session --config-file="$root/tests/shell/xvfb/session-bus.conf" -- \
  python3 -m unittest -v test_wayland 2>&1
