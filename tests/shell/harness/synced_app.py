"""One lumora (its WebDriver build) with a sync account: its own home, its own
Secret Service on a private session bus, and the page read and driven
through WebKitWebDriver. Several can run side by side on one display; each
finds its own window by the process that owns it."""

from __future__ import annotations

import json
import time

from .processes import descendants, process_alive
from .sandbox import Sandbox
from .secret_service import SecretService
from .timing import EXIT_TIMEOUT, START_TIMEOUT, wait_until
from .webdriver import WebDriver
from .x11 import Display, Window

SYNC_NOW_KEY = "F5"
STORE_KEY = "tidra-todos"

INVOKE = """
const done = arguments[arguments.length - 1];
const internals = window.__TIDRA_INTERNALS__;
if (!internals || !internals.invoke) { done({ failure: "no command channel" }); return; }
internals.invoke(arguments[0], arguments[1]).then(
  (value) => done({ value: value === undefined ? null : value }),
  (failure) => done({ failure: String(failure && failure.message ? failure.message : failure) }));
"""

SYNC_BUTTON = """
const button = document.querySelector('button[data-sync-state]');
return button ? { state: button.dataset.syncState, label: button.getAttribute('aria-label') } : null;
"""


class CommandFailed(RuntimeError):
    """A command the shell answered with an error (its words are the message)."""


def outline(todos: list[dict]) -> list[tuple]:
    """What sync carries of a list: ids, texts, completion and order (not `expanded`)."""
    return [(t["id"], t["text"], t["completed"], [(s["id"], s["text"], s["completed"]) for s in t["subtasks"]])
            for t in todos]


def zone_at_noon() -> str:
    """A POSIX time zone in which it is about noon now: the app's day then does
    not end during the tests. At midnight the daily clear sweeps completed
    tasks from the list while the server keeps them (as it should), and a
    test comparing the two would wait for an agreement that cannot come."""
    east = 12 - time.gmtime().tm_hour  # hours to add to UTC for local noon
    return f"NOON{-east:+d}"  # POSIX counts hours west of UTC


class SyncedApp:
    """Start with start(); close() ends the app, its Secret Service and its home
    (each even when another fails)."""

    def __init__(self, display: Display, name: str):
        self.display, self.name = display, name
        self.sandbox = Sandbox()
        # The shell then logs what asked for each sync cycle.
        self.sandbox.extra_env["G_MESSAGES_DEBUG"] = "tidra-sync"
        self.sandbox.extra_env["TZ"] = zone_at_noon()
        self.driver: WebDriver | None = None
        self.window: Window | None = None
        self.pid: int | None = None
        self._earlier_logs: list[str] = []
        try:
            self.secrets = SecretService(self.sandbox)
        except BaseException:
            self.sandbox.remove()
            raise

    # --- the account ---------------------------------------------------------------

    @property
    def settings_file(self):
        return self.sandbox.config_home / "com.vendrix.lumora" / "sync.ini"

    def write_account(self, url: str, username: str, collection: str, password: str):
        """The account as a past run left it: sync.ini, and the password in the Secret Service."""
        self.settings_file.parent.mkdir(parents=True, exist_ok=True)
        self.settings_file.write_text(f"[sync]\nurl={url}\nusername={username}\ncollection={collection}\n")
        self.secrets.store(url, username, password)

    def connect(self, url: str, username: str, password: str, collection: str):
        """Connects as the sync dialog does, through the shell's command."""
        self.invoke("plugin:sync|connect",
                    {"url": url, "username": username, "password": password, "collection": collection})

    # --- the process ---------------------------------------------------------------

    def start(self) -> "SyncedApp":
        self.driver = WebDriver(self.display, self.sandbox)
        try:
            self.driver.start()
            self.window = Window(self.display, wait_until(self._own_window, START_TIMEOUT, f"{self.name}'s window"))
            self.pid = int(self.window.prop("_NET_WM_PID"))
        except BaseException:
            self.stop()
            raise
        return self

    def _own_window(self) -> int | None:
        mine = set(descendants(self.driver.process.pid))
        for window_id in self.display.app_windows():
            pid = Window(self.display, window_id).prop("_NET_WM_PID")
            if pid.isdigit() and int(pid) in mine:
                return window_id
        return None

    def quit(self):
        """Ctrl+Q, as a user quits; returns once every process of the app has ended
        (the page's storage is committed by its network process, which ends last)."""
        tree = [self.pid, *descendants(self.pid)]
        self.press("ctrl+q")
        wait_until(lambda: not any(process_alive(p) for p in tree), EXIT_TIMEOUT, f"{self.name} to quit")
        self.stop()

    def stop(self):
        """Ends the app and its driver if still running (a failed test's cleanup)."""
        if self.driver is not None:
            try:
                self._earlier_logs.append(self.driver.log())
            except (OSError, ValueError):
                pass
            try:
                self.driver.close()
            except OSError:
                self.driver.stop()
            self.driver = None
        self.window = self.pid = None

    def close(self):
        try:
            self.stop()
        finally:
            try:
                self.secrets.stop()
            finally:
                self.sandbox.remove()

    def logs(self) -> str:
        """Everything the app and its driver wrote, this run and the earlier ones."""
        current = self.driver.log() if self.driver is not None else ""
        return "\n".join([*self._earlier_logs, current])

    # --- the page ------------------------------------------------------------------

    def run(self, script: str, *args):
        return self.driver.run(script, *args)

    def invoke(self, command: str, payload: dict | None = None):
        answer = self.driver.run(INVOKE, command, payload or {}, run_async=True)
        if not isinstance(answer, dict):
            raise CommandFailed(f"{command}: no answer ({answer!r})")
        if "failure" in answer:
            raise CommandFailed(answer["failure"])
        return answer.get("value")

    def stored_text(self) -> str | None:
        return self.driver.run("return localStorage.getItem(arguments[0])", STORE_KEY)

    def todos(self) -> list[dict]:
        """The list as the page stored it."""
        return json.loads(self.stored_text() or "[]")

    def outline(self) -> list[tuple]:
        return outline(self.todos())

    def clear_list(self):
        """Starts this home from an empty list instead of the seed list, as if the
        user had deleted the seed tasks: the page reads its store again on reload."""
        self.driver.run(f"localStorage.setItem('{STORE_KEY}', '[]'); location.reload();")
        wait_until(lambda: self._loaded_with("[]"), START_TIMEOUT, f"{self.name}'s page to start again empty")

    def _loaded_with(self, text: str) -> bool:
        try:
            return (self.driver.run("return document.readyState") == "complete"
                    and self.driver.run("return !!document.querySelector('#main-todo-input')")
                    and self.stored_text() == text)
        except RuntimeError:
            return False

    def sync_status(self) -> dict | None:
        """The header's sync button: {state, label}, or None while no account is set."""
        return self.driver.run(SYNC_BUTTON)

    # --- keys ------------------------------------------------------------------------

    def activate(self):
        self.window.activate()

    def press(self, keys: str):
        """Real key presses to this app's window (activated first: the apps share a display)."""
        self.activate()
        self.window.press_keys(keys)

    def type(self, text: str):
        self.activate()
        self.display.run(["xdotool", "type", "--delay", "30", text])

    def sync_now(self):
        """File > Sync Now, by its key."""
        self.press(SYNC_NOW_KEY)
