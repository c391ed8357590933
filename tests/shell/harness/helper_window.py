"""drag_source.py, a small GTK window of the test's own, on the test display."""

from __future__ import annotations

import os
import queue
import signal
import subprocess
import threading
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
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        start_new_session=True)
        # The helper's lines, read as they come by a thread of their own: a
        # select() on the pipe misses lines already in the reader's buffer, so
        # two lines arriving together left the second unseen until a third.
        self._lines: queue.Queue[str | None] = queue.Queue()
        self._reader = threading.Thread(target=self._read_lines, daemon=True)
        self._reader.start()
        try:
            if self.next_line("", START_TIMEOUT) != "ready":  # printed once mapped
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
        while (left := deadline - time.monotonic()) > 0:
            try:
                got = self._lines.get(timeout=left)
            except queue.Empty:
                return None
            if got is None:  # the helper ended
                self._lines.put(None)
                return None
            if got.startswith(prefix):
                return got
        return None

    def _read_lines(self):
        for line in self.process.stdout:
            self._lines.put(line.strip())
        self._lines.put(None)

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
        self._reader.join(timeout=10)
        self.process.stdout.close()

    def __enter__(self) -> "HelperWindow":
        return self

    def __exit__(self, *exc_info):
        self.stop()
