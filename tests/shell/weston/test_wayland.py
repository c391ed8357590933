"""The real lumora on Wayland: GDK_BACKEND=wayland, no X display for the app.

weston's headless backend: the page's size through WebDriver (lumora-webdriver
driven by WebKitWebDriver), the size limits when the window is asked to grow
or shrink past them, and the exit status when the window is closed or the app
quit through the actions the menu keys trigger (headless weston has no seat,
so no key or pointer input can be sent there).

weston nested in an X display (its X11 backend, a window on Xvfb): its seat
takes the X pointer, so xdotool presses and drags as a user does, and the
page's own pointer events tell where the window went.

Placement is the compositor's and is not checked.
"""

from __future__ import annotations

import contextlib
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from harness import (APP_ID, EXIT_TIMEOUT, START_TIMEOUT, App, NestedWeston, Sandbox,  # noqa: E402
                     WebDriver, Weston, bus_name_owned, wait_until)

SETTLE = 30.0


weston: Weston


def setUpModule():
    global weston
    weston = Weston()


def tearDownModule():
    weston.stop()


class PageSize(unittest.TestCase):
    """The page's size at start and its limits, read inside the page."""

    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()
        cls.driver = WebDriver(weston, cls.sandbox)
        try:
            cls.driver.start()
        except BaseException:
            cls.driver.stop()
            cls.sandbox.remove()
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

    def viewport(self) -> tuple[int, int]:
        return tuple(self.driver.run("return [window.innerWidth, window.innerHeight]"))

    def test_a_wayland_window_with_the_page_at_600_by_800(self):
        self.assertEqual(self.driver.run("return location.href"), "tidra://localhost/")
        self.assertEqual(self.viewport(), (600, 800))

    def test_the_page_keeps_within_480_to_800_by_600_to_1200(self):
        cases = [((3000, 3000), (800, 1200)), ((100, 100), (480, 600)), ((700, 900), (700, 900))]
        for requested, expected in cases:
            with self.subTest(requested=requested):
                self.driver.request("POST", f"/session/{self.driver.session}/window/rect",
                                    {"width": requested[0], "height": requested[1]})
                got = wait_until(lambda: self.viewport() == expected and expected, SETTLE,
                                 f"the page size {expected} (now {self.viewport()})")
                self.assertEqual(got, expected)


class Ending(unittest.TestCase):
    """Closing the window and quitting end the process with status 0."""

    @contextlib.contextmanager
    def launch(self):
        """The running app; ended on leaving, even after a failed assertion."""
        sandbox = Sandbox()
        self.addCleanup(sandbox.remove)
        self.env = sandbox.env(weston)
        with App(weston, sandbox) as app:
            self.app = app
            # The app answers on the bus only once its window exists.
            wait_until(lambda: app.process.poll() is not None or bus_name_owned(self.env), START_TIMEOUT,
                       "the app on the session bus")
            self.assertIsNone(app.process.poll(), app.stderr())
            yield app

    def activate(self, action: str):
        """Runs one of the app's actions, as its menu item and key do."""
        path = "/" + APP_ID.replace(".", "/")
        subprocess.run(["gdbus", "call", "--session", "--dest", APP_ID, "--object-path", path,
                        "--method", "org.gtk.Actions.Activate", action, "[]", "{}"],
                       env=self.env, capture_output=True, timeout=30, check=True)

    def test_close_window_and_quit_end_with_status_0(self):
        for action in ("close-window", "quit"):
            with self.subTest(action), self.launch() as app:
                self.activate(action)
                self.assertEqual(app.wait(EXIT_TIMEOUT), 0, app.stderr())


# Records the pointer events the page sees and the window commands it sends.
RECORD_PAGE = """
const internals = window.__TIDRA_INTERNALS__;
if (!window.__drag) {
  window.__drag = { calls: [], events: [] };
  const invoke = internals.invoke;
  internals.invoke = (cmd, ...rest) => {
    const call = { cmd, state: 'pending' };
    window.__drag.calls.push(call);
    const answer = invoke(cmd, ...rest);
    answer.then(() => { call.state = 'ok'; }, (error) => { call.state = 'error: ' + error; });
    return answer;
  };
  for (const type of ['mousedown', 'mouseup', 'mousemove']) {
    window.addEventListener(type, (e) => window.__drag.events.push({ type, x: e.clientX, y: e.clientY }), true);
  }
}
"""

# A point on the header's own padding (not on a button or text), in client pixels.
HEADER_PADDING = """
const header = document.querySelector('[data-tidra-drag-region="true"]');
if (!header) return null;
const r = header.getBoundingClientRect();
for (let y = Math.ceil(r.top) + 2; y < r.bottom; y += 2) {
  for (let x = Math.round(r.left + r.width / 2); x < r.right - 2; x += 4) {
    if (document.elementFromPoint(x, y) === header) return [x, y];
  }
}
return null;
"""


# A point well inside the 600 x 800 page, in client pixels, however far a
# test has moved the window since it was last measured.
PAGE_MIDDLE = (300, 400)


