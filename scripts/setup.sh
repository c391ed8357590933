#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and builds everything: apt packages,
# then one CMake build (which runs npm ci, the Vite build, the asset packer
# and the C++ compile).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
command -v node >/dev/null || { echo "node is required (Node.js 20)" >&2; exit 1; }
build="${TIDRA_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TIDRA_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
