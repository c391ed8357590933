#!/usr/bin/env bash
# Packaging refuses a build configured with WebKit automation or the
# development page: cpack stops with an error before packaging anything.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
source "$root/tests/package/lib.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for switch in TIDRA_WEBDRIVER TIDRA_DEV_PAGE; do
  build="$work/$switch"
  # Configuring is enough: the refusal comes before cpack installs or builds.
  log="$(cmake -S "$root" -B "$build" "-D$switch=ON" 2>&1)" ||
    fail "configuring with $switch=ON failed: $log"
  if log="$(cd "$build" && cpack -G DEB 2>&1)"; then
    fail "cpack packaged a build with $switch=ON: $log"
  fi
  grep -q "refusing to package a build with $switch on" <<<"$log" ||
    fail "cpack failed without saying why ($switch=ON): $log"
  compgen -G "$build/tidra_*.deb" >/dev/null && fail "a package was written with $switch=ON"
  pass "packaging refuses $switch=ON"
done
