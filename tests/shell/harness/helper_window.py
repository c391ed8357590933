"""drag_source.py, a small GTK window of the test's own, on the test display."""

from __future__ import annotations

import os
import select
import signal
import subprocess
import time
from pathlib import Path

from .timing import START_TIMEOUT, wait_until
from .x11 import Display

DRAG_SOURCE = Path(__file__).resolve().parents[1] / "xvfb" / "drag_source.py"


class HelperWindow:
    """drag_source.py on the test display (Debian's python3 has the GTK bindings);
    usable as a context manager that ends it on leaving."""

    def __init__(self, display: Display, *args: str):
        self.display = display
        self.process = subprocess.Popen(["/usr/bin/python3", str(DRAG_SOURCE), *args], env=display.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0,
                                        start_new_session=True)
        # The helper's lines are read from the pipe unbuffered, into a buffer of
        # our own: a buffered reader may hold lines that select() never sees.
        self._pending = b""
        self._status: str | None = None
        try:
            if self.next_line("ready", START_TIMEOUT) != "ready":  # printed once mapped
                raise RuntimeError(f"the helper window {args} did not start")
        except BaseException:
            self.stop()
            raise
        title = "tidra-cover" if args[0] == "cover" else "tidra-drag-source"
        self.id = int(wait_until(lambda: display.run(["xdotool", "search", "--onlyvisible", "--name",
                                                      f"^{title}$"], check=False).split(),
                                 20, f"the {title} window")[0])

    def said(self, line: str, timeout: float) -> bool:
        """Whether the helper prints `line` within `timeout` seconds."""
        return self.next_line(line, timeout) == line

    def next_line(self, prefix: str, timeout: float) -> str | None:
        """The next line the helper prints that starts with `prefix`, within
        `timeout` seconds; None if none comes."""
        deadline = time.monotonic() + timeout
        while (line := self._take_line(prefix)) is None:
            if not self._read(deadline):
                return None
        return line

    def status(self) -> str | None:
        """The drop action the target last answered the drag with ("copy",
        "none", ...), as far as the helper has printed; None before a drag."""
        while self._take_line(None) is None and self._read(time.monotonic()):
            pass
        return self._status

    def _take_line(self, prefix: str | None) -> str | None:
        """Takes the lines read so far up to the first that starts with
        `prefix` (None: none does), noting every "drag-status" on the way."""
        while b"\n" in self._pending:
            raw, self._pending = self._pending.split(b"\n", 1)
            line = raw.decode(errors="replace").strip()
            if line.startswith("drag-status "):
                self._status = line.split()[1]
            if prefix is not None and line.startswith(prefix):
                return line
        return None

    def _read(self, deadline: float) -> bool:
        """Reads what the helper has printed, waiting until `deadline` for it;
        False when nothing came (or the helper has ended)."""
        ready, _, _ = select.select([self.process.stdout], [], [], max(0.0, deadline - time.monotonic()))
        got = os.read(self.process.stdout.fileno(), 4096) if ready else b""
        self._pending += got
        return bool(got)

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
        self.process.stdout.close()

    def __enter__(self) -> "HelperWindow":
        return self

    def __exit__(self, *exc_info):
        self.stop()
