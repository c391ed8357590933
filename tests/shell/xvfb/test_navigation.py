"""The window stays on the app's own page: scripts, new windows and drops
cannot lead it anywhere else, and drops on a text field type into it.

Drops come from a real X drag source (drag_source.py) moved by xdotool: the
window manager and the X server carry them like a user's drag. A foreign page
is served on 127.0.0.1 so that any load that slipped through would be seen
there as a request.
"""

from __future__ import annotations

import http.server
import threading
import time
import unittest

from harness import (Display, HelperWindow, Sandbox, WebDriver, Window, stacking_order,
                     wait_until)

SETTLE = 30.0   # deadline for the page to react
QUIET = 2.0     # how long "nothing loads" is watched for once the attempt has been seen

APP_ADDRESS = "tidra://localhost/"

display: Display


def setUpModule():
    global display
    display = Display()


def tearDownModule():
    display.stop()


class ForeignSite:
    """An HTTP server on 127.0.0.1 that records the paths asked of it."""

    def __init__(self):
        requests = self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802 (the standard library's name)
                requests.append(self.path)
                body = b"<html><body><p>a foreign page</p></body></html>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


# Marks the document, so a load of any other document (which would replace
# `window`) shows; records the drops and pointer moves the page sees.
INSTRUMENT = """
window.__nav = { marker: Math.random(), drops: [], overs: [], moves: [] };
window.addEventListener('drop', (e) => window.__nav.drops.push(e.target.id || e.target.tagName), true);
window.addEventListener('dragover', (e) => window.__nav.overs.push(e.target.id || e.target.tagName), true);
window.addEventListener('mousemove', (e) => window.__nav.moves.push([e.clientX, e.clientY]), true);
return window.__nav.marker;
"""

PAGE_STATE = """
return {
  href: location.href,
  marker: window.__nav ? window.__nav.marker : null,
  todos: localStorage.getItem('tidra-todos'),
  input: !!document.getElementById('main-todo-input'),
  shell: !!window.__TIDRA_INTERNALS__,
};
"""


class NavigationLock(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = ForeignSite()
        cls.sandbox = Sandbox()
        cls.driver = WebDriver(display, cls.sandbox)
        try:
            cls.driver.start()
            cls.window = Window(display, wait_until(display.app_windows, 30, "the window")[0])
            wait_until(lambda: cls.driver.run("return !!document.getElementById('main-todo-input')"),
                       SETTLE, "the page's new-task input")
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            try:
                cls.driver.end_session()
            finally:
                cls.driver.stop()
        finally:
            cls.sandbox.remove()
            cls.site.stop()

    def setUp(self):
        self.site.requests.clear()
        self.marker = self.driver.run(INSTRUMENT)
        self.before = self.driver.run(PAGE_STATE)
        self.assertEqual(self.before["href"], APP_ADDRESS)
        self.assertTrue(self.before["shell"])

    def assert_still_on_the_app_page(self):
        """Watches for QUIET seconds that nothing loads, then checks the page."""
        deadline = time.monotonic() + QUIET
        while time.monotonic() < deadline:
            self.assertEqual(self.site.requests, [], "the foreign page was asked for")
            time.sleep(0.1)
        state = self.driver.run(PAGE_STATE)
        self.assertEqual(state["href"], APP_ADDRESS)
        self.assertEqual(state["marker"], self.marker, "another document was loaded")
        self.assertEqual(state["todos"], self.before["todos"])
        self.assertTrue(state["input"] and state["shell"], state)
        # Managed windows only: GTK keeps small unmanaged helper windows for drags.
        pid = self.window.prop("_NET_WM_PID")
        self.assertEqual([w for w in stacking_order(display) if Window(display, w).prop("_NET_WM_PID") == pid],
                         [self.window.id])

    def test_scripts_cannot_load_another_address(self):
        cases = {
            "location to an http address": f"location.href = '{self.site.address}/location'",
            "location.assign": f"location.assign('{self.site.address}/assign')",
            "location.replace": f"location.replace('{self.site.address}/replace')",
            "a link clicked by script": f"""const a = document.createElement('a');
                a.href = '{self.site.address}/link'; document.body.append(a); a.click(); a.remove()""",
            "the bare origin (no start-up scripts there)": "location.href = 'tidra://localhost'",
            "about:blank": "location.href = 'about:blank'",
        }
        for name, script in cases.items():
            with self.subTest(name):
                self.driver.run(f"setTimeout(() => {{ {script}; }}, 0); return true")
                self.assert_still_on_the_app_page()

    def test_window_open_opens_nothing(self):
        for target in (f"{self.site.address}/open", APP_ADDRESS):
            with self.subTest(target=target):
                opened = self.driver.run(f"return window.open('{target}') === null")
                self.assertTrue(opened, "window.open returned a window")
                self.assert_still_on_the_app_page()

    # --- drops from a real drag source ---

    def client_offset(self) -> tuple[int, int]:
        """Window-relative pointer position minus the page's client position."""
        self.driver.run("window.__nav.moves.length = 0")
        display.run(["xdotool", "mousemove", "--window", str(self.window.id), "300", "500"])
        moves = wait_until(lambda: self.driver.run("return window.__nav.moves"), SETTLE,
                           "the page to see the pointer")
        return 300 - moves[-1][0], 500 - moves[-1][1]

    def drag_from_helper(self, kind: str, value: str, client_point: tuple[int, int],
                         accepted: bool = True) -> str | None:
        """Drags from a helper window to `client_point` and releases there once
        the page has seen the drag there and, when the page is to take the
        drop (`accepted`), once the source holds the page's answer that it will.

        Returns how the drag ended for the source: "dropped" (the target took
        it and reported success), "not-dropped", or None if the source never
        said."""
        offset = self.client_offset()
        self.driver.run("window.__nav.overs.length = 0; window.__nav.drops.length = 0")

        with HelperWindow(display, kind, value) as source:
            source_window = Window(display, source.id)
            g = source_window.geometry()
            display.run(["xdotool", "mousemove", "--sync", str(g.x + g.width // 2), str(g.y + g.height // 2)])
            display.run(["xdotool", "mousedown", "1"])
            try:
                # Past the drag threshold, until the source has begun its drag.
                for step in range(1, 200):
                    display.run(["xdotool", "mousemove_relative", "--", "3" if step % 2 else "-2", "2"])
                    if source.said("drag-begin", 0.2):
                        break
                else:
                    self.fail("the drag source never began a drag")
                # Over the drop point, the pointer moving a pixel to and fro
                # as a hand does: WebKit fetches the drag's data when the drag
                # enters and answers only moves after that.
                x, y = client_point[0] + offset[0], client_point[1] + offset[1]
                nudge = [0]

                def page_saw_the_drag() -> bool:
                    nudge[0] ^= 1
                    display.run(["xdotool", "mousemove", "--window", str(self.window.id), str(x - nudge[0]), str(y)])
                    return self.driver.run("return window.__nav.overs.length") > 0

                wait_until(page_saw_the_drag, SETTLE, "the page to see the drag at the drop point", interval=0.1)
                if accepted:
                    wait_until(lambda: source.status() == "copy", SETTLE, "the source to hear that the page takes it")
            finally:
                display.run(["xdotool", "mouseup", "1"])
            # The source stays until the target has finished with the drop.
            ended = source.next_line("drag-end", SETTLE)
        return ended.split()[1] if ended else None

    def centre_of(self, selector: str) -> tuple[int, int]:
        rect = self.driver.run(f"""const r = document.querySelector("{selector}").getBoundingClientRect();
            return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]""")
        return rect[0], rect[1]

    def input_value(self) -> str:
        return self.driver.run("return document.getElementById('main-todo-input').value")

    def empty_the_input(self):
        self.driver.run("""const input = document.getElementById('main-todo-input');
            input.focus(); input.select(); document.execCommand('delete');""")

    def drop_on_the_input(self, kind: str, value: str) -> str | None:
        """Drops on the new-task input; returns what it then holds (None: nothing arrived)."""
        self.empty_the_input()
        self.drag_from_helper(kind, value, self.centre_of("#main-todo-input"))
        try:
            return wait_until(self.input_value, SETTLE, "the typed text")
        except TimeoutError:
            return None

    def test_drops_outside_a_field_load_nothing_and_type_nothing(self):
        cases = [
            ("a link", "link", f"{self.site.address}/dropped"),
            ("a file", "file", "/tmp/tidra drop/plan.txt"),
        ]
        for name, kind, value in cases:
            with self.subTest(name):
                self.empty_the_input()
                # The middle of the page's bottom edge: no field, no button.
                size = self.driver.run("return [window.innerWidth, window.innerHeight]")
                ended = self.drag_from_helper(kind, value, (size[0] // 2, size[1] - 6), accepted=False)
                self.assertNotEqual(ended, "dropped")
                self.assert_still_on_the_app_page()
                self.assertEqual(self.input_value(), "")

    def test_a_drop_on_the_new_task_input_types_the_text_into_it(self):
        cases = [
            ("text", "Water the plants", "Water the plants"),
            ("link", "https://example.com/recipe", "https://example.com/recipe"),
            # A file arrives as its path (the source offers file:///tmp/tidra%20drop/…).
            ("file", "/tmp/tidra drop/plan for Monday (\u00e9t\u00e9).txt",
             "/tmp/tidra drop/plan for Monday (\u00e9t\u00e9).txt"),
        ]
        for kind, value, typed in cases:
            with self.subTest(kind):
                self.assertEqual(self.drop_on_the_input(kind, value), typed)
                self.assert_still_on_the_app_page()

    def test_a_file_that_is_not_on_this_computer_is_refused(self):
        # The drop reaches the shell (the page accepts drops on the field), and
        # the shell finishes it unsuccessfully without typing anything.
        self.empty_the_input()
        ended = self.drag_from_helper("uri", "file://elsewhere.example/share/plan.txt",
                                      self.centre_of("#main-todo-input"))
        self.assertEqual(ended, "not-dropped")
        wait_until(lambda: "a dropped file was refused: a file on another computer (elsewhere.example)"
                   in self.driver.log(), SETTLE, "the shell's line about the refused file")
        self.assert_still_on_the_app_page()
        self.assertEqual(self.input_value(), "")


if __name__ == "__main__":
    unittest.main()
