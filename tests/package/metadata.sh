#!/usr/bin/env bash
# The desktop entry, the AppStream metadata and the icon files: the official
# validators pass, the files agree with each other and with the window's
# identity, and every icon file has the sizes the bundle and theme need.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
source "$root/tests/package/lib.sh"

app_id=com.vendrix.lumora
desktop="$root/shell/linux/$app_id.desktop"
metainfo="$root/shell/linux/$app_id.metainfo.xml"

# desktop-file-validate prints warnings and errors; any output is a finding.
out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate reports: $out"
pass "desktop-file-validate"

# appstreamcli exits non-zero on errors and warnings; --pedantic shows the rest.
out="$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)" ||
  fail "appstreamcli validate: $out"
pass "appstreamcli validate"

# The desktop entry: the keys a launcher and a task bar rely on.
while IFS='|' read -r key want; do
  got="$(desktop_key "$desktop" "$key")"
  [[ $got == "$want" ]] || fail "desktop entry $key is '$got', expected '$want'"
done <<EOF
Name|Tidra
Exec|lumora
Icon|$app_id
StartupWMClass|$app_id
StartupNotify|true
Categories|Office;ProjectManagement;
EOF
[[ -n $(desktop_key "$desktop" Comment) ]] || fail "desktop entry has no Comment"
[[ -n $(desktop_key "$desktop" Keywords) ]] || fail "desktop entry has no Keywords"
pass "desktop entry keys"

# The AppStream component names the same application and launcher.
while IFS= read -r pattern; do
  grep -qF -- "$pattern" "$metainfo" || fail "metainfo lacks $pattern"
done <<EOF
<id>$app_id</id>
<name>Tidra</name>
<launchable type="desktop-id">$app_id.desktop</launchable>
<release version="0.1.0"
<project_license>MIT</project_license>
<content_rating type="oars-1.1"
<screenshot type="default">
EOF
pass "metainfo names the application and its launcher"

# Icon files: path | expected width x height (multi-image files: every size listed).
while IFS='|' read -r file want; do
  [[ -f "$root/icons/$file" ]] || fail "icons/$file is missing"
  case "$file" in
    *.svg) got="$(rsvg-convert "$root/icons/$file" | identify -format '%wx%h' png:-)" ;;
    *.icns) got="$(icns2png -l "$root/icons/$file" | sed -n "s/.* \([0-9]*x[0-9]*\) 32-bit icon.*/\1/p" | sort -n | tr '\n' ' ')" ;;
    *) got="$(identify -format '%wx%h ' "$root/icons/$file" | tr ' ' '\n' | sort -n | tr '\n' ' ')" ;;
  esac
  [[ ${got% } == "$want" ]] || fail "icons/$file has sizes '${got% }', expected '$want'"
done <<'EOF'
32x32.png|32x32
48x48.png|48x48
128x128.png|128x128
128x128@2x.png|256x256
256x256.png|256x256
icon.svg|256x256
icon.ico|16x16 24x24 32x32 48x48 64x64 256x256
icon.icns|16x16 32x32 48x48 128x128 256x256 512x512
EOF
# The compiled-in window icon: raw 32 x 32 RGBA rows, nothing else.
size="$(stat -c %s "$root/icons/window-icon-32.rgba")"
[[ $size -eq 4096 ]] || fail "icons/window-icon-32.rgba is $size bytes, expected 4096"
# Its corner is transparent and its middle opaque: rows are not shifted or flipped into garbage.
alpha() { od -An -tu1 -j $(( ($2 * 32 + $1) * 4 + 3 )) -N1 "$root/icons/window-icon-32.rgba" | tr -d ' '; }
[[ $(alpha 0 0) -eq 0 && $(alpha 31 31) -eq 0 && $(alpha 16 16) -eq 255 ]] ||
  fail "icons/window-icon-32.rgba: expected transparent corners and an opaque centre"
pass "icon files"
