"""Both apps change the same items while the server is away, so neither sees
the other's change before it makes its own; then the server comes back.
Changes to different fields both survive, on the same field the later
change wins, and an edit beats a delete."""

from __future__ import annotations

from harness.list_keys import ListKeys


class Conflicts:
    """Mixed into a SyncServerCase with two apps."""

    def test_changes_made_on_both_sides_while_apart_merge_per_field(self):
        first, second = self.apps
        keys_first, keys_second = ListKeys(first), ListKeys(second)
        for text in ("Water the plants", "Pay the rent", "Clean the gutters"):
            keys_first.add_task(text)
        self.push(first)
        self.pull(second)

        self.server.stop()
        try:
            # Interleaved, so that each pair's second change is the later one by seconds.
            keys_first.retype("Task", "Water the plants", "Water the plants twice")
            keys_first.retype("Task", "Pay the rent", "Pay the rent by Friday")
            keys_first.delete("Task", "Clean the gutters")
            first.sync_now()  # fails: the change waits
            keys_second.toggle("Task", "Water the plants")
            keys_second.retype("Task", "Pay the rent", "Pay the rent on the 1st")
            keys_second.retype("Task", "Clean the gutters", "Clean the gutters in spring")
            second.sync_now()
        finally:
            self.server.start()

        # The app that changed later syncs first: "later" is when a change was
        # made, not when it reached the server.
        self.settle(second, first)
        for app in (first, second):
            with self.subTest(app=app.name):
                watered = self.item(app, "Water the plants twice")
                self.assertIsNotNone(watered, "the retyping was lost to the completion")
                self.assertTrue(watered["completed"], "the completion was lost to the retyping")
                self.assertIsNotNone(self.item(app, "Pay the rent on the 1st"), "the later retyping did not win")
                self.assertIsNone(self.item(app, "Pay the rent by Friday"))
                self.assertIsNotNone(self.item(app, "Clean the gutters in spring"), "the delete beat the edit")
        self.assertEqual(self.server_outline(), first.outline())
