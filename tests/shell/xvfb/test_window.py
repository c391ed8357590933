"""The window as the window system and the page see it."""

import os
import signal
import threading
import unittest

from harness import (APP_ID, WINDOW_TITLE, App, Display, Sandbox, WebDriver, Window, executable,
                     wait_until)

display: Display


def setUpModule():
    global display
    display = Display()


def tearDownModule():
    display.stop()


class WindowFromOutside(unittest.TestCase):
    """The shipped lumora: what the window manager sees."""

    def setUp(self):
        self.sandbox = Sandbox()
        self.app = App(display, self.sandbox)
        self.addCleanup(self.sandbox.remove)
        self.addCleanup(self.app.stop)
        self.window = self.app.window()

    def test_one_top_level_window_labelled_main(self):
        self.assertEqual(len(self.app.windows()), 1)
        self.assertEqual(self.window.prop("WM_NAME"), f'"{WINDOW_TITLE}"')
        self.assertEqual(self.window.prop("WM_WINDOW_ROLE"), '"main"')
        self.assertEqual(self.window.prop("WM_CLASS"), f'"{APP_ID}", "{APP_ID}"')

    def test_centred_on_the_screen(self):
        g = self.window.geometry()
        left, right, top, bottom = self.window.frame_extents()
        centre_x = g.x + left + (g.width - left - right) / 2
        centre_y = g.y + top + (g.height - top - bottom) / 2
        self.assertAlmostEqual(centre_x, display.width / 2, delta=2)
        self.assertAlmostEqual(centre_y, display.height / 2, delta=2)

    def test_size_limits_are_announced_to_the_window_manager(self):
        hints = display.run(["xprop", "-id", str(self.window.id), "WM_NORMAL_HINTS"])
        left, right, top, bottom = self.window.frame_extents()
        frame_w, frame_h = left + right, top + bottom
        self.assertIn(f"minimum size: {480 + frame_w} by {600 + frame_h}", hints)
        self.assertIn(f"maximum size: {800 + frame_w} by {1200 + frame_h}", hints)

    def test_has_the_compiled_in_icon(self):
        icon = self.window.prop("_NET_WM_ICON")
        self.assertTrue(icon.startswith("Icon (32 x 32)"), icon[:80])

    def test_has_keyboard_focus(self):
        focused = wait_until(lambda: display.run(["xdotool", "getwindowfocus"], check=False).strip(),
                             10, "a focused window")
        self.assertEqual(int(focused), self.window.id)


class WindowFromThePage(unittest.TestCase):
    """The page's viewport (the window's content), read through WebDriver."""

    def setUp(self):
        self.sandbox = Sandbox()
        self.driver = WebDriver(display, self.sandbox)
        self.addCleanup(self.sandbox.remove)
        self.addCleanup(self.driver.stop)
        self.driver.start()
        self.addCleanup(self.driver.end_session)
        windows = wait_until(display.app_windows, 30, "the window")
        self.assertEqual(len(windows), 1)
        self.window = Window(display, windows[0])

    def viewport(self):
        return tuple(self.driver.run("return [window.innerWidth, window.innerHeight]"))

    def test_page_origin_and_secure_context(self):
        href, secure = self.driver.run("return [location.href, window.isSecureContext]")
        self.assertEqual(href, "tidra://localhost/")
        self.assertTrue(secure)

    def test_content_is_600_by_800(self):
        self.assertEqual(self.viewport(), (600, 800))

    def test_resizing_is_clamped_to_the_limits(self):
        left, right, top, bottom = self.window.frame_extents()
        cases = [  # requested outer size -> expected content size
            ((300, 300), (480, 600)),
            ((3000, 3000), (800, 1200)),
            ((700 + left + right, 900 + top + bottom), None),  # within limits: taken as asked
        ]
        for requested, expected in cases:
            with self.subTest(requested=requested):
                before = self.viewport()
                self.window.resize(*requested)
                if expected is None:
                    got = wait_until(lambda: self.viewport() if self.viewport() != before else None,
                                     20, "the resize")
                    self.assertTrue(680 <= got[0] <= 700 and 880 <= got[1] <= 900, got)
                else:
                    got = wait_until(lambda: self.viewport() == expected and expected, 20,
                                     f"the content size {expected}")
                    self.assertEqual(got, expected)


class AutomationIsOffInTheShippedBuild(unittest.TestCase):
    def test_webdriver_cannot_take_over_lumora(self):
        sandbox = Sandbox()
        driver = WebDriver(display, sandbox)
        self.addCleanup(sandbox.remove)
        self.addCleanup(driver.stop)
        answers = []

        def ask_for_a_session():
            options = {"binary": str(executable("lumora")), "args": []}
            try:
                answers.append(driver.request("POST", "/session", {
                    "capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": options}}}))
            except OSError as error:  # no answer at all
                answers.append({"no answer": str(error)})

        asking = threading.Thread(target=ask_for_a_session, daemon=True)
        asking.start()
        window = Window(display, wait_until(display.app_windows, 90, "the window")[0])
        self.addCleanup(lambda: os.kill(int(window.prop("_NET_WM_PID")), signal.SIGKILL))
        # The app is up; an app that allowed automation would now be driven.
        asking.join(15)
        self.assertFalse(any("sessionId" in a.get("value", {}) for a in answers
                             if isinstance(a.get("value"), dict)), answers)


if __name__ == "__main__":
    unittest.main()
