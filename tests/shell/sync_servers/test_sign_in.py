"""A wrong password, as a past run left it in the Secret Service: the sync
button says "sign-in failed", the app does not try again on its own while
the account is unchanged, and no file or log holds the password.

Radicale only: Xandikos has no authentication and lets any password in."""

import unittest
from pathlib import Path

from harness.list_keys import ListKeys
from harness.radicale import Radicale
from harness.synced_app import SyncedApp

from pair import PASSWORD, USER, SyncServerCase

WRONG_PASSWORD = "wrong-" + PASSWORD[::-1]


def files_holding(root: Path, secret: bytes) -> list[str]:
    return [str(path) for path in root.rglob("*") if path.is_file() and secret in path.read_bytes()]


class WrongPasswordOnRadicale(SyncServerCase):
    server_kind = Radicale
    app_names = ("witness",)  # signed in: its own syncs mark the passing of time on the server

    def test_a_wrong_password_shows_sign_in_failed_stops_and_is_written_nowhere(self):
        (witness,) = self.apps
        app = SyncedApp(self.display, "wrong password")
        self.addCleanup(app.close)
        app.write_account(self.server.url, USER, self.collection, WRONG_PASSWORD)
        app.start()

        status = self.wait_for(lambda: (lambda s: s if s and s["state"] == "failed" else None)(app.sync_status()),
                               "the sync button to show the failure", app)
        self.assertIn("sign-in failed", status["label"])
        attempts = self.server.failed_logins(USER)
        self.assertGreaterEqual(attempts, 1)
        self.assertLessEqual(attempts, 3, "the sign-in was tried again and again")

        # What would start a cycle (a change, the window gaining focus) while
        # the witness's syncs show seconds passing on the server.
        ListKeys(app).add_task("Changed after the failure")
        witness_keys = ListKeys(witness)
        for text in ("Witness one", "Witness two"):
            witness_keys.add_task(text)
            self.push(witness)
        app.activate()
        witness_keys.add_task("Witness three")
        self.push(witness)
        self.assertEqual(self.server.failed_logins(USER), attempts,
                         "the app tried the refused password again on its own")
        self.assertEqual(app.sync_status()["state"], "failed")

        secret = WRONG_PASSWORD.encode()
        self.assertEqual(files_holding(app.sandbox.root, secret), [])
        self.assertNotIn(WRONG_PASSWORD, app.logs())
        self.assertNotIn(WRONG_PASSWORD, self.server.log())
        # The Secret Service still has it, where it belongs.
        self.assertEqual(app.secrets.lookup(self.server.url, USER), WRONG_PASSWORD)

        # A changed account signs in and syncs.
        app.connect(self.server.url, USER, PASSWORD, self.collection)
        self.wait_for(lambda: self.item(app, "Witness three"), "the corrected account to sync", app)
        self.assertEqual(app.secrets.lookup(self.server.url, USER), PASSWORD)


if __name__ == "__main__":
    unittest.main(verbosity=2)
