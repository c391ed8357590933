"""Window chrome of the real lumora executable under Xvfb + openbox.

Pointer and keys are real X input (xdotool). The page is read and, where a
test needs an element of its own, extended through WebKitWebDriver driving
lumora-webdriver. Exit statuses are checked on plain lumora, started directly.

The machine is small and shared, so nothing waits a fixed time for the app to
react: every step waits for the page to have seen the input and for its
window commands to have settled, then checks the window. Where a test checks
that nothing happened, what would have made it happen has been seen not to
(no window command sent), or a later input that does act has taken effect.
"""

from __future__ import annotations

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import harness as h  # noqa: E402

SETTLE = 20.0          # deadline for the page and the shell to react

# Wraps the page-side invoke so a test can see which window commands the
# window-drag script sent and how the shell answered them.
RECORD_PAGE = """
const internals = window.__TIDRA_INTERNALS__;
if (!window.__chrome) {
  window.__chrome = { calls: [], events: [] };
  const invoke = internals.invoke;
  internals.invoke = (cmd, ...rest) => {
    const call = { cmd, state: 'pending' };
    window.__chrome.calls.push(call);
    const answer = invoke(cmd, ...rest);
    answer.then(() => { call.state = 'ok'; }, (error) => { call.state = 'error: ' + error; });
    return answer;
  };
  for (const type of ['mousedown', 'mouseup', 'mousemove']) {
    window.addEventListener(type, (e) => window.__chrome.events.push(
      { type, x: e.clientX, y: e.clientY, button: e.button, detail: e.detail }), true);
  }
}
"""

# Element centres and a point on the header's own padding, in client pixels.
HEADER_POINTS = """
const header = document.querySelector('[data-tidra-drag-region="true"]');
if (!header) return null;
const centre = (el) => { const r = el.getBoundingClientRect();
  return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; };
const r = header.getBoundingClientRect();
let padding = null;
for (let y = Math.ceil(r.top) + 2; y < r.bottom && !padding; y += 2) {
  for (let x = Math.round(r.left + r.width / 2); x < r.right - 2; x += 4) {
    if (document.elementFromPoint(x, y) === header) { padding = [x, y]; break; }
  }
}
const button = header.querySelector('button:not(:disabled)');
const text = [...header.querySelectorAll('h1, h2, p, span')].find(
  (el) => el.textContent.trim() && document.elementFromPoint(...centre(el)) === el);
return { padding, button: button && centre(button), text: text && centre(text) };
"""


