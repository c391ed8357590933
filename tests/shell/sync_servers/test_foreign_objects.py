"""Objects Tidra did not write: a to-do another client (python3-caldav) made
with properties Tidra has no field for, and an object no client can read.
One app per server.

Radicale parses every object it is sent and answers 400 to one it cannot
read, and a collection holding such an object in its storage answers 500 to
every listing: no malformed object can sit on a Radicale list that still
serves the rest. The malformed-object test runs against Xandikos, which
keeps such objects as they were sent."""

import unittest

from harness.list_keys import ListKeys
from harness.radicale import Radicale
from harness.xandikos import Xandikos

from pair import SyncServerCase, todo
from server_list import completed, unowned_lines

# Everything here but SUMMARY is another client's and must come back as it was.
FOREIGN_TODO = todo("foreign-parcel", "Pick up the parcel", extra="""
DESCRIPTION:At the post office\\, counter 3.\\nBring the card.
DUE;VALUE=DATE:20261224
CATEGORIES:errands,town
PRIORITY:2
X-OTHER-CLIENT-FLAG;X-ORIGIN="another client":kept as written
BEGIN:VALARM
ACTION:DISPLAY
DESCRIPTION:Parcel
TRIGGER:-PT30M
END:VALARM
""")

# Objects no client can read, each with the words a shown task would carry.
MALFORMED = {
    # UID is required in a VTODO.
    "no-uid-object": (todo("no-uid-object", "Nameless errand").replace("UID:no-uid-object\r\n", ""), "Nameless"),
    # A bare CR inside a value: Xandikos keeps it, and the XML of a REPORT
    # hands it on as a line break, leaving a line without a colon.
    "bare-cr-object": (todo("bare-cr-object", "Half\rread"), "Half"),
}


class ForeignTodo:
    def test_a_todo_from_another_client_keeps_every_property_tidra_does_not_own(self):
        (app,) = self.apps
        self.assertEqual(self.foreign.put(self.collection, "foreign-parcel.ics", FOREIGN_TODO), 201)
        href = next(o.href for o in self.server_objects() if o.uid == "foreign-parcel")
        before = self.foreign.object(href)

        self.pull(app)
        self.assertIsNotNone(self.item(app, "Pick up the parcel"))
        keys = ListKeys(app)
        keys.retype("Task", "Pick up the parcel", "Pick up the parcel today")
        keys.toggle("Task", "Pick up the parcel today")
        self.push(app)

        after = self.foreign.object(href)
        self.assertEqual(after.uid, "foreign-parcel")
        self.assertEqual(after.summary, "Pick up the parcel today")
        self.assertTrue(completed(after))
        # All three markers that clients read.
        self.assertEqual(after.value("STATUS"), "COMPLETED")
        self.assertIsNotNone(after.value("COMPLETED"))
        self.assertEqual(after.value("PERCENT-COMPLETE"), "100")
        self.assertEqual(unowned_lines(after), unowned_lines(before))


class MalformedObject:
    def test_a_todo_without_uid_is_skipped_and_everything_else_syncs(self):
        self.check_skipped("no-uid-object")

    # The CR reaches the reader through the server's XML as a line break.
    def test_a_bare_cr_in_a_value_is_skipped_and_everything_else_syncs(self):
        self.check_skipped("bare-cr-object")

    def check_skipped(self, name: str):
        (app,) = self.apps
        raw, words = MALFORMED[name]
        beside = f"Beside the {name}"
        self.assertIn(self.foreign.put(self.collection, f"{name}.ics", raw.encode()), (200, 201, 204))
        self.assertEqual(self.foreign.put(self.collection, f"beside-{name}.ics", todo(f"beside-{name}", beside)), 201)
        kept = next(o for o in self.server_objects() if o.href.endswith(f"/{name}.ics"))
        self.addCleanup(self.foreign.delete, kept.href)
        if name == "no-uid-object":
            self.assertIsNone(kept.uid, "the server gave the object a UID")
        else:
            self.assertIn("\r", kept.summary, "the server did not keep the object as sent")

        app.sync_now()
        self.wait_for(lambda: self.item(app, beside), "the readable object to arrive", app)
        ListKeys(app).retype("Task", beside, f"{beside}, read")
        app.sync_now()
        self.wait_for(lambda: any(o.summary == f"{beside}, read" for o in self.server_objects()),
                      "the change beside the broken object to reach the server", app)

        self.assertFalse([t for t in app.todos() if t["text"].startswith(words)], "the malformed object was shown")
        self.assertEqual(self.foreign.object(kept.href).raw, kept.raw, "the malformed object was changed")
        self.assertEqual(app.logs().count(name), 1, "the skipped object is to be logged once, by name, over two cycles")


class ForeignOnRadicale(ForeignTodo, SyncServerCase):
    server_kind = Radicale
    app_names = ("only",)


class ForeignOnXandikos(ForeignTodo, MalformedObject, SyncServerCase):
    server_kind = Xandikos
    app_names = ("only",)


if __name__ == "__main__":
    unittest.main(verbosity=2)
