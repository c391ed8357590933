"""The real lumora on Wayland: weston's headless backend, GDK_BACKEND=wayland,
no X display at all.

What headless weston lets a test observe: the page's size through WebDriver
(lumora-webdriver driven by WebKitWebDriver), the size limits when the window
is asked to grow or shrink past them, and the exit status when the window is
closed or the app quit through the actions the menu keys trigger (headless
weston has no seat, so no key or pointer input can be sent). Placement is the
compositor's and is not checked.
"""

from __future__ import annotations

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "xvfb"))
from harness import (APP_ID, EXIT_TIMEOUT, START_TIMEOUT, Sandbox, WebDriver,  # noqa: E402
                     bus_name_owned, executable, wait_until)

SETTLE = 30.0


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
        if self._process.poll() is None:
            try:
                os.killpg(self._process.pid, signal.SIGTERM)
                self._process.wait(10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                os.killpg(self._process.pid, signal.SIGKILL)
                self._process.wait()
        self._log.close()
        shutil.rmtree(self._dir, ignore_errors=True)


weston: Weston


def setUpModule():
    global weston
    weston = Weston()


def tearDownModule():
    weston.stop()


class PageSize(unittest.TestCase):
    """The page's size at start and its limits, read inside the page."""

    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()
        cls.driver = WebDriver(weston, cls.sandbox)
        try:
            cls.driver.start()
        except BaseException:
            cls.driver.stop()
            cls.sandbox.remove()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            try:
                cls.driver.end_session()
            finally:
                cls.driver.stop()
        finally:
            cls.sandbox.remove()

    def viewport(self) -> tuple[int, int]:
        return tuple(self.driver.run("return [window.innerWidth, window.innerHeight]"))

    def test_a_wayland_window_with_the_page_at_600_by_800(self):
        self.assertEqual(self.driver.run("return location.href"), "tidra://localhost/")
        self.assertEqual(self.viewport(), (600, 800))

    def test_the_page_keeps_within_480_to_800_by_600_to_1200(self):
        cases = [((3000, 3000), (800, 1200)), ((100, 100), (480, 600)), ((700, 900), (700, 900))]
        for requested, expected in cases:
            with self.subTest(requested=requested):
                self.driver.request("POST", f"/session/{self.driver.session}/window/rect",
                                    {"width": requested[0], "height": requested[1]})
                got = wait_until(lambda: self.viewport() == expected and expected, SETTLE,
                                 f"the page size {expected} (now {self.viewport()})")
                self.assertEqual(got, expected)


class Ending(unittest.TestCase):
    """Closing the window and quitting end the process with status 0."""

    @contextlib.contextmanager
    def launch(self):
        """The running app; ended on leaving, even after a failed assertion."""
        sandbox = Sandbox()
        self.addCleanup(sandbox.remove)
        self.env = sandbox.env(weston)
        wait_until(lambda: not bus_name_owned(self.env), EXIT_TIMEOUT, "no other copy of the app")
        stderr = tempfile.TemporaryFile()
        self.addCleanup(stderr.close)
        app = subprocess.Popen([str(executable("lumora"))], env=self.env, cwd=sandbox.root,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr,
                               start_new_session=True)

        self.stderr = stderr
        try:
            # The app answers on the bus only once its window exists.
            wait_until(lambda: app.poll() is not None or bus_name_owned(self.env), START_TIMEOUT,
                       "the app on the session bus")
            self.assertIsNone(app.poll(), self.errors())
            yield app
        finally:
            if app.poll() is None:
                os.killpg(app.pid, signal.SIGKILL)
                app.wait()

    def errors(self) -> str:
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def activate(self, action: str):
        """Runs one of the app's actions, as its menu item and key do."""
        path = "/" + APP_ID.replace(".", "/")
        subprocess.run(["gdbus", "call", "--session", "--dest", APP_ID, "--object-path", path,
                        "--method", "org.gtk.Actions.Activate", action, "[]", "{}"],
                       env=self.env, capture_output=True, timeout=30, check=True)

    def test_close_window_and_quit_end_with_status_0(self):
        for action in ("close-window", "quit"):
            with self.subTest(action), self.launch() as app:
                self.activate(action)
                self.assertEqual(app.wait(EXIT_TIMEOUT), 0, self.errors())


if __name__ == "__main__":
    unittest.main(verbosity=2)
