"""Changes made with the list's keys on one app arrive on the other after
Sync Now, or by themselves once the stored list has changed; and a change
that arrives is no step of the user's: Ctrl+Z walks only the steps taken on
that machine."""

from __future__ import annotations

from harness.list_keys import ListKeys


class Travels:
    """Mixed into a SyncServerCase with two apps."""

    def test_tasks_and_subtasks_made_and_changed_on_either_app_arrive_on_the_other(self):
        first, second = self.apps
        keys = {first: ListKeys(first), second: ListKeys(second)}
        steps = [
            (first, "adds tasks and subtasks", lambda k: (
                k.add_task("Buy paint"), k.add_task("Call plumber"),
                k.add_subtask("Buy paint", "Primer"), k.add_subtask("Buy paint", "Rollers"))),
            (second, "retypes, completes a subtask and moves a task", lambda k: (
                k.retype("Task", "Call plumber", "Call the plumber"), k.toggle("Subtask", "Primer"),
                k.move("Task", "Call the plumber", "Up"))),
            (first, "retypes and moves a subtask and completes a task", lambda k: (
                k.retype("Subtask", "Rollers", "Paint rollers"), k.move("Subtask", "Paint rollers", "Up"),
                k.toggle("Task", "Call the plumber"))),
            (second, "deletes a subtask, then a task with its subtasks", lambda k: (
                k.delete("Subtask", "Primer"), k.delete("Task", "Buy paint"))),
        ]
        for source, what, act in steps:
            target = second if source is first else first
            with self.subTest(f"{source.name} {what}"):
                act(keys[source])
                expected = source.outline()
                self.push(source)
                self.pull(target)
                self.assertEqual(target.outline(), expected)

        # What the steps leave, on both apps and on the server.
        plumber = self.item(first, "Call the plumber")
        self.assertIsNotNone(plumber)
        self.assertTrue(plumber["completed"])
        texts = {o.summary for o in self.server_objects()}
        self.assertFalse({"Buy paint", "Primer", "Paint rollers", "Rollers", "Call plumber"} & texts, texts)
        self.assertEqual(self.server_outline(), second.outline())

    def test_an_edit_goes_to_the_server_by_itself_once_the_stored_list_changes(self):
        first, second = self.apps
        self.settle(first, second)
        # From here on, nothing but the edit changes first's stored list: the
        # server holds nothing it has not seen.
        log_before = len(first.logs())
        ListKeys(first).add_task("Sent without Sync Now")
        self.wait_for(lambda: "change asks for a cycle" in first.logs()[log_before:],
                      "the stored list's change to ask for a sync cycle", first)
        self.wait_for(lambda: "Sent without Sync Now" in {o.summary for o in self.server_objects()},
                      "the server to hold the edit", first)
        self.settle(first, second)

    def test_undo_after_a_change_arrives_takes_back_only_the_local_step(self):
        first, second = self.apps
        local, arrived = ListKeys(first), ListKeys(second)
        local.add_task("Step taken here")
        arrived.add_task("Change from the other machine")
        self.push(second)
        self.pull(first)
        self.assertIsNotNone(self.item(first, "Change from the other machine"))

        local.undo()
        self.assertIsNone(self.item(first, "Step taken here"), "Ctrl+Z did not take back the local step")
        self.assertIsNotNone(self.item(first, "Change from the other machine"),
                             "Ctrl+Z took back the change that arrived")
        first.press("ctrl+shift+z")
        self.wait_for(lambda: self.item(first, "Step taken here"), "Ctrl+Shift+Z to bring the local step back",
                      first)
        self.assertIsNotNone(self.item(first, "Change from the other machine"))
        self.settle(first, second)
