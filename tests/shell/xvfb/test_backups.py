"""Daily backups of the task list, kept by the shell under the data home.

The real lumora (or lumora-webdriver, where the page's storage must be read
or set) in an isolated home: the first start keeps the day's backup, a
change followed by Ctrl+Q updates it, old days are trimmed, a folder that
cannot be written costs one line on standard error and nothing else, and an
unreadable store never replaces a good backup.
"""

import datetime
import json
import os
import subprocess
import unittest
from pathlib import Path

from harness import APP_ID, App, Display, Sandbox, WebDriver, Window, descendants, process_alive, wait_until

display: Display

START = 90.0   # a cold WebKit start on a loaded machine
SETTLE = 30.0


def setUpModule():
    global display
    display = Display()


def tearDownModule():
    display.stop()


def backup_name(day: datetime.date) -> str:
    return f"tidra-todos-{day.isoformat()}.json"


GOOD_LIST = json.dumps([{"id": "g1", "text": "Good list", "completed": False, "expanded": False,
                         "subtasks": []}], separators=(",", ":"))


class Backups(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.remove)
        self.folder = self.sandbox.data_home / APP_ID / "backups"
        self.today = datetime.date.today()

    # --- launching -------------------------------------------------------------

    def start_driven(self) -> tuple[WebDriver, Window, int]:
        """lumora-webdriver, whose page storage the test can read and set."""
        driver = WebDriver(display, self.sandbox)
        self.addCleanup(driver.stop)
        driver.start()
        window = Window(display, wait_until(display.app_windows, 30, "the window")[0])
        return driver, window, int(window.prop("_NET_WM_PID"))

    def start_plain(self) -> tuple[App, Window]:
        app = App(display, self.sandbox)
        self.addCleanup(app.stop)
        return app, app.window(START)

    def quit_with_ctrl_q(self, window: Window, pid: int):
        window.activate()
        window.press_keys("ctrl+q")
        wait_until(lambda: not process_alive(pid), SETTLE, "the app to quit")

    def end_driven(self, driver: WebDriver, window: Window, pid: int):
        # The app's storage is written by its network process, which commits
        # the last changes after the window's process has gone: the run is
        # over, for the next start in this home, once all of them have ended.
        tree = [pid, *descendants(pid)]
        self.quit_with_ctrl_q(window, pid)
        wait_until(lambda: not any(process_alive(p) for p in tree), SETTLE, "every process of the app to end")
        driver.end_session()
        driver.stop()

    # --- the folder ------------------------------------------------------------

    def backup(self, day: datetime.date | None = None) -> Path:
        return self.folder / backup_name(day or self.today)

    def read_backup(self, day: datetime.date | None = None) -> str | None:
        try:
            return self.backup(day).read_text()
        except FileNotFoundError:
            return None

    def stored_list(self, driver: WebDriver) -> str:
        return driver.run("return localStorage.getItem('tidra-todos')")

    # --- tests -----------------------------------------------------------------

    def test_a_first_start_keeps_the_stored_list_and_a_change_then_ctrl_q_updates_it(self):
        driver, window, pid = self.start_driven()
        stored = self.stored_list(driver)
        self.assertTrue(stored)
        wait_until(lambda: self.read_backup() == stored, START, "today's backup of the stored list")
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), [backup_name(self.today)])

        window.activate()
        window.press_keys("slash")
        display.run(["xdotool", "type", "--delay", "30", "Kept at quit"])
        window.press_keys("Return")
        changed = wait_until(lambda: (lambda text: text if "Kept at quit" in text else None)(
            self.stored_list(driver)), SETTLE, "the new task in the stored list")

        self.end_driven(driver, window, pid)
        self.assertEqual(self.read_backup(), changed)
        # No temporary file is left behind.
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), [backup_name(self.today)])

    def test_sixteen_days_of_backups_are_trimmed_to_fourteen(self):
        self.folder.mkdir(parents=True)
        for back in range(1, 17):
            self.backup(self.today - datetime.timedelta(days=back)).write_text("[]")
        (self.folder / "notes.txt").write_text("not a backup")

        app, window = self.start_plain()
        expected = sorted([backup_name(self.today - datetime.timedelta(days=back)) for back in range(14)]
                          + ["notes.txt"])
        wait_until(lambda: sorted(p.name for p in self.folder.iterdir()) == expected, START,
                   "fourteen days of backups")
        self.quit_with_ctrl_q(window, app.process.pid)
        self.assertEqual(app.wait(), 0, app.stderr())

    def test_a_folder_that_cannot_be_written_costs_one_line_and_nothing_else(self):
        self.folder.mkdir(parents=True)
        self.make_read_only(self.folder)
        app, window = self.start_plain()
        line = wait_until(lambda: [l for l in app.stderr().splitlines() if "snapshot" in l], START,
                          "the failed backup's line")
        self.assertIn(str(self.folder), line[0])

        # The app goes on: it takes keys, keeps its window, and quitting ends it with 0.
        window.activate()
        window.press_keys("slash")
        display.run(["xdotool", "type", "--delay", "30", "Still working"])
        window.press_keys("Return")
        self.assertTrue(process_alive(app.process.pid))
        self.assertEqual(app.windows(), [window.id])
        self.quit_with_ctrl_q(window, app.process.pid)
        self.assertEqual(app.wait(), 0, app.stderr())
        self.assertEqual(len([l for l in app.stderr().splitlines() if "snapshot" in l]), 1, app.stderr())
        self.assertEqual(list(self.folder.iterdir()), [])

    def store_unreadable_text_with_a_good_backup(self):
        """A run in which the store goes bad while the day already has a good backup."""
        driver, window, pid = self.start_driven()
        wait_until(lambda: self.read_backup(), START, "today's first backup")
        driver.run("localStorage.setItem('tidra-todos', '{not a list')")
        self.backup().write_text(GOOD_LIST)
        self.end_driven(driver, window, pid)

    def test_an_unreadable_store_leaves_the_existing_backup_untouched(self):
        self.store_unreadable_text_with_a_good_backup()
        self.assertEqual(self.read_backup(), GOOD_LIST)

        # The next start finds the bad text (the page keeps it aside) and shows
        # its seed list instead, and stores that: neither the first backup,
        # read again until the store holds a list, nor the one at quit may
        # replace the day's good backup with it.
        driver, window, pid = self.start_driven()
        wait_until(lambda: "Morning Routine" in (self.stored_list(driver) or ""), START,
                   "the page's seed list in place of the unreadable text")
        kept_aside = driver.run("return Object.keys(localStorage).filter("
                                "k => localStorage.getItem(k) === '{not a list')")
        self.assertEqual(len(kept_aside), 1, "the page did not find the unreadable text")
        self.assertRegex(kept_aside[0], r"^tidra-todos-unreadable-")
        self.end_driven(driver, window, pid)
        self.assertEqual(self.read_backup(), GOOD_LIST)

    def test_a_list_changed_after_an_unreadable_start_is_kept(self):
        """A user who goes on working after the repair still gets backups."""
        self.store_unreadable_text_with_a_good_backup()
        driver, window, pid = self.start_driven()
        wait_until(lambda: "Morning Routine" in (self.stored_list(driver) or ""), START, "the seed list")
        window.activate()
        window.press_keys("slash")
        display.run(["xdotool", "type", "--delay", "30", "Worked on"])
        window.press_keys("Return")
        changed = wait_until(lambda: (lambda text: text if "Worked on" in text else None)(
            self.stored_list(driver)), SETTLE, "the new task in the stored list")
        self.end_driven(driver, window, pid)
        self.assertEqual(self.read_backup(), changed)

    def test_a_later_run_from_the_untouched_seed_leaves_the_good_backup(self):
        """The repair is remembered: the next start finds the seed list stored, as
        readable as any list of the user's, and still may not replace the day's backup."""
        self.store_unreadable_text_with_a_good_backup()
        driver, window, pid = self.start_driven()
        seed = wait_until(lambda: (lambda text: text if "Morning Routine" in text else None)(
            self.stored_list(driver) or ""), START, "the seed list")
        self.end_driven(driver, window, pid)
        self.assertEqual(self.read_backup(), GOOD_LIST)

        driver, window, pid = self.start_driven()
        self.assertEqual(self.stored_list(driver), seed)
        self.end_driven(driver, window, pid)
        self.assertEqual(self.read_backup(), GOOD_LIST)

    def test_the_menu_item_offers_the_files_and_restoring_one_is_undoable(self):
        self.folder.mkdir(parents=True)
        yesterday, before = (self.today - datetime.timedelta(days=n) for n in (1, 2))
        self.backup(yesterday).write_text(GOOD_LIST)
        self.backup(before).write_text("{broken")
        driver, window, pid = self.start_driven()
        present = wait_until(lambda: self.read_backup(), START, "today's first backup")

        # The File menu's item, activated as the menu does: the application's action.
        display.run(["gdbus", "call", "--session", "--dest", APP_ID, "--object-path",
                     "/" + APP_ID.replace(".", "/"), "--method", "org.gtk.Actions.Activate",
                     "restore-backup", "[]", "{}"])
        offered = wait_until(lambda: driver.run(
            "return [...document.querySelectorAll('[data-backup]')]"
            ".map(b => [b.dataset.backup, b.disabled, b.innerText.replace(/\\s+/g, ' ')])"),
            SETTLE, "the restore dialog")
        self.assertEqual([(date, disabled) for date, disabled, _ in offered],
                         [(self.today.isoformat(), False), (yesterday.isoformat(), False),
                          (before.isoformat(), True)])
        self.assertIn("1 task · 1 open", offered[1][2])
        self.assertIn("Unreadable", offered[2][2])

        # From the keyboard: down from today's backup to yesterday's, Enter restores it.
        window.activate()
        wait_until(lambda: driver.run("return document.activeElement.dataset.backup")
                   == self.today.isoformat(), SETTLE, "focus in the dialog")
        window.press_keys("Down")
        window.press_keys("Return")
        wait_until(lambda: self.stored_list(driver) == GOOD_LIST, SETTLE, "the restored list")
        window.press_keys("ctrl+z")
        wait_until(lambda: self.stored_list(driver) == present, SETTLE, "the list before the restore")
        self.end_driven(driver, window, pid)

    # --- helpers ---------------------------------------------------------------

    def make_read_only(self, folder: Path):
        """A folder that this user cannot write: its mode, or for root (whom modes do
        not stop) a read-only file system mounted over it."""
        if os.geteuid() != 0:
            folder.chmod(0o555)
            self.addCleanup(folder.chmod, 0o755)
            return
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "ro,size=64k", "tidra-ro", str(folder)],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("as root, a read-only folder needs the right to mount (CAP_SYS_ADMIN) a tmpfs over it: "
                          f"{mounted.stderr.strip()}")
        self.addCleanup(subprocess.run, ["umount", str(folder)], check=False)


if __name__ == "__main__":
    unittest.main(verbosity=2)
