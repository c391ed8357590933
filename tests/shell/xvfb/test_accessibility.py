"""What assistive technology reads of the real lumora window: the accessibility
tree over AT-SPI, with the accessibility bus of this private session.

Run with the system's Python (/usr/bin/python3): pyatspi is a Debian package.
The card list draws only the cards near the visible area; each drawn card
tells its place in the whole list and the list's size.
"""

from __future__ import annotations

import json
import os
import signal
import subprocess
import sys
import unittest

import pyatspi

from harness import (START_TIMEOUT, App, Display, Sandbox, WebDriver, Window, process_alive,
                     wait_until)

TASK_COUNT = 1000
display: Display
bus_launcher: subprocess.Popen | None = None


def seeded_list() -> list[dict]:
    """1,000 tasks: the first expanded with three subtasks (the second done), every fifth done."""
    tasks = []
    for n in range(1, TASK_COUNT + 1):
        subtasks = [{"id": f"{n}-{s}", "text": f"Step {s} of {n}", "completed": s == 2}
                    for s in (1, 2, 3)] if n == 1 else []
        tasks.append({"id": str(n), "text": f"Task {n}", "completed": n % 5 == 0,
                      "expanded": n == 1, "subtasks": subtasks})
    return tasks


def task_label(task: dict) -> str:
    state = "Completed" if task["completed"] else "Active"
    return f"Task: {task['text']}. {state}. {len(task['subtasks'])} subtasks."


def subtask_label(subtask: dict) -> str:
    return f"Subtask: {subtask['text']}. {'Completed' if subtask['completed'] else 'Active'}."


def setUpModule():
    global display, bus_launcher
    display = Display()
    # The accessibility bus, announced on this session's bus; the registry
    # daemon is started on it when the app's bridge first asks for it.
    bus_launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=display.env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)


def tearDownModule():
    if bus_launcher is not None and bus_launcher.poll() is None:
        os.killpg(bus_launcher.pid, signal.SIGTERM)
        try:
            bus_launcher.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(bus_launcher.pid, signal.SIGKILL)
            bus_launcher.wait()
    display.stop()


def attributes(accessible) -> dict[str, str]:
    try:
        return dict(item.split(":", 1) for item in accessible.getAttributes())
    except Exception:  # an object gone while walking
        return {}


def children(accessible) -> list:
    found = []
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            found.append(child)
    return found


def find(accessible, role: str, name: str, depth: int = 0):
    """The first descendant with this role name and accessible name, depth first."""
    if depth > 60:
        return None
    try:
        if accessible.getRoleName() == role and accessible.name == name:
            return accessible
    except Exception:
        return None
    for child in children(accessible):
        hit = find(child, role, name, depth + 1)
        if hit is not None:
            return hit
    return None


def app_accessible(pid: int):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


class ScreenReaderView(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.remove)
        self.tasks = seeded_list()
        self.seed_storage(json.dumps(self.tasks))

    def seed_storage(self, todos: str):
        """Writes the list through the WebDriver build, which shares the app's storage."""
        driver = WebDriver(display, self.sandbox)
        self.addCleanup(driver.stop)
        driver.start()
        driver.run("localStorage.setItem('tidra-todos', arguments[0])", todos)
        window = Window(display, wait_until(display.app_windows, 30, "the window")[0])
        pid = int(window.prop("_NET_WM_PID"))
        window.click(*window.close_button_point())
        wait_until(lambda: not process_alive(pid), 30, "the seeding app to exit")
        driver.end_session()
        driver.stop()

    def launch_with_bridge(self) -> App:
        app = App(display, self.sandbox, accessibility=True)
        self.addCleanup(app.stop)
        return app

    def test_the_list_its_drawn_tasks_and_subtasks_and_its_size_can_be_read(self):
        app = self.launch_with_bridge()
        app.window()

        def drawn_list():
            root = app_accessible(app.process.pid)
            todo = root and find(root, "list", "Todo list")
            items = [c for c in children(todo) if c.getRoleName() == "list item"] if todo else []
            # Settled: the card of the first task and the cards below it are drawn.
            return (todo, items) if len(items) > 5 else None

        todo, items = wait_until(drawn_list, START_TIMEOUT, "the Todo list over AT-SPI", interval=1)
        self.assertLess(len(items), TASK_COUNT)
        read = []
        for item in items:
            attrs = attributes(item)
            place = int(attrs["posinset"])
            self.assertEqual(attrs["setsize"], str(TASK_COUNT))
            task = self.tasks[place - 1]
            rows = [c for c in children(item) if c.name.startswith("Task: ")]
            self.assertEqual([r.name for r in rows], [task_label(task)], f"card {place}")
            read.append((place, rows[0].getRoleName(), rows[0].name))
        places = [place for place, _, _ in read]
        # The cards from the first down, then the last task's card, which is
        # always drawn so that keyboard focus can reach the list's end.
        leading = [place for place in places if place != TASK_COUNT]
        self.assertEqual(leading, list(range(1, len(leading) + 1)))
        self.assertEqual(places[len(leading):], [TASK_COUNT])

        subtasks = find(items[0], "list", "Subtasks for Task 1")
        self.assertIsNotNone(subtasks)
        rows = [c for c in children(subtasks) if c.getRoleName() == "list item"]
        self.assertEqual([r.name for r in rows], [subtask_label(s) for s in self.tasks[0]["subtasks"]])
        for k, row in enumerate(rows, start=1):
            attrs = attributes(row)
            self.assertEqual((attrs.get("posinset"), attrs.get("setsize")), (str(k), str(len(rows))))

        # What a screen reader is handed, for the closing note.
        print(f"\n{todo.getRoleName()} {todo.name!r}: {len(items)} of {TASK_COUNT} items drawn",
              file=sys.stderr)
        for place, role, name in read[:3] + read[-1:]:
            print(f"  list item {place} of {TASK_COUNT}: {role} {name!r}", file=sys.stderr)
        for k, row in enumerate(rows, start=1):
            print(f"  subtask list item {k} of {len(rows)}: {row.name!r}", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
