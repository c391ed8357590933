"""Edit -> Undo and Redo of the application menu in the real lumora under
Xvfb + openbox, chosen with the mouse from the menu F10 opens: outside a text
field they undo and redo the list, in a text field they undo the field's
typing, and the items are as sensitive as the page says they can act (read
from the actions the application exports on the session bus).
"""

from __future__ import annotations

import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import harness as h  # noqa: E402

SETTLE = 20.0  # deadline for the page and the shell to react

TASK_LABELS = """
return [...document.querySelectorAll('[role="button"][aria-label^="Task: "]')]
  .map((row) => row.getAttribute('aria-label'));
"""


def shown_windows(display: h.Display) -> list[int]:
    """The top-level windows mapped on the screen, menus included (GTK keeps
    helper windows mapped off screen; they do not count)."""
    out = display.run(["xwininfo", "-root", "-children"], check=False)
    ids = [int(line.split()[0], 16) for line in out.splitlines() if line.strip().startswith("0x")]
    def shown(window_id: int) -> bool:
        info = display.run(["xwininfo", "-id", str(window_id)], check=False)
        if "IsViewable" not in info:
            return False
        g = h.Window(display, window_id).geometry()
        return g.x >= 0 and g.y >= 0 and g.width > 20 and g.height > 20
    return [window_id for window_id in ids if shown(window_id)]


class EditMenu(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = h.Display()
        cls.sandbox = h.Sandbox()
        cls.driver = None
        try:
            cls.driver = h.WebDriver(cls.display, cls.sandbox).start()
            ids = h.wait_until(cls.display.app_windows, h.START_TIMEOUT, "the app window")
            cls.window = h.Window(cls.display, ids[0])
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        # Each step runs even when an earlier one fails.
        try:
            if cls.driver:
                try:
                    cls.driver.end_session()
                finally:
                    cls.driver.stop()
        finally:
            try:
                cls.display.stop()
            finally:
                cls.sandbox.remove()

    def setUp(self):
        self.window.activate()
        # A menu left open by a failed test would take the keys.
        if set(shown_windows(self.display)) - {self.frame()}:
            self.window.press_keys("Escape Escape")

    def frame(self) -> int:
        """The window manager's frame around the app window (a child of the root)."""
        out = self.display.run(["xwininfo", "-id", str(self.window.id), "-tree"], check=False)
        for line in out.splitlines():
            if line.strip().startswith("Parent window id:"):
                parent = int(line.split(":")[1].split()[0], 16)
                return parent
        return self.window.id

    # --- the page ---

    def tasks(self) -> list[str]:
        return self.driver.run(TASK_LABELS)

    def focus(self, selector: str):
        self.driver.run("document.querySelector(arguments[0]).focus()", selector)
        h.wait_until(lambda: self.driver.run("return document.activeElement.matches(arguments[0])", selector),
                     SETTLE, f"focus on {selector}")

    # --- the menu ---

    def enabled(self, action: str) -> bool:
        """Whether the application's action is enabled, as the session bus shows it."""
        out = subprocess.run(
            ["gdbus", "call", "--session", "--dest", h.APP_ID, "--object-path",
             "/" + h.APP_ID.replace(".", "/"), "--method", "org.gtk.Actions.Describe", action],
            capture_output=True, text=True, timeout=30, check=True).stdout
        return out.strip().startswith("((true")

    def choose(self, item: int):
        """Opens the menu with F10 and clicks Edit, then the Edit menu's item number `item` (0: Undo, 1: Redo)."""
        before = set(shown_windows(self.display))
        self.window.press_keys("F10")
        menu = h.wait_until(lambda: [w for w in shown_windows(self.display) if w not in before],
                            SETTLE, "the menu to open")[0]
        bar = h.Window(self.display, menu).geometry()
        # Six entries of one height: Tidra, File, Edit, View, Window, Help.
        row = bar.height / 6
        shown = before | {menu}
        self.click(bar.x + bar.width // 2, round(bar.y + 2.5 * row))
        submenu = h.wait_until(lambda: [w for w in shown_windows(self.display) if w not in shown],
                               SETTLE, "the Edit menu to open")[0]
        edit = h.Window(self.display, submenu).geometry()
        # Undo and Redo come first; their rows have the height of the bar's.
        self.click(edit.x + edit.width // 2, round(edit.y + (item + 0.5) * row))
        h.wait_until(lambda: not set(shown_windows(self.display)) - before, SETTLE, "the menu to close")

    def click(self, x: int, y: int):
        self.display.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])

    # --- the tests ---

    def test_outside_a_text_field_undo_and_redo_step_the_list(self):
        start = self.tasks()
        self.focus('[role="button"][aria-label^="Task: "]')
        h.wait_until(lambda: not self.enabled("undo"), SETTLE, "Undo to be insensitive with nothing to undo")
        self.assertFalse(self.enabled("redo"))
        self.window.press_keys("Delete")
        h.wait_until(lambda: len(self.tasks()) == len(start) - 1, SETTLE, "the task to be deleted")
        h.wait_until(lambda: self.enabled("undo"), SETTLE, "Undo to become sensitive")

        self.choose(0)
        h.wait_until(lambda: self.tasks() == start, SETTLE, "Edit > Undo to bring the task back")
        h.wait_until(lambda: self.enabled("redo") and not self.enabled("undo"), SETTLE,
                     "Redo sensitive and Undo not")

        self.choose(1)
        h.wait_until(lambda: len(self.tasks()) == len(start) - 1, SETTLE, "Edit > Redo to delete it again")
        h.wait_until(lambda: not self.enabled("redo"), SETTLE, "Redo to be insensitive again")
        self.choose(0)
        h.wait_until(lambda: self.tasks() == start, SETTLE, "the list as it was")

    def test_in_a_text_field_undo_is_the_fields_text_undo(self):
        start = self.tasks()
        self.focus("#main-todo-input")
        self.display.run(["xdotool", "type", "--delay", "20", "typed words"])
        value = lambda: self.driver.run("return document.querySelector('#main-todo-input').value")  # noqa: E731
        h.wait_until(lambda: value() == "typed words", SETTLE, "the typing to arrive")
        # In a field the items act even when the list has nothing to undo.
        h.wait_until(lambda: self.enabled("undo"), SETTLE, "Undo to be sensitive in the field")

        self.choose(0)
        h.wait_until(lambda: value() != "typed words", SETTLE, "Edit > Undo to undo the typing")
        self.assertEqual(self.tasks(), start)
        self.choose(1)
        h.wait_until(lambda: value() == "typed words", SETTLE, "Edit > Redo to type it again")
        self.assertEqual(self.tasks(), start)


if __name__ == "__main__":
    unittest.main(verbosity=2)
