"""A small client of WebKitWebDriver's HTTP API: each session launches
lumora-webdriver, whose page it then reads and drives."""

from __future__ import annotations

import json
import socket
import subprocess
import tempfile
import urllib.error
import urllib.request
from pathlib import Path

from .build import SESSION_BUS_CONF, executable
from .processes import end_process_group
from .sandbox import Sandbox
from .timing import START_TIMEOUT, wait_until


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriver:
    """WebKitWebDriver for lumora-webdriver of `build` (default: the build under test).

    With `private_bus`, the driver and the app it launches get a session bus of
    their own, so that two apps can run side by side (the app is unique per bus).
    """

    def __init__(self, display, sandbox: Sandbox, build: Path | None = None, private_bus: bool = False):
        self.port = free_port()
        self.display = display
        self.binary = executable("lumora-webdriver", build)
        self._log = tempfile.TemporaryFile()
        command = ["WebKitWebDriver", f"--port={self.port}"]
        if private_bus:
            command = ["dbus-run-session", f"--config-file={SESSION_BUS_CONF}", "--", *command]
        self.process = subprocess.Popen(command, env=sandbox.env(display), stdout=self._log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.session: str | None = None
        try:
            wait_until(self._ready, 60, "WebKitWebDriver to listen")
        except BaseException:
            self.stop()
            raise

    def _ready(self) -> bool:
        try:
            return self.request("GET", "/status", timeout=2)["value"]["ready"]
        except (OSError, KeyError, ValueError):
            return False

    def request(self, method: str, path: str, body=None, timeout: float = START_TIMEOUT):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data,
                                     method=method, headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as response:
                return json.load(response)
        except urllib.error.HTTPError as error:
            return json.load(error)

    def start(self) -> "WebDriver":
        """Launches lumora-webdriver and waits until its page has loaded."""
        options = {"binary": str(self.binary), "args": []}
        answer = self.request("POST", "/session", {
            "capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": options}}})
        value = answer.get("value", {})
        if "sessionId" not in value:
            raise RuntimeError(f"WebDriver session failed: {answer}")
        self.session = value["sessionId"]

        def loaded():
            try:
                return self.run("return document.readyState") == "complete"
            except RuntimeError:  # no document to run in yet, while the first load is on its way
                return False
        wait_until(loaded, START_TIMEOUT, "the page to load")
        return self

    def run(self, script: str, *args, run_async: bool = False):
        """Runs `script` in the page; with `run_async`, its last argument is the callback that answers."""
        kind = "async" if run_async else "sync"
        answer = self.request("POST", f"/session/{self.session}/execute/{kind}",
                              {"script": script, "args": list(args)})
        value = answer.get("value")
        if isinstance(value, dict) and "error" in value:
            raise RuntimeError(f"script failed: {value}")
        return value

    def navigate(self, url: str):
        self.request("POST", f"/session/{self.session}/url", {"url": url})

    def set_window_rect(self, **rect: int):
        self.request("POST", f"/session/{self.session}/window/rect", rect)

    def log(self) -> str:
        """What WebKitWebDriver and the app it launched have written so far."""
        # A file description of its own: the shared one's offset is theirs.
        with open(f"/proc/self/fd/{self._log.fileno()}", "rb") as log:
            return log.read().decode(errors="replace")

    def log_file(self):
        """A new handle on the log, at its start; the caller closes it."""
        return open(f"/proc/self/fd/{self._log.fileno()}", "rb")

    def end_session(self):
        if self.session:
            self.request("DELETE", f"/session/{self.session}", timeout=30)
            self.session = None

    def stop(self):
        end_process_group(self.process)
        if not self._log.closed:
            self._log.close()

    def close(self):
        """Ends the session and the driver, each even when the other fails."""
        try:
            self.end_session()
        finally:
            self.stop()
