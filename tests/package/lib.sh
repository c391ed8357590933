# shellcheck shell=bash
# Helpers shared by the package tests (sourced, not run).

fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# wait_until SECONDS COMMAND...: polls COMMAND every half second until it
# succeeds; returns 1 when the time is up. Generous limits keep slow CI
# machines green without slowing fast ones.
wait_until() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.5
  done
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
  awk -v key="$2" -F= '
    /^\[/ { in_entry = ($0 == "[Desktop Entry]") }
    in_entry && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# start_x_session: a private Xvfb display (the server picks a free number)
# with openbox running; exports DISPLAY. stop_x_session ends both.
X_PIDS=()
start_x_session() {
  local fd_file
  fd_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  X_PIDS+=($!)
  wait_until 30 test -s "$fd_file" || { rm -f "$fd_file"; fail "Xvfb did not start"; }
  DISPLAY=":$(tr -dc 0-9 <"$fd_file")"
  export DISPLAY
  rm -f "$fd_file"
  openbox --sm-disable >/dev/null 2>&1 &
  X_PIDS+=($!)
  wait_until 30 sh -c 'xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not take over $DISPLAY"
}
stop_x_session() {
  local pid
  for pid in "${X_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${X_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  X_PIDS=()
  return 0
}

# window_shows_icon WINDOW RGBA_FILE: succeeds when the window's _NET_WM_ICON
# holds a 32 x 32 image equal to the raw RGBA file (straight alpha, rows top
# to bottom). _NET_WM_ICON pixels are ARGB numbers, one per pixel.
window_shows_icon() {
  local want got
  want="$(od -An -v -tu1 "$2" | awk '
    { for (i = 1; i <= NF; i++) b[n++] = $i }
    END { for (p = 0; p < n; p += 4) printf "%s%.0f", (p ? "," : ""), b[p+3] * 16777216 + b[p] * 65536 + b[p+1] * 256 + b[p+2] }')"
  got="$(xprop -id "$1" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
    sed -n 's/^_NET_WM_ICON=//p' | tr -d ' ' | awk -F, '
    { i = 1
      while (i + 1 <= NF) {
        w = $i; h = $(i + 1); i += 2
        if (w == 32 && h == 32) { s = $i; for (k = 1; k < w * h; k++) s = s "," $(i + k); print s }
        i += w * h
      } }')"
  grep -qxF -- "$want" <<<"$got"
}
