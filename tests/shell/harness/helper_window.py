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
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        start_new_session=True)
        try:
            ready, _, _ = select.select([self.process.stdout], [], [], START_TIMEOUT)
            line = self.process.stdout.readline() if ready else ""  # "ready" once mapped
            if line.strip() != "ready":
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
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if not ready:
                return None
            got = self.process.stdout.readline()
            if not got:
                return None
            if got.strip().startswith(prefix):
                return got.strip()
        return None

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
