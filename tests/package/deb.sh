#!/usr/bin/env bash
# The Debian package end to end, as root on a throwaway machine: it builds,
# holds only files under /usr and no maintainer scripts, installs with apt,
# the installed lumora opens its window "Lumora" with the WM_CLASS the desktop
# entry names, and apt removes it again. A user's data directory survives
# install, reinstall and removal untouched.
set -euo pipefail
root="${TIDRA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
source "$root/tests/package/lib.sh"

app_id=com.vendrix.lumora
[[ $(id -u) -eq 0 ]] || fail "installs a package: run as root"
# The package is installed machine-wide, so test runs sharing a machine take
# turns here rather than finding each other's installed copy.
exec {install_lock}>/run/lock/tidra-package-test.lock
flock -w 1800 "$install_lock" || fail "another test run held the package lock for 30 minutes"
if dpkg-query -W -f='${Status}' tidra 2>/dev/null | grep -q 'ok installed'; then
  fail "tidra is already installed; this test installs and removes it itself"
fi

work="$(mktemp -d)"
chmod 755 "$work" # apt's _apt user reads the .deb from here
user_home="$work/home" # a user's home, also HOME of every apt run
installed=0
app_pid=""
cleanup() {
  set +e
  # lumora runs in its own process group with its session bus and helpers.
  [[ -n $app_pid ]] && kill -TERM -- "-$app_pid" 2>/dev/null
  stop_x_session
  if ((installed)); then apt_get remove -y tidra >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

apt_get() {
  DEBIAN_FRONTEND=noninteractive HOME="$user_home" \
    apt-get -o DPkg::Lock::Timeout=600 -q "$@"
}

# --- build -------------------------------------------------------------------
deb_src="$(bash "$root/scripts/build-deb.sh" 2>"$work/build.log" | tail -n1)" ||
  { tail -n 40 "$work/build.log" >&2; fail "scripts/build-deb.sh failed"; }
[[ -f $deb_src && $(basename "$deb_src") == tidra_0.1.0_*.deb ]] ||
  fail "scripts/build-deb.sh printed '$deb_src', not a tidra_0.1.0_*.deb"
cp "$deb_src" "$work/"
deb="$work/$(basename "$deb_src")"
chmod 644 "$deb"
pass "package built: $(basename "$deb")"

# --- contents ----------------------------------------------------------------
# Expected values are glob patterns.
while IFS='|' read -r field want; do
  got="$(dpkg-deb -f "$deb" "$field")"
  # shellcheck disable=SC2053
  [[ $got == $want ]] || fail "control field $field is '$got', expected '$want'"
done <<'EOF'
Package|tidra
Version|0.1.0
Maintainer|?*<?*@?*>
Description|?*
Depends|*libgtk-3-0*
Depends|*libwebkit2gtk-4.1-0*
EOF
pass "control fields (dependencies from shlibdeps)"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$work/files"
outside="$(grep -v -e '^usr/' -e '^usr$' -e '^$' "$work/files" || true)"
[[ -z $outside ]] || fail "files outside /usr: $outside"
while IFS= read -r path; do
  grep -qx "$path" "$work/files" || fail "package lacks /$path"
done <<EOF
usr/bin/lumora
usr/share/applications/$app_id.desktop
usr/share/metainfo/$app_id.metainfo.xml
usr/share/icons/hicolor/32x32/apps/$app_id.png
usr/share/icons/hicolor/48x48/apps/$app_id.png
usr/share/icons/hicolor/128x128/apps/$app_id.png
usr/share/icons/hicolor/256x256/apps/$app_id.png
usr/share/icons/hicolor/scalable/apps/$app_id.svg
EOF
pass "files under /usr"

# The installed tree as a software centre sees it: metadata, launcher and icons
# found together.
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree"
out="$(appstreamcli validate-tree --no-net --pedantic --no-color "$work/tree" 2>&1)" ||
  fail "appstreamcli validate-tree: $out"
desktop-file-validate "$work/tree/usr/share/applications/$app_id.desktop" ||
  fail "installed desktop entry does not validate"
pass "installed tree validates"

# No maintainer scripts at all: nothing runs at install, upgrade or removal
# that could reach into a user's home.
scripts="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' |
  grep -E '^(preinst|postinst|prerm|postrm|config|triggers)$' || true)"
[[ -z $scripts ]] || fail "package carries maintainer scripts: $scripts"
pass "no maintainer scripts"

