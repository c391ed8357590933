#!/usr/bin/env bash
# Builds the libFuzzer target with clang (the main build uses GCC):
#   tests/fuzz/build.sh <output-dir>     -> <output-dir>/fuzz_serve
# Rebuilds only when a source is newer than the binary.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:?usage: build.sh <output-dir>}"
mkdir -p "$out"
bin="$out/fuzz_serve"

core="$root/shell/core"
sources=(
  "$root/tests/fuzz/fuzz_serve.cpp"
  "$core/access.cpp" "$core/assets.cpp" "$core/csp.cpp" "$core/mime.cpp" "$core/random.cpp"
  "$core/semver.cpp" "$core/serve.cpp" "$core/settings.cpp" "$core/text.cpp"
)
if [[ -x "$bin" ]] && [[ -z "$(find "${sources[@]}" "$core"/*.hpp "$0" -newer "$bin" 2>/dev/null)" ]]; then
  exit 0
fi

cxx="${TIDRA_FUZZ_CXX:-clang++}"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Wall -Wextra -I"$root/shell")
objs=()
for src in "${sources[@]}"; do
  obj="$out/$(basename "$src" .cpp).o"
  "$cxx" "${flags[@]}" $(pkg-config --cflags libbrotlidec libbrotlienc) -c "$src" -o "$obj" &
  objs+=("$obj")
  # two compilers at a time at most
  (( $(jobs -r | wc -l) >= 2 )) && wait -n
done
wait
"$cxx" "${flags[@]}" "${objs[@]}" $(pkg-config --libs libbrotlidec libbrotlienc) -o "$bin.tmp"
mv "$bin.tmp" "$bin"
echo "built $bin"
