"""Two real lumora apps under one Xvfb, separate homes and keyrings, on one
task list of a real CalDAV server: the same tests against Radicale and
against Xandikos."""

import unittest

from harness.radicale import Radicale
from harness.xandikos import Xandikos

from conflicts import Conflicts
from offline import Offline
from pair import SyncServerCase
from travels import Travels


class TwoAppsOnRadicale(Travels, Conflicts, Offline, SyncServerCase):
    server_kind = Radicale


class TwoAppsOnXandikos(Travels, Conflicts, Offline, SyncServerCase):
    server_kind = Xandikos


if __name__ == "__main__":
    unittest.main(verbosity=2)
