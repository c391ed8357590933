"""The fixture the sync tests share: one Xvfb display, one CalDAV server
(Radicale or Xandikos, chosen by the concrete class), a task list on it made
by another client and holding a few to-dos, and real lumora apps, each with
its own home and Secret Service, connected to that list.

Each app finds its account at start: sync.ini in its configuration folder
and the password stored with secret-tool. The server and the apps start
once per class; the tests of a class share the list and keep to items of
their own. Everything waits on a condition (the server's objects, each
page's stored list); sync runs by Sync Now (F5)."""

from __future__ import annotations

import secrets
import unittest

from harness import Display, wait_until
from harness.caldav_client import ForeignClient
from harness.radicale import Radicale
from harness.synced_app import SyncedApp
from harness.xandikos import Xandikos

from server_list import server_outline

USER = "alice"
PASSWORD = f"pw-{secrets.token_hex(12)}"  # unique, so a search of every log for it means something
SYNC_TIMEOUT = 120.0  # a cycle is quick; this is for a loaded machine with two WebKit apps
# To-dos another client made before the apps connected: the list is never
# nearly empty, so no step of a test deletes more than half of it (which
# would stop the cycle to ask).
BALLAST = ("Renew the passport", "Book the dentist", "Sort the photos", "Fix the bike bell",
           "Plan the picnic", "Return the library books")


def todo(uid: str, summary: str, sort_order: int | None = None, extra: str = "") -> str:
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Tidra tests//Another client//EN", "BEGIN:VTODO",
             f"UID:{uid}", "DTSTAMP:20261201T090000Z", "CREATED:20261201T090000Z", f"SUMMARY:{summary}"]
    if sort_order is not None:
        lines.append(f"X-APPLE-SORT-ORDER:{sort_order}")
    if extra:
        lines.extend(extra.strip("\r\n").replace("\r\n", "\n").split("\n"))
    lines += ["END:VTODO", "END:VCALENDAR"]
    return "\r\n".join(lines) + "\r\n"


def start_server(kind: type):
    server = kind({USER: PASSWORD}) if kind.needs_password else kind()
    try:
        return server.start()
    except BaseException:
        server.remove()
        raise


class SyncServerCase(unittest.TestCase):
    """Set `server_kind` (Radicale or Xandikos) and `app_names` in the concrete class."""

    server_kind: type = Radicale
    app_names: tuple[str, ...] = ("first", "second")

    @classmethod
    def setUpClass(cls):
        # Class cleanups run even when this fails half way, last made first.
        cls.display = Display()
        cls.addClassCleanup(cls.display.stop)
        cls.server = start_server(cls.server_kind)
        cls.addClassCleanup(cls.server.remove)
        cls.foreign = ForeignClient(cls.server, USER, PASSWORD)
        cls.collection = cls.foreign.make_task_list("tidra", "Tidra")
        for number, text in enumerate(BALLAST):
            cls.foreign.put(cls.collection, f"ballast-{number}.ics", todo(f"ballast-{number}", text, number))
        cls.apps = []
        for name in cls.app_names:
            app = SyncedApp(cls.display, name)
            cls.addClassCleanup(app.close)
            # A first run empties the list (its seed tasks are no part of the
            # tests); the account then is there at start, as a past run left it.
            app.start()
            app.clear_list()
            app.quit()
            app.write_account(cls.server.url, USER, cls.collection, PASSWORD)
            app.start()
            cls.apps.append(app)
        for app in cls.apps:
            cls.wait_for(lambda app=app: app.outline() == cls.server_outline(), f"{app.name} to show the server's list",
                         app)

    # --- reading ---------------------------------------------------------------------

    @classmethod
    def server_objects(cls):
        return cls.foreign.objects(cls.collection)

    @classmethod
    def server_outline(cls) -> list[tuple]:
        return server_outline(cls.server_objects())

    @staticmethod
    def item(app: SyncedApp, text: str) -> dict | None:
        """The task or subtask of `app`'s stored list with this text."""
        for task in app.todos():
            if task["text"] == text:
                return task
            for sub in task["subtasks"]:
                if sub["text"] == text:
                    return sub
        return None

    @classmethod
    def wait_for(cls, condition, what: str, *apps: SyncedApp, timeout: float = SYNC_TIMEOUT):
        """wait_until, with what each app and the server hold when it times out."""
        try:
            return wait_until(condition, timeout, what)
        except TimeoutError as timeout_error:
            lines = [str(timeout_error), f"server: {cls.server_outline()}"]
            for app in apps:
                lines += [f"{app.name}: {app.outline()}", f"{app.name} status: {app.sync_status()}",
                          f"{app.name} log (end): {app.logs()[-3000:]}"]
            raise AssertionError("\n".join(lines)) from None

    # --- syncing ---------------------------------------------------------------------

    def push(self, app: SyncedApp):
        """Sync Now on `app`, until the server holds its list."""
        app.sync_now()
        self.wait_for(lambda: self.server_outline() == app.outline(), f"the server to hold {app.name}'s list", app)

    def pull(self, app: SyncedApp):
        """Sync Now on `app`, until it holds the server's list."""
        app.sync_now()
        self.wait_for(lambda: app.outline() == self.server_outline(), f"{app.name} to hold the server's list", app)

    def settle(self, first: SyncedApp, second: SyncedApp):
        """Both apps' changes merged on the server and back on both: `first` syncs,
        then `second` (which merges both sides' changes), then `first` again."""
        self.push(first)
        self.push(second)
        self.pull(first)
        self.assertEqual(first.outline(), second.outline())
