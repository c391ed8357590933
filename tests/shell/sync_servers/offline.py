"""Changes made while the server is away wait, across a restart of the app,
and arrive once when the server is back: no edit lost, no object doubled."""

from __future__ import annotations

from collections import Counter

from harness.list_keys import ListKeys


class Offline:
    """Mixed into a SyncServerCase with two apps."""

    def test_edits_made_offline_arrive_once_after_a_restart(self):
        first, second = self.apps
        keys = ListKeys(first)
        keys.add_task("Mend the fence")
        keys.add_task("Oil the hinges")
        self.push(first)
        self.pull(second)

        self.server.stop()
        try:
            keys.add_task("Made while offline")
            keys.add_subtask("Made while offline", "Offline step")
            keys.retype("Task", "Mend the fence", "Mend the garden fence")
            keys.toggle("Task", "Oil the hinges")
            first.sync_now()
            self.wait_for(lambda: (first.sync_status() or {}).get("state") == "offline",
                          "the sync button to show offline", first)
            expected = first.outline()
            first.quit()
            first.start()
            self.assertEqual(first.outline(), expected)
        finally:
            self.server.start()

        self.push(first)
        self.pull(second)
        self.assertEqual(second.outline(), expected)
        objects = self.server_objects()
        doubled = {uid: n for uid, n in Counter(o.uid for o in objects).items() if n > 1}
        self.assertEqual(doubled, {}, "an object was sent twice")
        doubled = {text: n for text, n in Counter(o.summary for o in objects).items() if n > 1}
        self.assertEqual(doubled, {}, "an item was sent twice under different UIDs")
        for text in ("Made while offline", "Offline step", "Mend the garden fence"):
            self.assertIsNotNone(self.item(second, text), text)
        self.assertTrue(self.item(second, "Oil the hinges")["completed"])
