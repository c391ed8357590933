#!/usr/bin/env bash
# Installs everything, builds, and runs Tidra.
# With a display: starts lumora on it and returns when the app ends.
# Without one: starts lumora on a virtual display (Xvfb + openbox), waits for
# the page to be drawn, saves a screenshot of the window, prints its path and
# closes the app the way a user does (its close button).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
build="${TIDRA_BUILD_DIR:-$root/build}"
app="$build/shell/lumora"

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$app"
fi

shot_dir="$build/screenshots"
shot="$shot_dir/tidra.png"
mkdir -p "$shot_dir"
work="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the pipe.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 30 number <&"$display_fd" || { echo "Xvfb did not start" >&2; exit 1; }
exec {display_fd}<&-
export DISPLAY=":$number"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

echo "starting lumora on the virtual display $DISPLAY"
"$app" &
app_pid=$!

window=""
for _ in $(seq 600); do
  kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid"; echo "lumora ended early" >&2; exit 1; }
  window="$(xdotool search --onlyvisible --classname '^com\.vendrix\.lumora$' 2>/dev/null | head -1 || true)"
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "no lumora window appeared" >&2; exit 1; }

# The page is drawn when the window shows more than a plain fill and two
# captures half a second apart agree (the entrance animation has settled).
previous=""
for _ in $(seq 120); do
  sleep 0.5
  import -window "$window" "$work/capture.png" 2>/dev/null || continue
  colours="$(identify -format '%k' "$work/capture.png")"
  digest="$(md5sum <"$work/capture.png")"
  if ((colours > 64)) && [[ "$digest" == "$previous" ]]; then break; fi
  previous="$digest"
done
cp "$work/capture.png" "$shot"
echo "screenshot of the window: $shot"

# Close the window with its own close button, 19 px into the page's top-left
# corner, past the client-side shadow if one is drawn.
extents="$(xprop -id "$window" _GTK_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')"
left="${extents%%,*}"; left="${left:-0}"
top="$(cut -d, -f3 <<<"${extents:-0,0,0,0}")"; top="${top:-0}"
xdotool mousemove --window "$window" $((left + 19)) $((top + 19)) click 1
status=0
for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "lumora did not close; stopping it" >&2
  kill "$app_pid"
fi
wait "$app_pid" || status=$?
echo "lumora closed with exit status $status"
exit "$status"
