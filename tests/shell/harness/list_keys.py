"""The list's own keys, pressed as a user presses them (real X key events to
the app's window): add, retype, check off, move and delete tasks and
subtasks, and undo. A row is put in focus first by its accessible name, the
one thing a key cannot name. Each step returns once the page has stored its
change, so the next step starts from it."""

from __future__ import annotations

import json

from .synced_app import SyncedApp
from .timing import wait_until

SETTLE = 30.0  # the page answers a key at once; this is for a loaded machine

FOCUS_ROW = """
const [kind, text] = arguments;
const row = [...document.querySelectorAll('[tabindex="0"][aria-label]')]
  .find((r) => r.getAttribute('aria-label').startsWith(kind + ': ' + text + '.'));
if (!row) return false;
row.focus();
return document.activeElement === row;
"""

ACTIVE_FIELD = """
const active = document.activeElement;
return active && active.tagName === 'INPUT' ? active.id || active.getAttribute('aria-label') || 'input' : null;
"""


class ListKeys:
    def __init__(self, app: SyncedApp):
        self.app = app

    # --- steps ---------------------------------------------------------------------

    def add_task(self, text: str):
        def keys():
            self.app.press("slash")
            wait_until(lambda: self._field() == "main-todo-input", SETTLE, "the new-task input in focus")
            self.app.type(text)
            self.app.press("Return")
        self._stored_change(keys, f"the task {text!r} added", lambda todos: _has(todos, text))
        self.app.press("Escape")  # out of the field, so later list keys reach the list

    def add_subtask(self, task: str, text: str):
        def keys():
            self.app.press("s")  # opens the panel when closed, then focuses its input
            wait_until(lambda: (self._field() or "").startswith("subtask-input-"), SETTLE,
                       f"the subtask input of {task!r} in focus")
            self.app.type(text)
            self.app.press("Return")
        self._focus("Task", task)
        self._stored_change(keys, f"the subtask {text!r} added", lambda todos: _has(todos, text))
        self.app.press("Escape")

    def retype(self, kind: str, text: str, new_text: str):
        """Opens the row's edit field with "e", replaces its text and saves with Enter."""
        def keys():
            self.app.press("e")
            wait_until(self._field, SETTLE, f"the edit field of {text!r}")
            self.app.press("ctrl+a")
            self.app.type(new_text)
            self.app.press("Return")
        self._focus(kind, text)
        self._stored_change(keys, f"{text!r} retyped as {new_text!r}", lambda todos: _has(todos, new_text))

    def toggle(self, kind: str, text: str):
        was = _find(self.app.todos(), text)["completed"]
        self._focus(kind, text)
        self._stored_change(lambda: self.app.press("space"), f"{text!r} checked",
                            lambda todos: _find(todos, text)["completed"] != was)

    def move(self, kind: str, text: str, direction: str):
        """Alt+Up or Alt+Down on the row."""
        self._focus(kind, text)
        self._stored_change(lambda: self.app.press(f"alt+{direction}"), f"{text!r} moved {direction}")

    def delete(self, kind: str, text: str):
        self._focus(kind, text)
        self._stored_change(lambda: self.app.press("Delete"), f"{text!r} deleted",
                            lambda todos: not _has(todos, text))

    def expand(self, task: str):
        if _find(self.app.todos(), task)["expanded"]:
            return
        self._focus("Task", task)
        self._stored_change(lambda: self.app.press("Right"), f"{task!r} expanded",
                            lambda todos: _find(todos, task)["expanded"])

    def undo(self):
        """Ctrl+Z outside any text field (in a field it would undo the typing)."""
        if self._field():
            self.app.press("Escape")
            wait_until(lambda: not self._field(), SETTLE, "focus out of the text field")
        self._stored_change(lambda: self.app.press("ctrl+z"), "the undo stored")

    # --- helpers -------------------------------------------------------------------

    def _focus(self, kind: str, text: str):
        if kind == "Subtask":
            parent = next((t["text"] for t in self.app.todos() if any(s["text"] == text for s in t["subtasks"])), None)
            if parent is not None:
                self.expand(parent)
        self.app.activate()
        wait_until(lambda: self.app.run(FOCUS_ROW, kind, text), SETTLE, f"the row of {kind} {text!r} in focus")

    def _field(self) -> str | None:
        return self.app.run(ACTIVE_FIELD)

    def _stored_change(self, keys, what: str, done=None):
        """Presses `keys`, then waits until the stored list changed (and shows `done`)."""
        before = self.app.stored_text()
        keys()

        def changed():
            now = self.app.stored_text()
            return now != before and (done is None or done(json.loads(now)))
        wait_until(changed, SETTLE, what)


def _find(todos: list[dict], text: str) -> dict | None:
    for task in todos:
        if task["text"] == text:
            return task
        for sub in task["subtasks"]:
            if sub["text"] == text:
                return sub
    return None


def _has(todos: list[dict], text: str) -> bool:
    return _find(todos, text) is not None