class ChromeSession:
    """lumora-webdriver on its own display, with the page instrumented."""

    def __init__(self):
        self.display = h.Display()
        self.sandbox = h.Sandbox()
        self.driver = None
        try:
            self.driver = h.WebDriver(self.display, self.sandbox).start()
            ids = h.wait_until(self.display.app_windows, h.START_TIMEOUT, "the app window")
            self.window = h.Window(self.display, ids[0])
            self.home = self.position()
            self.driver.run(RECORD_PAGE)
            self.offset = self._client_offset()
        except BaseException:
            self.close()
            raise

    def close(self):
        # Each step runs even when an earlier one fails.
        try:
            if self.driver:
                try:
                    self.driver.end_session()
                finally:
                    self.driver.stop()
        finally:
            try:
                self.display.stop()
            finally:
                self.sandbox.remove()

    # --- page and window state ---

    def calls(self) -> list[dict]:
        return self.driver.run("return window.__chrome.calls")

    def events(self, kind: str) -> list[dict]:
        return self.driver.run("return window.__chrome.events.filter(e => e.type === arguments[0])", kind)

    def forget(self):
        self.driver.run("window.__chrome.calls.length = 0; window.__chrome.events.length = 0")

    def settled(self) -> bool:
        return all(call["state"] != "pending" for call in self.calls())

    def position(self) -> tuple[int, int]:
        g = self.window.geometry()
        return g.x, g.y

    def maximized(self) -> bool:
        return "_NET_WM_STATE_MAXIMIZED_HORZ" in self.window.prop("_NET_WM_STATE")

    def restore_home(self):
        if self.maximized():
            self.driver.run("window.__TIDRA_INTERNALS__.invoke('plugin:window|internal_toggle_maximize')")
            h.wait_until(lambda: not self.maximized(), SETTLE, "the window to be restored")
        self.display.run(["xdotool", "windowmove", "--sync", str(self.window.id), *map(str, self.home)], check=False)
        h.wait_until(lambda: self.position() == self.home and not self.maximized(), SETTLE, "the window back home")

    # --- input ---

    def _client_offset(self) -> tuple[int, int]:
        """Window-relative pointer position minus the page's client position."""
        self.display.run(["xdotool", "mousemove", "--window", str(self.window.id), "300", "500"])
        moves = h.wait_until(lambda: self.events("mousemove"), SETTLE, "the page to see the pointer")
        self.forget()
        return 300 - moves[-1]["x"], 500 - moves[-1]["y"]

    def point_at(self, client: tuple[int, int]):
        x, y = client[0] + self.offset[0], client[1] + self.offset[1]
        self.display.run(["xdotool", "mousemove", "--window", str(self.window.id), str(x), str(y)])

    def xdotool(self, *args: str):
        self.display.run(["xdotool", *args])

    def new_click_sequence(self, button: int):
        """Makes the next press of `button` a first click, however recent the last one.

        GTK and WebKit count a press as a double click only after a press of
        the same button; a middle click between them starts a new sequence at
        once. (A middle press itself neither drags nor zooms, whatever its count.)
        """
        if button == 2:
            return
        self.forget()
        self.xdotool("click", "2")
        h.wait_until(lambda: any(e["button"] == 1 for e in self.events("mouseup")), SETTLE,
                     "the page to see the middle click")
        self.forget()

    def moved_from(self, before: tuple[int, int]) -> tuple[int, int]:
        after = self.position()
        return after[0] - before[0], after[1] - before[1]

    def press_and_move(self, client: tuple[int, int], button: int = 1,
                       expect: tuple[int, int] = (0, 0)) -> tuple[int, int]:
        """Press at `client`, move 80 x 50 px, release; returns how far the window moved.

        A window move is the window manager's and ends after the release: the
        window is waited for until it has moved by `expect` (or the deadline
        passes). No wait is needed for "not moved": the page had seen the press
        and its window commands had settled before the pointer moved, and a
        test that expects no move also checks that no command was sent."""
        before = self.position()
        self.point_at(client)
        self.new_click_sequence(button)
        self.forget()
        self.xdotool("mousedown", str(button))
        try:
            h.wait_until(lambda: self.events("mousedown"), SETTLE, "the page to see the press")
            h.wait_until(self.settled, SETTLE, "the window commands to settle")
            self.xdotool(*["mousemove_relative", "--", "8", "5"] * 10)
        finally:
            self.xdotool("mouseup", str(button))
        if button != 1:
            self.xdotool("key", "Escape")  # a context menu may have opened
        if expect != (0, 0):
            try:
                h.wait_until(lambda: self.moved_from(before) == expect, SETTLE, f"the window to move by {expect}")
            except TimeoutError:
                pass  # the caller's assertion shows where it went
        return self.moved_from(before)

    def double_click(self, client: tuple[int, int], move_before_release: bool = False):
        """Two primary clicks; optionally the pointer moves between the second press and release."""
        self.point_at(client)
        self.new_click_sequence(1)
        if move_before_release:
            self.xdotool("click", "1", "mousedown", "1", "mousemove_relative", "--", "6", "4", "mouseup", "1")
        else:
            self.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        h.wait_until(lambda: any(e["detail"] == 2 for e in self.events("mouseup")), SETTLE,
                     "the page to see the second release")
        h.wait_until(self.settled, SETTLE, "the window commands to settle")

    def commands(self) -> list[str]:
        return [call["cmd"] for call in self.calls()]


class SharedSessionTest(unittest.TestCase):
    """The tests of a class share one running app: starting it is the slow part."""

    s: ChromeSession

    @classmethod
    def setUpClass(cls):
        cls.s = ChromeSession()

    @classmethod
    def tearDownClass(cls):
        cls.s.close()


