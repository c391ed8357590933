"""A CalDAV server process on 127.0.0.1 for the sync tests: its port and
storage stay the same across stop() and start(), so a test can take the
server away and bring it back; its log is kept for counting requests."""

from __future__ import annotations

import http.client
import shutil
import subprocess
import tempfile
from pathlib import Path

from .processes import end_process_group
from .timing import wait_until
from .webdriver import free_port

READY_TIMEOUT = 60.0  # a cold Python start on a loaded machine


class DavServer:
    """Base of the Radicale and Xandikos fixtures; a context manager that
    stops the server and removes its files on leaving."""

    kind = "server"

    def __init__(self):
        self.dir = Path(tempfile.mkdtemp(prefix=f"tidra-{self.kind}-"))
        self.storage = self.dir / "storage"
        self.log_path = self.dir / "server.log"
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}/"
        self.process: subprocess.Popen | None = None

    # --- what a server kind says -----------------------------------------------

    def command(self) -> list[str]:
        raise NotImplementedError

    def request_lines(self) -> list[tuple[str, str]]:
        """(method, path) of every request the log shows, oldest first."""
        raise NotImplementedError

    # --- the process -----------------------------------------------------------

    def start(self) -> "DavServer":
        if self.running():
            return self
        with open(self.log_path, "ab") as log:
            self.process = subprocess.Popen(self.command(), stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=subprocess.STDOUT, start_new_session=True)
        try:
            wait_until(self._answers, READY_TIMEOUT, f"{self.kind} to answer on port {self.port}")
        except BaseException:
            self.stop()
            raise
        return self

    def _answers(self) -> bool:
        if self.process.poll() is not None:
            raise RuntimeError(f"{self.kind} exited with {self.process.returncode}: {self.log()[-2000:]}")
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        try:
            connection.request("OPTIONS", "/")
            return connection.getresponse().status > 0
        except OSError:
            return False
        finally:
            connection.close()

    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None

    def stop(self):
        """Ends the server; its storage and log stay for start() and for reading."""
        if self.process is not None:
            end_process_group(self.process)
            self.process = None

    def remove(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def log(self) -> str:
        try:
            return self.log_path.read_text(errors="replace")
        except FileNotFoundError:
            return ""

    def __enter__(self) -> "DavServer":
        return self.start()

    def __exit__(self, *exc_info):
        self.remove()