# --- install, reinstall, upgrade, run ----------------------------------------
data_dir="$user_home/.local/share/$app_id"
mkdir -p "$data_dir"
printf 'tidra-todos=[{"id":"1","text":"keep me"}]\n' >"$data_dir/marker"
touch -d '2020-01-01 00:00' "$data_dir/marker" "$data_dir"
snapshot() { find "$data_dir" -printf '%p %s %T@ %m\n' | sort; sha256sum "$data_dir/marker"; }
before="$(snapshot)"

apt_get install -y "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install $deb failed"; }
installed=1
[[ -x /usr/bin/lumora ]] || fail "/usr/bin/lumora is not installed"
pass "installed with apt-get"

apt_get install -y --reinstall "$deb" >"$work/reinstall.log" 2>&1 ||
  { cat "$work/reinstall.log" >&2; fail "apt-get install --reinstall failed"; }
pass "reinstalled with apt-get"

# An upgrade: the same files repacked under a higher version.
dpkg-deb -R "$deb" "$work/next"
sed -i 's/^Version: .*/Version: 0.1.0+next/' "$work/next/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/next" "$work/tidra_0.1.0+next.deb" >/dev/null
chmod 644 "$work/tidra_0.1.0+next.deb"
apt_get install -y "$work/tidra_0.1.0+next.deb" >"$work/upgrade.log" 2>&1 ||
  { cat "$work/upgrade.log" >&2; fail "apt-get could not upgrade to 0.1.0+next"; }
[[ $(dpkg-query -W -f='${Version}' tidra) == 0.1.0+next ]] || fail "upgrade did not take"
pass "upgraded with apt-get"

wm_class_want="$(desktop_key /usr/share/applications/$app_id.desktop StartupWMClass)"
[[ -n $wm_class_want ]] || fail "installed desktop entry has no StartupWMClass"

start_x_session
# A fresh home and a private session bus, so no other running instance
# answers for this one.
run_home="$work/run-home"
mkdir -p "$run_home/runtime"
chmod 700 "$run_home/runtime"
HOME="$run_home" XDG_DATA_HOME="$run_home/.local/share" XDG_CONFIG_HOME="$run_home/.config" \
  XDG_CACHE_HOME="$run_home/.cache" XDG_RUNTIME_DIR="$run_home/runtime" NO_AT_BRIDGE=1 \
  setsid dbus-run-session -- /usr/bin/lumora >"$work/lumora.log" 2>&1 &
app_pid=$!

find_window() { xdotool search --onlyvisible --name '^Lumora$' 2>/dev/null | head -n1; }
has_window() { [[ -n $(find_window) ]]; }
# Ended means gone or a zombie waiting to be reaped.
app_ended() {
  local state
  state="$(sed 's/.*) //' "/proc/$app_pid/stat" 2>/dev/null | cut -d' ' -f1)"
  [[ -z $state || $state == Z ]]
}
wait_until 120 has_window ||
  { cat "$work/lumora.log" >&2; fail "no visible window titled Lumora within 120 s"; }
window="$(find_window)"
title="$(xprop -id "$window" -notype _NET_WM_NAME | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')"
[[ $title == Lumora ]] || fail "window title is '$title', expected 'Lumora'"
pass "window titled Lumora is shown"

wm_class="$(xprop -id "$window" -notype WM_CLASS)"
[[ $wm_class == "WM_CLASS = \"$wm_class_want\", \"$wm_class_want\"" ]] ||
  fail "window $wm_class, desktop entry StartupWMClass=$wm_class_want"
pass "WM_CLASS matches StartupWMClass ($wm_class_want)"

window_shows_icon "$window" "$root/icons/window-icon-32.rgba" ||
  fail "the window's icon (_NET_WM_ICON) is not the 32 x 32 application icon"
pass "window carries the application icon"

# Close it the way a user does (openbox binds Alt+F4 to Close).
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4 || fail "xdotool could not press Alt+F4"
wait_until 60 app_ended || fail "lumora did not end after its window was closed"
wait "$app_pid" || fail "lumora exited with status $? after its window was closed"
kill -TERM -- "-$app_pid" 2>/dev/null || true # helpers the private bus started
app_pid=""
stop_x_session
pass "closing the window ends lumora"

# --- remove ------------------------------------------------------------------
apt_get remove -y tidra >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt-get remove tidra failed"; }
installed=0
[[ ! -e /usr/bin/lumora ]] || fail "/usr/bin/lumora is still there after apt-get remove"
[[ ! -e /usr/share/applications/$app_id.desktop ]] || fail "desktop entry left after removal"
! dpkg-query -W -f='${Status}' tidra 2>/dev/null | grep -q 'ok installed' ||
  fail "dpkg still lists tidra as installed"
pass "removed with apt-get"

[[ $(snapshot) == "$before" ]] || fail "the user's data directory changed during install/remove"
pass "user data directory untouched"