class PointerOnTheHeader(SharedSessionTest):
    """Drag and zoom from the drag region, and everything that must not."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.points = h.wait_until(lambda: cls.s.driver.run(HEADER_POINTS), SETTLE, "the header bar")

    def setUp(self):
        self.s.restore_home()

    def test_a_primary_press_on_the_header_padding_drags_the_window(self):
        self.assertIsNotNone(self.points["padding"], "no point on the header's own padding")
        moved = self.s.press_and_move(self.points["padding"], expect=(80, 50))
        self.assertEqual(self.s.calls(), [{"cmd": "plugin:window|start_dragging", "state": "ok"}])
        self.assertEqual(moved, (80, 50))

    def test_presses_on_header_children_and_other_buttons_do_not_drag(self):
        cases = [("header button", self.points["button"], 1), ("header text", self.points["text"], 1),
                 ("secondary button", self.points["padding"], 3), ("middle button", self.points["padding"], 2)]
        for name, point, button in cases:
            with self.subTest(name):
                self.assertIsNotNone(point, f"no {name} found")
                self.s.restore_home()
                self.assertEqual(self.s.press_and_move(point, button), (0, 0))
                self.assertEqual(self.s.commands(), [])

    def test_a_double_click_zooms_and_a_second_one_restores(self):
        self.s.double_click(self.points["padding"])
        self.assertIn("plugin:window|internal_toggle_maximize", self.s.commands())
        h.wait_until(self.s.maximized, SETTLE, "the window to be maximized")
        self.s.double_click(self.points["padding"])
        h.wait_until(lambda: not self.s.maximized(), SETTLE, "the window to be restored")
        h.wait_until(lambda: self.s.position() == self.s.home, SETTLE, "the window back in place")

    def test_moving_between_the_second_press_and_its_release_cancels_the_zoom(self):
        self.s.double_click(self.points["padding"], move_before_release=True)
        # No zoom was asked for, so none can still be on its way.
        self.assertNotIn("plugin:window|internal_toggle_maximize", self.s.commands())
        self.assertFalse(self.s.maximized())

    def test_an_element_marked_false_is_not_a_drag_region(self):
        self.s.driver.run("""
          for (const [id, mark, top] of [['marked', 'true', 300], ['unmarked', 'false', 420]]) {
            const el = document.createElement('div');
            el.id = id;
            el.setAttribute('data-tidra-drag-region', mark);
            el.style.cssText = `position:fixed;left:200px;top:${top}px;width:160px;height:80px;z-index:2147483647`;
            document.body.append(el);
          }""")
        marked, unmarked = (240, 340), (240, 460)
        self.assertEqual(self.s.press_and_move(marked, expect=(80, 50)), (80, 50))  # the same element, marked "true"
        self.s.restore_home()
        self.assertEqual(self.s.press_and_move(unmarked), (0, 0))
        self.assertEqual(self.s.commands(), [])
        self.s.double_click(unmarked)
        self.assertEqual(self.s.commands(), [])
        self.assertFalse(self.s.maximized())


class CommandChannel(SharedSessionTest):
    """Requests the page's script could send, answered (or not) by the shell."""

    def outcome(self, script: str):
        """Runs `script` (which returns a promise) and reports how it settled within 3 s."""
        answer = self.s.driver.request("POST", f"/session/{self.s.driver.session}/execute/async", {
            "script": f"""const done = arguments[arguments.length - 1];
              const timeout = new Promise((resolve) => setTimeout(() => resolve(['pending']), 3000));
              Promise.race([({script}).then((v) => ['ok', v], (e) => ['error', String(e)]), timeout]).then(done);""",
            "args": []})
        return answer["value"]

    def test_a_command_the_access_rules_do_not_grant_is_refused(self):
        self.assertEqual(
            self.outcome("window.__TIDRA_INTERNALS__.invoke('plugin:window|set_title', { title: 'x' })"),
            ["error", "Command plugin:window|set_title not allowed by ACL"])

    def test_an_unknown_command_is_not_found(self):
        self.assertEqual(self.outcome("window.__TIDRA_INTERNALS__.invoke('plugin:window|fly')"),
                         ["error", "Command plugin:window|fly not found"])

    def test_a_request_with_a_wrong_invoke_key_gets_no_answer_and_one_line_on_stderr(self):
        # A second handle on the driver's log (which holds the app's stderr),
        # so reading it does not move the offset the driver writes at.
        log = self.s.driver.log_file()
        self.addCleanup(log.close)
        before = log.seek(0, 2)
        request = ("window.webkit.messageHandlers.tidraCommands.postMessage(JSON.stringify({"
                   "cmd: 'plugin:window|internal_toggle_maximize', callback: 1, error: 2, payload: {},"
                   "invokeKey: '0123456789abcdef0123456789abcdef'}))")
        self.assertEqual(self.outcome(request), ["pending"])
        self.assertFalse(self.s.maximized())
        log.seek(before)
        lines = [line for line in log.read().decode(errors="replace").splitlines() if "command request" in line]
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("invoke key", lines[0])

    def test_a_key_the_page_handles_does_not_reach_the_menu(self):
        # Ctrl+M minimizes through the menu (MenuKeys); here the page keeps it.
        self.s.window.activate()
        self.s.driver.run("""window.__keys = [];
          window.addEventListener('keydown', (e) => {
            if (e.ctrlKey && e.key === 'm') { e.preventDefault(); window.__keys.push(e.key); } });""")
        self.s.xdotool("key", "ctrl+m")
        h.wait_until(lambda: self.s.driver.run("return window.__keys.length"), SETTLE, "the page to see Ctrl+M")
        # Keys reach the menu in the order they were pressed, and the window
        # manager takes the window's requests in order: once a later menu key
        # (Ctrl+F, full screen) has acted, Ctrl+M would have acted too.
        state = lambda: self.s.window.prop("_NET_WM_STATE")  # noqa: E731
        self.s.xdotool("key", "ctrl+f")
        h.wait_until(lambda: "FULLSCREEN" in state(), SETTLE, "full screen, the key after Ctrl+M")
        self.assertNotIn("HIDDEN", state(), "the menu acted on a key the page kept")
        self.s.xdotool("key", "ctrl+f")
        h.wait_until(lambda: "FULLSCREEN" not in state(), SETTLE, "the window to leave full screen")


