"""Start-up and end of the process: exit statuses, the fatal path, the command line."""

import subprocess
import time
import unittest

from harness import (APP_ID, App, Display, Sandbox, START_TIMEOUT, executable, process_alive,
                     wait_until)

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

    def launch(self, name="lumora", args=None) -> App:
        app = App(display, self.sandbox, name=name, args=args)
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
            with self.subTest(way=name):
                app = self.launch()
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
            with self.subTest(args=args):
                app = self.launch(args=args)
                window = app.window()
                self.assertEqual(len(app.windows()), 1)
                self.assertEqual(window.prop("WM_NAME"), '"Lumora"')
                window.click(*window.close_button_point())
                self.assertEqual(app.wait(), 0, app.stderr())


class SecondLaunch(LifecycleTest):
    def test_a_second_launch_opens_no_second_window(self):
        first = self.launch()
        window = first.window()
        second = self.launch()
        # The second process hands over to the running one and ends.
        self.assertEqual(second.wait(START_TIMEOUT), 0, second.stderr())
        self.assertEqual(first.windows(), [window.id])
        self.assertEqual(display.app_windows(), [window.id])
        window.click(*window.close_button_point())
        self.assertEqual(first.wait(), 0, first.stderr())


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


if __name__ == "__main__":
    unittest.main()