class HeaderDrag(unittest.TestCase):
    """A press on the header moves the window through the compositor's move;
    a press already released moves nothing. The pointer is real (weston's
    seat, driven by xdotool); where the window is shows in the page's own
    pointer coordinates against the pointer's place on weston's output."""

    @classmethod
    def setUpClass(cls):
        cls.nested = NestedWeston()
        cls.sandbox = Sandbox()
        cls.driver = None
        try:
            cls.driver = WebDriver(cls.nested, cls.sandbox).start()
            cls.driver.run(RECORD_PAGE)
            cls.padding = wait_until(lambda: cls.driver.run(HEADER_PADDING), SETTLE, "the header bar")
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            if cls.driver:
                try:
                    cls.driver.end_session()
                finally:
                    cls.driver.stop()
        finally:
            try:
                cls.nested.stop()
            finally:
                cls.sandbox.remove()

    def events(self, kind: str) -> list[dict]:
        return self.driver.run("return window.__drag.events.filter(e => e.type === arguments[0])", kind)

    def forget(self):
        self.driver.run("window.__drag.calls.length = 0; window.__drag.events.length = 0")

    def settled(self) -> bool:
        return all(call["state"] != "pending" for call in self.driver.run("return window.__drag.calls"))

    def page_origin(self, near: tuple[int, int], attempts: int = 5) -> tuple[int, int] | None:
        """Where the page's (0, 0) is on weston's output, found with the pointer
        at the output point `near` (inside the page): two moves 7 px apart,
        the second one told by its distance from the first. Moves of earlier
        gestures may still be arriving, and WebKit may merge moves, so the pair
        is made again until the page has seen both. None if it never does."""
        x, y = near

        def pair_seen():
            moves = self.events("mousemove")
            return len(moves) >= 2 and (moves[-2]["x"] - 7, moves[-2]["y"]) == (moves[-1]["x"], moves[-1]["y"]) \
                and moves[-1]

        for _attempt in range(attempts):
            self.forget()
            self.nested.point(x + 7, y)
            try:
                wait_until(lambda: self.events("mousemove"), SETTLE / 3, "the page to see the pointer")
                self.nested.point(x, y)
                second = wait_until(pair_seen, SETTLE / 3, "the page to see the second move")
            except TimeoutError:
                continue
            return x - second["x"], y - second["y"]
        return None

    _origin: tuple[int, int] | None = None

    def find_page(self) -> tuple[int, int]:
        """The page's origin, looked for across the output (placement is the
        compositor's): a move the page sees tells roughly where it is, and a
        measurement at the page's middle confirms it."""
        for near in ((x, y) for y in range(150, NestedWeston.HEIGHT, 200)
                     for x in range(150, NestedWeston.WIDTH, 200)):
            self.forget()
            self.nested.point(near[0] + 1, near[1])
            self.nested.point(*near)
            try:
                seen = wait_until(lambda: self.events("mousemove"), 5.0, "the page under the pointer")[-1]
            except TimeoutError:
                continue
            guess = (near[0] - seen["x"], near[1] - seen["y"])
            if origin := self.page_origin((guess[0] + PAGE_MIDDLE[0], guess[1] + PAGE_MIDDLE[1]), attempts=2):
                return origin
        self.fail("the page is nowhere on weston's output")

    def origin(self) -> tuple[int, int]:
        """The page's origin on the output, measured at the middle of where it last was."""
        last = HeaderDrag._origin
        origin = None
        if last is not None:
            origin = self.page_origin((last[0] + PAGE_MIDDLE[0], last[1] + PAGE_MIDDLE[1]))
        HeaderDrag._origin = origin or self.find_page()
        return HeaderDrag._origin

    def press_on_header_and_move(self, release_first: bool) -> tuple[tuple[int, int], list[dict]]:
        """Press on the header padding, move 80 x 50 px in steps, release
        (or release at once, then move); how far the page moved on the output,
        and the window commands the page sent."""
        before = self.origin()
        self.forget()
        self.nested.point(before[0] + self.padding[0], before[1] + self.padding[1])
        self.nested.x("mousedown", "1")
        try:
            if release_first:
                self.nested.x("mouseup", "1")
            wait_until(lambda: self.events("mousedown"), SETTLE, "the page to see the press")
            wait_until(lambda: self.driver.run("return window.__drag.calls.length"), SETTLE,
                       "the page's drag request")
            wait_until(self.settled, SETTLE, "the drag request to be answered")
            # One step a frame or so, as a hand moves: weston follows a
            # move-drag from pointer motion events as they come.
            for _ in range(10):
                self.nested.x("mousemove_relative", "--", "8", "5")
                time.sleep(0.03)
        finally:
            self.nested.x("mouseup", "1")
        calls = self.driver.run("return window.__drag.calls")
        after = self.origin()
        return (after[0] - before[0], after[1] - before[1]), calls

    def test_a_press_on_the_header_moves_the_window_with_the_pointer(self):
        moved, calls = self.press_on_header_and_move(release_first=False)
        self.assertEqual(calls, [{"cmd": "plugin:window|start_dragging", "state": "ok"}])
        self.assertEqual(moved, (80, 50))

    def test_a_press_released_before_the_move_moves_nothing(self):
        # The page still asks; the press it names is over, so nothing moves.
        moved, calls = self.press_on_header_and_move(release_first=True)
        self.assertEqual(calls, [{"cmd": "plugin:window|start_dragging", "state": "ok"}])
        self.assertEqual(moved, (0, 0))


if __name__ == "__main__":
    unittest.main(verbosity=2)