class MenuKeys(SharedSessionTest):
    """Menu keys the page leaves alone act on the window."""

    def setUp(self):
        self.s.window.activate()

    def state(self) -> str:
        return self.s.window.prop("_NET_WM_STATE")

    def test_ctrl_f_toggles_full_screen(self):
        self.s.xdotool("key", "ctrl+f")
        h.wait_until(lambda: "FULLSCREEN" in self.state(), SETTLE, "full screen")
        self.s.xdotool("key", "ctrl+f")
        h.wait_until(lambda: "FULLSCREEN" not in self.state(), SETTLE, "the window to leave full screen")

    def test_f10_opens_the_menu_and_about_shows_name_and_version(self):
        windows = set(self.s.display.app_windows())
        self.s.xdotool("key", "F10")
        # The menu is a window of the app's own, mapped once it holds the keyboard.
        h.wait_until(lambda: set(self.s.display.app_windows()) - windows, SETTLE, "the menu to open")
        self.s.xdotool("key", "Down", "Right", "Return")  # "Tidra" > "About Tidra"
        about = h.wait_until(lambda: self.s.display.run(["xdotool", "search", "--name",
                                                         "^About Tidra$"], check=False).split(),
                             SETTLE, "the About dialog")
        self.assertEqual(len(about), 1)
        self.s.display.run(["xdotool", "key", "--window", about[0], "Escape"], check=False)

    def test_ctrl_m_minimizes(self):
        self.s.xdotool("key", "ctrl+m")
        h.wait_until(lambda: "HIDDEN" in self.state(), SETTLE, "the window to be minimized")
        self.s.window.activate()
        h.wait_until(lambda: "HIDDEN" not in self.state(), SETTLE, "the window to come back")


class Closing(unittest.TestCase):
    """Close and quit end the process with status 0 (plain lumora, started directly)."""

    def setUp(self):
        self.display = h.Display()
        self.addCleanup(self.display.stop)
        self.sandbox = h.Sandbox()
        self.addCleanup(self.sandbox.remove)
        self.app = h.App(self.display, self.sandbox)
        self.addCleanup(self.app.stop)

    def ready_window(self) -> h.Window:
        window = self.app.window()
        window.activate()
        h.wait_until(lambda: h.focused_window(self.display) == window.id, SETTLE, "the window focused")
        return window

    def test_ctrl_w_closes_and_the_process_ends_with_0(self):
        self.ready_window()
        self.display.run(["xdotool", "key", "ctrl+w"])
        self.assertEqual(self.app.wait(), 0, self.app.stderr())

    def test_ctrl_q_quits_with_0(self):
        self.ready_window()
        self.display.run(["xdotool", "key", "ctrl+q"])
        self.assertEqual(self.app.wait(), 0, self.app.stderr())

    def test_the_close_button_ends_the_process_with_0(self):
        window = self.ready_window()
        window.click(*window.close_button_point())
        self.assertEqual(self.app.wait(), 0, self.app.stderr())


if __name__ == "__main__":
    unittest.main(verbosity=2)
