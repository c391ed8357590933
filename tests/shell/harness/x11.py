"""A virtual X display (Xvfb with openbox: placement and size limits need a
window manager) and the windows on it, read and driven with xprop, xwininfo
and xdotool: real X input that the window manager sees too."""

from __future__ import annotations

import os
import shutil
import subprocess
import tempfile
from dataclasses import dataclass
from pathlib import Path

from .build import APP_ID
from .timing import START_TIMEOUT, wait_until

SCREEN_WIDTH, SCREEN_HEIGHT = 1600, 1400


class Display:
    """Xvfb with openbox on a free display number; stop() ends both."""

    def __init__(self, width: int = SCREEN_WIDTH, height: int = SCREEN_HEIGHT):
        self.width, self.height = width, height
        self._dir = Path(tempfile.mkdtemp(prefix="tidra-display-"))
        read_fd, write_fd = os.pipe()
        # -displayfd lets Xvfb pick a free display number and report it.
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            self._xvfb.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(self._wm_running, 20, "openbox to manage the screen")
        except BaseException:
            self.stop()
            raise

    def _wm_running(self) -> bool:
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def run(self, args: list[str], check: bool = True) -> str:
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        if check and done.returncode != 0:
            raise RuntimeError(f"{args} failed: {done.stderr.strip()}")
        return done.stdout

    def app_windows(self) -> list[int]:
        """Visible top-level windows whose WM_CLASS is the app id.

        xdotool's search stops at the first X error, and a window that goes
        away while it walks the tree (a tooltip, a helper window) raises one:
        its partial answer is not an answer, so the search is repeated.
        """
        def search():
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname",
                                   f"^{APP_ID}$"], env=self.env, capture_output=True, text=True,
                                  timeout=30)
            # Status 1 with no error text means "nothing found".
            if done.returncode != 0 and done.stderr.strip():
                return None
            return [[int(line) for line in done.stdout.split()]]
        return wait_until(search, 20, "a complete window search", interval=0.05)[0]

    def stop(self):
        for process in (self._wm, self._xvfb):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self._dir, ignore_errors=True)


@dataclass
class Geometry:
    x: int
    y: int
    width: int
    height: int


class Window:
    def __init__(self, display: Display, window_id: int):
        self.display, self.id = display, window_id

    def prop(self, name: str) -> str:
        out = self.display.run(["xprop", "-id", str(self.id), name], check=False)
        return out.split("=", 1)[1].strip() if "=" in out else ""

    def geometry(self) -> Geometry:
        out = self.display.run(["xwininfo", "-id", str(self.id)])
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return Geometry(int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                        int(values["Width"]), int(values["Height"]))

    def frame_extents(self) -> tuple[int, int, int, int]:
        """Left, right, top, bottom of the client-side shadow (0 without a compositor)."""
        value = self.prop("_GTK_FRAME_EXTENTS")
        parts = [int(p) for p in value.replace(",", " ").split()] if value else []
        return tuple(parts) if len(parts) == 4 else (0, 0, 0, 0)

    def click(self, x: int, y: int):
        self.display.run(["xdotool", "mousemove", "--window", str(self.id), str(x), str(y),
                          "click", "1"])

    def resize(self, width: int, height: int):
        self.display.run(["xdotool", "windowsize", str(self.id), str(width), str(height)])

    def activate(self):
        """Makes this the active window, and returns once the window manager says it is.

        Keys pressed next (XTEST) go to the focused window, and the window
        manager's own keys (Alt+F4) act on the active one. A request made while
        the window manager is still taking the window on can be dropped, so it
        is made again until it holds."""
        def active() -> bool:
            if active_window(self.display) == self.id:
                return True
            self.display.run(["xdotool", "windowactivate", "--sync", str(self.id)], check=False)
            return False
        wait_until(active, START_TIMEOUT, f"window {self.id:#x} to become the active window")

    def press_keys(self, keys: str):
        """Real key presses (XTEST) to the focused window, so the window manager sees them too."""
        self.display.run(["xdotool", "key", keys])

    def close_button_point(self) -> tuple[int, int]:
        """A point inside the floating close button (18 px, 8 px from the page's corner).

        The page starts after the client-side shadow and, without a compositor,
        a thin solid frame of up to 5 px; 19 px in lands inside the button either way.
        """
        left, _, top, _ = self.frame_extents()
        return left + 19, top + 19


def stacking_order(display: Display) -> list[int]:
    """Managed windows from bottom to top, as the window manager stacks them."""
    out = display.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False)
    values = out.split("#", 1)[1] if "#" in out else ""
    return [int(v.strip(), 16) for v in values.split(",") if v.strip()]


def active_window(display: Display) -> int | None:
    """The window the window manager has made active (_NET_ACTIVE_WINDOW), if any."""
    out = display.run(["xdotool", "getactivewindow"], check=False).strip()
    return int(out) if out.isdigit() else None


def focused_window(display: Display) -> int | None:
    out = display.run(["xdotool", "getwindowfocus"], check=False).strip()
    return int(out) if out.isdigit() else None
