#!/usr/bin/env bash
# `cmake --install` with any prefix puts exactly the application's files below
# that prefix: every install destination is relative.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
build="${TIDRA_BUILD_DIR:-$root/build}"
source "$root/tests/package/lib.sh"

[[ -x $build/shell/lumora ]] || fail "no lumora in $build: build the project first (scripts/setup.sh)"
prefix="$(mktemp -d)/some where/prefix" # a space in the path must not matter
trap 'rm -rf "${prefix%/some where/prefix}"' EXIT

log="$(cmake --install "$build" --prefix "$prefix" 2>&1)" || fail "cmake --install failed: $log"
! grep -v -e '^-- Install configuration' -e "^-- Installing: $prefix/" -e "^-- Up-to-date: $prefix/" <<<"$log" |
  grep -q . || fail "cmake --install wrote outside the prefix: $log"

got="$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)"
want="$(sort <<'EOF'
bin/lumora
share/applications/com.vendrix.lumora.desktop
share/metainfo/com.vendrix.lumora.metainfo.xml
share/icons/hicolor/32x32/apps/com.vendrix.lumora.png
share/icons/hicolor/48x48/apps/com.vendrix.lumora.png
share/icons/hicolor/128x128/apps/com.vendrix.lumora.png
share/icons/hicolor/256x256/apps/com.vendrix.lumora.png
share/icons/hicolor/scalable/apps/com.vendrix.lumora.svg
share/doc/tidra/copyright
EOF
)"
[[ $got == "$want" ]] || fail "installed files differ from the expected layout:
$(diff <(echo "$want") <(echo "$got"))"
cmp -s "$root/icons/48x48.png" "$prefix/share/icons/hicolor/48x48/apps/com.vendrix.lumora.png" ||
  fail "the 48 px theme icon is not icons/48x48.png"
pass "cmake --install --prefix lays out the application below the prefix"
