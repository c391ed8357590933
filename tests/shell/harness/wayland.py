"""Wayland compositors for the app: weston headless, and weston nested in an
X display (its X11 backend, no window manager) whose seat the X pointer drives."""

from __future__ import annotations

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from .processes import end_process_group
from .timing import wait_until


class Weston:
    """weston with the headless backend on a private socket; stop() ends it."""

    def __init__(self):
        self._dir = Path(tempfile.mkdtemp(prefix="tidra-weston-"))
        runtime = self._dir / "runtime"
        runtime.mkdir(mode=0o700)
        socket = runtime / "wayland-tidra"
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = str(runtime)
        self._log = open(self._dir / "weston.log", "wb")
        self._process = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={socket.name}", "--idle-time=0",
             "--width=1600", "--height=1400"],
            env=env, stdout=self._log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            wait_until(lambda: self._process.poll() is None and socket.exists(), 30, "weston's socket")
        except BaseException:
            self.stop()
            raise
        # The app runs with weston's runtime directory (Sandbox.env takes it
        # from here): WebKit's sandbox binds the socket only from there.
        self.runtime_dir = runtime
        self.env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        self.env.update(WAYLAND_DISPLAY=socket.name, GDK_BACKEND="wayland")

    def stop(self):
        end_process_group(self._process)
        self._log.close()
        shutil.rmtree(self._dir, ignore_errors=True)


class NestedWeston:
    """weston's X11 backend in a window of its own Xvfb (no window manager):
    a Wayland compositor with a seat that the X pointer drives. `env` is the
    app's (Wayland only), `x_env` xdotool's; stop() ends both."""

    WIDTH, HEIGHT = 1100, 1100

    def __init__(self):
        self._dir = Path(tempfile.mkdtemp(prefix="tidra-nested-"))
        self._processes: list[subprocess.Popen] = []
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.WIDTH}x{self.HEIGHT}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self._processes.append(xvfb)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.x_env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        self.x_env["DISPLAY"] = f":{number}"

        runtime = self._dir / "runtime"
        runtime.mkdir(mode=0o700)
        socket = runtime / "wayland-tidra"
        # No panel: the whole output is the windows'.
        config = self._dir / "weston.ini"
        config.write_text("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n")
        env = dict(self.x_env, XDG_RUNTIME_DIR=str(runtime))
        self._log = open(self._dir / "weston.log", "wb")
        self._processes.append(subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--config={config}",
             f"--socket={socket.name}", f"--width={self.WIDTH}", f"--height={self.HEIGHT}"],
            env=env, stdout=self._log, stderr=subprocess.STDOUT, start_new_session=True))
        wait_until(lambda: self._processes[-1].poll() is None and socket.exists(), 30, "weston's socket")
        # The output's window: its corner is where weston's coordinates start.
        self.output = int(wait_until(lambda: self.x("search", "--class", "^Weston Compositor$").split(), 30,
                                     "weston's output window")[0])
        self.runtime_dir = runtime
        self.env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        self.env.update(WAYLAND_DISPLAY=socket.name, GDK_BACKEND="wayland")

    def x(self, *args: str) -> str:
        """xdotool on weston's X display."""
        done = subprocess.run(["xdotool", *args], env=self.x_env, capture_output=True, text=True, timeout=30)
        return done.stdout

    def point(self, x: int, y: int):
        """Moves the pointer to (x, y) of weston's output."""
        self.x("mousemove", "--window", str(self.output), str(x), str(y))

    def stop(self):
        for process in reversed(self._processes):
            end_process_group(process)
        if getattr(self, "_log", None):
            self._log.close()
        shutil.rmtree(self._dir, ignore_errors=True)
