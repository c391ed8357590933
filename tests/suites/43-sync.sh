#!/usr/bin/env bash
# Sync against real CalDAV servers on 127.0.0.1, started by the tests:
# Radicale (basic authentication from an htpasswd file) and Xandikos. Real
# lumora apps under Xvfb, each with its own home and its own Secret Service
# (gnome-keyring-daemon on a private session bus); another client made with
# python3-caldav. Needs a finished build (scripts/setup.sh).
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
export TIDRA_ROOT="$root" TIDRA_BUILD_DIR="${TIDRA_BUILD_DIR:-$root/build}"
# The fixtures the shell tests share (tests/shell/harness).
export PYTHONPATH="$root/tests/shell${PYTHONPATH:+:$PYTHONPATH}"
cd "$root/tests/shell/sync_servers"
# The system's Python: python3-caldav is a Debian package. Each app brings
# its own session bus, so none is started here.
exec /usr/bin/python3 -m unittest -v test_two_apps test_foreign_objects test_sign_in 2>&1
