#!/usr/bin/env python3
"""The first upload of a list of 1,000 tasks of 3 subtasks each (4,000 to-dos)
to a Radicale on this machine, and the idle cycles after it: the real
lumora-webdriver under Xvfb with its own home and Secret Service, the account
set through the shell's connect command as the sync dialog does.

Reports the time from connect to the last object on the server and to the
sync button's "synced", then for a few Sync Nows on the unchanged list the
requests Radicale saw and the UI process's CPU per cycle.

    dbus-run-session --config-file=tests/shell/xvfb/session-bus.conf -- \\
        /usr/bin/python3 bench/sync/first_upload.py [--tasks 1000] [--idle 5]
"""
from __future__ import annotations

import argparse
import json
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "shell"))

from harness import Display, wait_until  # noqa: E402
from harness.caldav_client import ForeignClient  # noqa: E402
from harness.radicale import Radicale  # noqa: E402
from harness.synced_app import SyncedApp  # noqa: E402

USER, PASSWORD = "alice", "bench-password"
UPLOAD_TIMEOUT = 1800.0


def seed(tasks: int) -> str:
    return json.dumps([
        {"id": f"{1765000000000 + i * 10}", "text": f"Task {i}", "completed": False, "expanded": False,
         "subtasks": [{"id": f"{1765000000000 + i * 10 + j}", "text": f"Subtask {i}.{j}", "completed": False}
                      for j in (1, 2, 3)]}
        for i in range(tasks)])


def ui_cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / 100.0  # utime + stime, in clock ticks of 10 ms


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tasks", type=int, default=1000)
    parser.add_argument("--idle", type=int, default=5, help="idle cycles timed after the upload")
    args = parser.parse_args()
    items = args.tasks * 4

    display = Display()
    server = Radicale({USER: PASSWORD})
    app = None
    try:
        server.start()
        collection = ForeignClient(server, USER, PASSWORD).make_task_list("tidra", "Tidra")
        app = SyncedApp(display, "bench").start()
        text = seed(args.tasks)
        app.run("localStorage.setItem('tidra-todos', arguments[0]); location.reload();", text)
        wait_until(lambda: app.driver.run("return document.readyState") == "complete"
                   and len(app.todos()) == args.tasks, 300, "the seeded list")
        storage = server.storage

        def objects_on_server() -> int:  # Radicale keeps one file per object, and caches apart
            try:
                folders = [folder for folder in storage.rglob("tidra") if folder.is_dir()]
                return sum(1 for folder in folders for _ in folder.glob("*.ics"))
            except FileNotFoundError:  # a folder renamed under us: read again next time
                return 0

        started = time.monotonic()
        app.connect(server.url, USER, PASSWORD, collection)
        wait_until(lambda: objects_on_server() >= items, UPLOAD_TIMEOUT, f"{items} objects on the server", 0.5)
        uploaded = time.monotonic() - started
        wait_until(lambda: (app.sync_status() or {}).get("state") == "synced", UPLOAD_TIMEOUT, "synced", 0.5)
        synced = time.monotonic() - started
        print(f"first upload of {items} to-dos: on the server after {uploaded:.1f} s, synced after {synced:.1f} s")

        for cycle in range(args.idle):
            requests_before = len(server.request_lines())
            cpu_before = ui_cpu_seconds(app.pid)
            app.sync_now()
            wait_until(lambda: len(server.request_lines()) > requests_before
                       and app.sync_status()["state"] == "synced", 120, "the idle cycle's end", 0.2)
            requests = server.request_lines()[requests_before:]
            print(f"idle cycle {cycle + 1}: {len(requests)} request(s) {requests}, "
                  f"UI process CPU {1000 * (ui_cpu_seconds(app.pid) - cpu_before):.0f} ms (10 ms ticks)")
    finally:
        if app is not None:
            app.close()
        server.remove()
        display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
