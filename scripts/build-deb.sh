#!/usr/bin/env bash
# Builds the Debian package tidra_<version>_<arch>.deb from a release build
# and prints its path as the last line of output.
#   TIDRA_DEB_BUILD_DIR  build directory to use (default: build-release/)
# Needs the build's apt packages (scripts/install-deps.sh) and Node.js.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TIDRA_DEB_BUILD_DIR:-$root/build-release}"

# Only the executable is built: tests, fuzzers and benchmarks are not part of
# the package, so installing must not wait for them.
# The release preset forces the automation switches off.
(cd "$root" && cmake --preset release -B "$build" >&2)
# The preset's switches are forced off; a cache that still says otherwise (an
# edited build directory) is not packaged.
if on="$(grep -E '^TIDRA_(WEBDRIVER|DEV_PAGE|TEST_FAIL_CONTEXT):BOOL=(ON|TRUE|1|YES)$' "$build/CMakeCache.txt")"; then
  echo "build-deb: refusing to package a build with these switches on: ${on//$'\n'/ }" >&2
  exit 1
fi
cmake --build "$build" --target lumora -j"$(nproc)" >&2

rm -f "$build"/tidra_*.deb
(cd "$build" && cpack -G DEB -C Release >&2)
shopt -s nullglob
debs=("$build"/tidra_*.deb)
((${#debs[@]} == 1)) || { echo "build-deb: expected one tidra_*.deb in $build, found ${#debs[@]}" >&2; exit 1; }
echo "${debs[0]}"
