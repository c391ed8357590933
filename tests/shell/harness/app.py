"""One launched lumora-shaped process, and the session bus it takes its name on."""

from __future__ import annotations

import os
import signal
import subprocess
import tempfile

from .build import APP_ID, executable
from .sandbox import Sandbox
from .timing import EXIT_TIMEOUT, START_TIMEOUT, wait_until
from .x11 import Window


def bus_name_owned(env: dict[str, str], name: str = APP_ID) -> bool:
    """Whether `name` has an owner on the session bus of `env`."""
    done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                           f"string:{name}"], env=env, capture_output=True, text=True, timeout=30)
    return done.returncode == 0 and "boolean true" in done.stdout


class App:
    """One launched lumora-shaped process; usable as a context manager that
    ends it on leaving, so a failed assertion in a subtest leaves nothing running."""

    def __init__(self, display, sandbox: Sandbox, name: str = "lumora",
                 args: list[str] | None = None, first_instance: bool = True,
                 accessibility: bool = False):
        self.display, self.sandbox = display, sandbox
        if first_instance and "DBUS_SESSION_BUS_ADDRESS" in os.environ:
            # A copy that is still ending would take this launch over: the bus
            # frees the app's name only once it has seen that copy's end.
            wait_until(lambda: not bus_name_owned(sandbox.env(display)), EXIT_TIMEOUT,
                       "no other copy of the app on the session bus")
        self._stderr = tempfile.TemporaryFile()
        env = sandbox.env(display)
        if accessibility:
            # GTK then loads its bridge to the session's accessibility bus.
            env.pop("NO_AT_BRIDGE")
        self.process = subprocess.Popen([str(executable(name)), *(args or [])],
                                        env=env, cwd=sandbox.root,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr, start_new_session=True)

    def window(self, timeout: float = START_TIMEOUT) -> Window:
        """The app's window, once it is mapped."""
        def find():
            if self.process.poll() is not None:
                raise RuntimeError(f"app exited with {self.process.returncode} before its window "
                                   f"appeared: {self.stderr()}")
            windows = [w for w in self.display.app_windows() if self._owns(w)]
            return windows[0] if windows else None
        return Window(self.display, wait_until(find, timeout, "the app window"))

    def windows(self) -> list[int]:
        return [w for w in self.display.app_windows() if self._owns(w)]

    def _owns(self, window_id: int) -> bool:
        pid = Window(self.display, window_id).prop("_NET_WM_PID")
        return pid == str(self.process.pid)

    def wait(self, timeout: float = EXIT_TIMEOUT) -> int:
        return self.process.wait(timeout)

    def stderr(self) -> str:
        if self._stderr.closed:
            return ""
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")

    def stop(self):
        """Ends the process group if a test left it running (WebKit helpers included)."""
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
        if not self._stderr.closed:
            self._stderr.close()

    def __enter__(self) -> "App":
        return self

    def __exit__(self, *exc_info):
        self.stop()
