"""A change made in the page reaches storage however the app ends.

The change is a task added through the page's own form, as a user adds one.
The app then ends in one of four ways, and the next launch in the same home
must find the task in the stored list: the window's close button, Ctrl+Q,
the UI process killed on its own right after the change, and every process
of the app killed at once 500 ms after the change. A launch started as soon
as the app's own process has ended after Ctrl+Q must find it too: the app
ends only once its storage is committed.
"""

import json
import os
import secrets
import signal
import time
import unittest
from pathlib import Path

from harness import (Display, Sandbox, WebDriver, Window, bus_name_owned, descendants, process_alive,
                     wait_until)

display: Display

ADD_TASK = r"""
const input = document.getElementById('main-todo-input');
input.focus();
const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
setter.call(input, arguments[0]);
input.dispatchEvent(new Event('input', { bubbles: true }));
input.form.requestSubmit();
return [...document.querySelectorAll('[role="button"][aria-label^="Task: "]')]
  .some((row) => row.getAttribute('aria-label').startsWith('Task: ' + arguments[0] + '.'));
"""


def setUpModule():
    global display
    display = Display()


def tearDownModule():
    display.stop()


def children(pid: int) -> dict[int, str]:
    """The processes `pid` started itself, with their names."""
    found = {}
    for child in descendants(pid):
        try:
            name, fields = Path(f"/proc/{child}/stat").read_text().rsplit(") ", 1)
        except (OSError, ValueError):
            continue
        if int(fields.split()[1]) == pid:
            found[child] = name.split(" (", 1)[1]
    return found


def kill(pids: list[int]):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class ChangesSurviveTheEnd(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.remove)

    def new_driver(self) -> WebDriver:
        driver = WebDriver(display, self.sandbox)
        self.addCleanup(driver.stop)
        return driver

    def start_app(self, driver: WebDriver | None = None) -> tuple[WebDriver, Window, int]:
        driver = driver or self.new_driver()
        driver.start()
        window = Window(display, wait_until(display.app_windows, 30, "the window")[0])
        pid = int(window.prop("_NET_WM_PID"))
        # Whatever happens to the test, no process of this app outlives it.
        self.addCleanup(lambda: kill([pid, *descendants(pid)]))
        wait_until(lambda: driver.run("return !!document.getElementById('main-todo-input')"), 60,
                   "the page's view")
        return driver, window, pid

    def stored_texts(self, driver: WebDriver | None = None) -> list[str]:
        driver, window, pid = self.start_app(driver)
        try:
            text = driver.run("return localStorage.getItem('tidra-todos')")
            return [task["text"] for task in json.loads(text or "[]")]
        finally:
            window.click(*window.close_button_point())
            wait_until(lambda: not process_alive(pid), 30, "the app to exit")
            driver.end_session()
            driver.stop()

    def check_survives(self, end_app):
        text = "Durable " + secrets.token_hex(6)
        driver, window, pid = self.start_app()
        self.assertTrue(driver.run(ADD_TASK, text), "the task was not added")
        tree = [pid, *descendants(pid)]
        end_app(window, pid, tree)
        wait_until(lambda: not process_alive(pid), 30, "the app to end")
        # WebKit's network process commits local storage on its way out. The
        # app waits for it when it ends by itself; a UI process killed on its
        # own leaves it running, and the list is on disk once it has ended.
        wait_until(lambda: not any(process_alive(p) for p in tree), 60, "every process of the app to end")
        try:
            driver.end_session()
        except OSError:
            pass  # the session's browser is gone
        driver.stop()
        self.assertIn(text, self.stored_texts())

    def test_closing_the_window(self):
        self.check_survives(lambda window, pid, tree: window.click(*window.close_button_point()))

    def test_ctrl_q(self):
        def quit_app(window, pid, tree):
            window.activate()
            window.press_keys("ctrl+q")
        self.check_survives(quit_app)

    def test_the_ui_process_alone_killed(self):
        self.check_survives(lambda window, pid, tree: kill([pid]))

    def test_every_process_killed_500_ms_after_the_change(self):
        def kill_all(window, pid, tree):
            time.sleep(0.5)
            kill([pid, *descendants(pid)])
        self.check_survives(kill_all)

    def test_a_relaunch_right_after_ctrl_q_finds_the_change(self):
        text = "Relaunched " + secrets.token_hex(6)
        driver, window, pid = self.start_app()
        # The next launch's driver listens before the quit: between the end of
        # the app's process and the next start comes nothing else.
        next_driver = self.new_driver()
        self.assertTrue(driver.run(ADD_TASK, text), "the task was not added")
        started = children(pid)
        window.activate()
        window.press_keys("ctrl+q")
        wait_until(lambda: not process_alive(pid), 60, "the app's process to end")
        # The processes the app started, the network process that commits the
        # store among them, have ended before the app's own. (Inside WebKit's
        # sandbox launcher a page's process may take a moment longer.)
        self.assertEqual({p: name for p, name in started.items() if process_alive(p)}, {})
        # A copy that still holds the app's name would take the launch over.
        wait_until(lambda: not bus_name_owned(self.sandbox.env(display)), 30, "the app's name to be free")
        self.assertIn(text, self.stored_texts(next_driver))


if __name__ == "__main__":
    unittest.main()
