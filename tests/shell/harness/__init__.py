"""Fixtures for driving the real lumora executable, shared by the shell tests
(Xvfb, weston, window chrome) and the benchmarks under bench/.

Displays   x11.Display: Xvfb + openbox; wayland.Weston (headless) and
           wayland.NestedWeston (weston in an X display, pointer from xdotool).
Sandbox    an isolated HOME and XDG directories per launch.
App        one launched process with helpers to find, inspect and close its window.
WebDriver  a small client of WebKitWebDriver's HTTP API, for reading and driving the page.
Sync       Radicale and Xandikos (CalDAV servers on 127.0.0.1), SecretService (a keyring on a
           private session bus), SyncedApp (an app with a sync account) and ListKeys (the
           list's keys); harness.caldav_client is another CalDAV client, for the system Python.

Everything waits by polling a condition with a deadline (timing.wait_until);
nothing relies on fixed sleeps. Put tests/shell on the import path to use it.
"""

from .app import App, bus_name_owned
from .build import APP_ID, ROOT, SESSION_BUS_CONF, WINDOW_TITLE, build_dir, executable
from .helper_window import HelperWindow
from .list_keys import ListKeys
from .processes import descendants, end_process_group, process_alive, process_tree_cpu
from .radicale import Radicale
from .sandbox import Sandbox
from .secret_service import SecretService
from .synced_app import SyncedApp
from .timing import EXIT_TIMEOUT, START_TIMEOUT, wait_until
from .wayland import NestedWeston, Weston
from .webdriver import WebDriver, free_port
from .xandikos import Xandikos
from .x11 import SCREEN_HEIGHT, SCREEN_WIDTH, Display, Geometry, Window, focused_window, stacking_order

__all__ = [
    "APP_ID", "EXIT_TIMEOUT", "ROOT", "SCREEN_HEIGHT", "SCREEN_WIDTH", "SESSION_BUS_CONF", "START_TIMEOUT",
    "WINDOW_TITLE", "App", "Display", "Geometry", "HelperWindow", "ListKeys", "NestedWeston", "Radicale",
    "Sandbox", "SecretService", "SyncedApp", "WebDriver", "Weston", "Window", "Xandikos", "build_dir",
    "bus_name_owned", "descendants", "end_process_group", "executable", "focused_window", "free_port",
    "process_alive", "process_tree_cpu", "stacking_order", "wait_until",
]
