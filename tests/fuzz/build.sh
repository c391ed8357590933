#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the main build uses GCC):
#   tests/fuzz/build.sh <output-dir>     -> <output-dir>/fuzz_serve, <output-dir>/fuzz_sync
# Rebuilds a target only when one of its sources is newer than its binary.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:?usage: build.sh <output-dir>}"
mkdir -p "$out"
core="$root/shell/core"
common=(-O1 -g -fno-omit-frame-pointer
        -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
        -Wall -Wextra -I"$root/shell")

# build_target <name> <compiler> <standard> <pkg-config modules> <sources...>
build_target() {
  local name="$1" cxx="$2" modules="$4" flags
  # shellcheck disable=SC2206
  flags=(-std=$3 "${common[@]}")
  shift 4
  local bin="$out/$name" sources=("$@")
  if [[ -x "$bin" ]] && [[ -z "$(find "${sources[@]}" "$core"/*.hpp "$core"/sync/*.hpp "$0" -newer "$bin" 2>/dev/null)" ]]; then
    return 0
  fi
  local objs=() src obj
  mkdir -p "$out/$name.o"
  for src in "${sources[@]}"; do
    obj="$out/$name.o/$(basename "$src" .cpp).o"
    # shellcheck disable=SC2046
    "$cxx" "${flags[@]}" $(pkg-config --cflags $modules) -c "$src" -o "$obj" &
    objs+=("$obj")
    # two compilers at a time at most
    (( $(jobs -r | wc -l) >= 2 )) && wait -n
  done
  wait
  # shellcheck disable=SC2046
  "$cxx" "${flags[@]}" "${objs[@]}" $(pkg-config --libs $modules) -o "$bin.tmp"
  mv "$bin.tmp" "$bin"
  echo "built $bin"
}

build_target fuzz_serve "${TIDRA_FUZZ_CXX:-clang++}" c++20 "libbrotlidec libbrotlienc" \
  "$root/tests/fuzz/fuzz_serve.cpp" \
  "$core/access.cpp" "$core/assets.cpp" "$core/csp.cpp" "$core/mime.cpp" "$core/random.cpp" \
  "$core/semver.cpp" "$core/serve.cpp" "$core/settings.cpp" "$core/text.cpp"

# The sync code uses std::expected. libstdc++ 12 offers <expected> only when
# __cpp_concepts says 202002; clang 16 implements what it needs (conditionally
# trivial destructors) but still reports 201907, so the value is set here.
common23=(-U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined)
build_target fuzz_sync "${TIDRA_FUZZ_CXX23:-clang++-16}" "c++2b ${common23[*]}" "libical libxml-2.0" \
  "$root/tests/fuzz/fuzz_sync.cpp" \
  "$core/sync/ical_lines.cpp" "$core/sync/todo_reader.cpp" "$core/sync/todo_writer.cpp" \
  "$core/sync/remote_list.cpp" "$core/sync/local_list.cpp" "$core/sync/sync_state.cpp" "$core/sync/webdav_xml.cpp"
