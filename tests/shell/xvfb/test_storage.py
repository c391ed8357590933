"""The page's local storage survives closing the app and starting it again."""

import secrets
import unittest

from harness import APP_ID, Display, Sandbox, WebDriver, Window, process_alive, wait_until

display: Display


def setUpModule():
    global display
    display = Display()


def tearDownModule():
    display.stop()


class LocalStorage(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.remove)

    def start_app(self) -> tuple[WebDriver, Window, int]:
        driver = WebDriver(display, self.sandbox)
        self.addCleanup(driver.stop)
        driver.start()
        window = Window(display, wait_until(display.app_windows, 30, "the window")[0])
        pid = int(window.prop("_NET_WM_PID"))
        return driver, window, pid

    def close_app(self, driver: WebDriver, window: Window, pid: int):
        # Closed the way a user closes it, not killed: the process must end by itself.
        window.click(*window.close_button_point())
        wait_until(lambda: not process_alive(pid), 30, "the app to exit")
        driver.end_session()
        driver.stop()

    def test_value_written_by_the_page_is_read_back_after_a_restart(self):
        value = secrets.token_hex(16)

        driver, window, pid = self.start_app()
        self.assertIsNone(driver.run("return localStorage.getItem('tidra-test-value')"))
        driver.run("localStorage.setItem('tidra-test-value', arguments[0])", value)
        self.close_app(driver, window, pid)

        # Stored under the user's data directory, keyed by the app's identifier.
        data_dir = self.sandbox.data_home / APP_ID
        self.assertTrue(data_dir.is_dir(), list(self.sandbox.data_home.iterdir()))
        self.assertTrue(any(p.is_file() for p in data_dir.rglob("*")))

        driver, window, pid = self.start_app()
        self.assertEqual(driver.run("return localStorage.getItem('tidra-test-value')"), value)
        self.close_app(driver, window, pid)

    def test_a_fresh_home_starts_with_empty_storage(self):
        driver, window, pid = self.start_app()
        self.assertIsNone(driver.run("return localStorage.getItem('tidra-test-value')"))
        self.close_app(driver, window, pid)


if __name__ == "__main__":
    unittest.main()
