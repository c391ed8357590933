"""Start-up and end of the process: exit statuses, the fatal path, the command line."""

import subprocess
import time
import unittest
from pathlib import Path

from harness import (App, Display, HelperWindow, Sandbox, START_TIMEOUT, Window, descendants,
                     executable, focused_window, process_alive, stacking_order, wait_until)

display: Display


def setUpModule():
    global display
    display = Display()


def tearDownModule():
    display.stop()


class LifecycleTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.remove)

    def launch(self, name="lumora", args=None, first_instance=True) -> App:
        app = App(display, self.sandbox, name=name, args=args, first_instance=first_instance)
        self.addCleanup(app.stop)
        return app


class ClosingTheWindow(LifecycleTest):
    def test_every_way_of_closing_ends_the_process_with_status_0(self):
        ways = {
            "close button": lambda w: w.click(*w.close_button_point()),
            # The window manager's close (WM_DELETE_WINDOW), as from a task bar.
            "window manager": lambda w: (w.activate(), w.press_keys("alt+F4")),
        }
        for name, close in ways.items():
            with self.subTest(way=name), self.launch() as app:
                window = app.window()
                close(window)
                self.assertEqual(app.wait(), 0, app.stderr())
                self.assertEqual(app.windows(), [])


class CommandLine(LifecycleTest):
    def test_arguments_change_nothing(self):
        argument_lists = [
            [],
            ["--help"],
            ["--version", "--display=:12345", "--gapplication-service"],
            ["/tmp/some-file.txt", "tidra://localhost/other", "-x"],
        ]
        for args in argument_lists:
            # Each launch ends with its subtest, even a failed one, so the next
            # launch never hands over to a leftover copy.
            with self.subTest(args=args), self.launch(args=args) as app:
                window = app.window()
                wait_until(lambda: app.windows() == [window.id], 20, "exactly one app window")
                self.assertEqual(window.prop("WM_NAME"), '"Lumora"')
                window.click(*window.close_button_point())
                self.assertEqual(app.wait(), 0, app.stderr())


class SecondLaunch(LifecycleTest):
    def test_a_second_launch_opens_no_second_window(self):
        first = self.launch()
        window = first.window()
        second = self.launch(first_instance=False)
        # The second process hands over to the running one and ends.
        self.assertEqual(second.wait(START_TIMEOUT), 0, second.stderr())
        self.assertEqual(first.windows(), [window.id])
        self.assertEqual(display.app_windows(), [window.id])
        window.click(*window.close_button_point())
        self.assertEqual(first.wait(), 0, first.stderr())

    def test_a_second_launch_raises_and_focuses_the_running_window(self):
        first = self.launch()
        window = first.window()
        with HelperWindow(display, "cover") as cover:
            # Another window on top, holding the focus, as after switching away.
            Window(display, cover.id).activate()
            wait_until(lambda: focused_window(display) == cover.id, 20, "the cover to take the focus")
            wait_until(lambda: stacking_order(display)[-1:] == [cover.id], 20, "the cover on top")

            second = self.launch(first_instance=False)
            self.assertEqual(second.wait(START_TIMEOUT), 0, second.stderr())
            wait_until(lambda: stacking_order(display)[-1:] == [window.id], 20,
                       "the app window raised to the top")
            wait_until(lambda: focused_window(display) == window.id, 20, "the app window focused")
        self.assertEqual(first.windows(), [window.id])


class ContextFailure(LifecycleTest):
    def test_one_line_on_stderr_status_101_and_no_window(self):
        app = self.launch(name="lumora-fail-context")
        seen_windows = set()
        while process_alive(app.process.pid):
            seen_windows.update(display.app_windows())
            time.sleep(0.05)
        self.assertEqual(app.wait(), 101)
        lines = app.stderr().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(app.stderr().endswith("\n"))
        self.assertIn("context", lines[0])
        self.assertEqual(seen_windows, set())

    def test_fails_the_same_without_a_display(self):
        # The failure comes before the window system is touched at all.
        env = self.sandbox.env(display)
        env.pop("DISPLAY")
        done = subprocess.run([str(executable("lumora-fail-context"))], env=env,
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 101)
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)


class NoDisplay(LifecycleTest):
    def test_lumora_without_any_display_ends_101_with_one_line(self):
        env = self.sandbox.env(display)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        done = subprocess.run([str(executable("lumora"))], env=env, capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(done.returncode, 101, done.stderr)
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertTrue(done.stderr.endswith("\n"))
        self.assertIn("display", done.stderr)


class EngineEnvironment(LifecycleTest):
    """The web process starts with the engine settings the shell sets, the user's own value kept."""

    def web_process_setting(self, app: App, name: str) -> str | None:
        def web_process_environ():
            for pid in descendants(app.process.pid):
                try:
                    if Path(f"/proc/{pid}/comm").read_text().strip() == "WebKitWebProces":
                        return Path(f"/proc/{pid}/environ").read_bytes()
                except OSError:
                    continue
            return None

        environ = wait_until(web_process_environ, START_TIMEOUT, "the web process")
        values = [entry.split(b"=", 1)[1].decode() for entry in environ.split(b"\0")
                  if entry.startswith(name.encode() + b"=")]
        return values[0] if values else None

    def test_the_web_process_collects_before_its_heap_has_grown_far(self):
        app = self.launch()
        app.window()
        self.assertEqual(self.web_process_setting(app, "JSC_heapGrowthMaxIncrease"), "1.0")

    def test_a_value_in_the_users_environment_is_kept(self):
        base_env = self.sandbox.env
        self.sandbox.env = lambda d: {**base_env(d), "JSC_heapGrowthMaxIncrease": "3"}
        app = self.launch()
        app.window()
        self.assertEqual(self.web_process_setting(app, "JSC_heapGrowthMaxIncrease"), "3")


if __name__ == "__main__":
    unittest.main()
