#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and builds everything: apt packages,
# then one CMake build (which runs npm ci, the Vite build, the asset packer
# and the C++ compile). TIDRA_WERROR=ON|OFF (scripts/test.sh, as run by CI,
# sets ON) switches compiler warnings as errors; unset keeps the cached choice.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
command -v node >/dev/null || { echo "node is required (Node.js 20)" >&2; exit 1; }
build="${TIDRA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${TIDRA_WERROR:+-DTIDRA_WERROR="$TIDRA_WERROR"} ${TIDRA_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
