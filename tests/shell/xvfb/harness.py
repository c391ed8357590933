"""Drives the real lumora executable on a virtual X display.

Display   Xvfb + openbox (placement and size limits need a window manager).
Sandbox   an isolated HOME and XDG directories per app launch, so stored
          data of one test never leaks into another.
App       one launched process with helpers to find, inspect and close its window.
WebDriver a tiny client of WebKitWebDriver's HTTP API, for reading the page.

Everything waits by polling with a deadline; nothing relies on fixed sleeps.
"""

from __future__ import annotations

import json
import os
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request
from dataclasses import dataclass
from pathlib import Path

APP_ID = "com.vendrix.lumora"
WINDOW_TITLE = "Lumora"
SCREEN_WIDTH, SCREEN_HEIGHT = 1600, 1400

# Generous: the machine is small and shared, and a cold WebKit start is slow.
START_TIMEOUT = float(os.environ.get("TIDRA_XVFB_START_TIMEOUT", "90"))
EXIT_TIMEOUT = 30.0


def build_dir() -> Path:
    root = Path(os.environ.get("TIDRA_ROOT", Path(__file__).resolve().parents[3]))
    return Path(os.environ.get("TIDRA_BUILD_DIR", root / "build"))


def executable(name: str = "lumora") -> Path:
    path = build_dir() / "shell" / name
    if not path.exists():
        raise FileNotFoundError(f"{path} is missing: build first (scripts/setup.sh)")
    return path


def wait_until(predicate, timeout: float, what: str, interval: float = 0.1):
    """Polls `predicate` until it returns a truthy value; raises on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def free_port() -> int:
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Display:
    """Xvfb with openbox on a free display number; stop() ends both."""

    def __init__(self, width: int = SCREEN_WIDTH, height: int = SCREEN_HEIGHT):
        self.width, self.height = width, height
        self._dir = Path(tempfile.mkdtemp(prefix="tidra-display-"))
        read_fd, write_fd = os.pipe()
        # -displayfd lets Xvfb pick a free display number and report it.
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            self._xvfb.kill()
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        self._wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(self._wm_running, 20, "openbox to manage the screen")
        except BaseException:
            self.stop()
            raise

    def _wm_running(self) -> bool:
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in out

    def run(self, args: list[str], check: bool = True) -> str:
        done = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        if check and done.returncode != 0:
            raise RuntimeError(f"{args} failed: {done.stderr.strip()}")
        return done.stdout

    def app_windows(self) -> list[int]:
        """Visible top-level windows whose WM_CLASS is the app id.

        xdotool's search stops at the first X error, and a window that goes
        away while it walks the tree (a tooltip, a helper window) raises one:
        its partial answer is not an answer, so the search is repeated.
        """
        def search():
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname",
                                   f"^{APP_ID}$"], env=self.env, capture_output=True, text=True,
                                  timeout=30)
            # Status 1 with no error text means "nothing found".
            if done.returncode != 0 and done.stderr.strip():
                return None
            return [[int(line) for line in done.stdout.split()]]
        return wait_until(search, 20, "a complete window search", interval=0.05)[0]

    def stop(self):
        for process in (self._wm, self._xvfb):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self._dir, ignore_errors=True)


@dataclass
class Geometry:
    x: int
    y: int
    width: int
    height: int


class Window:
    def __init__(self, display: Display, window_id: int):
        self.display, self.id = display, window_id

    def prop(self, name: str) -> str:
        out = self.display.run(["xprop", "-id", str(self.id), name], check=False)
        return out.split("=", 1)[1].strip() if "=" in out else ""

    def geometry(self) -> Geometry:
        out = self.display.run(["xwininfo", "-id", str(self.id)])
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return Geometry(int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                        int(values["Width"]), int(values["Height"]))

    def frame_extents(self) -> tuple[int, int, int, int]:
        """Left, right, top, bottom of the client-side shadow (0 without a compositor)."""
        value = self.prop("_GTK_FRAME_EXTENTS")
        parts = [int(p) for p in value.replace(",", " ").split()] if value else []
        return tuple(parts) if len(parts) == 4 else (0, 0, 0, 0)

    def click(self, x: int, y: int):
        self.display.run(["xdotool", "mousemove", "--window", str(self.id), str(x), str(y),
                          "click", "1"])

    def resize(self, width: int, height: int):
        self.display.run(["xdotool", "windowsize", str(self.id), str(width), str(height)])

    def activate(self):
        self.display.run(["xdotool", "windowactivate", "--sync", str(self.id)], check=False)

    def press_keys(self, keys: str):
        """Real key presses (XTEST) to the focused window, so the window manager sees them too."""
        self.display.run(["xdotool", "key", keys])

    def close_button_point(self) -> tuple[int, int]:
        """A point inside the floating close button (18 px, 8 px from the page's corner).

        The page starts after the client-side shadow and, without a compositor,
        a thin solid frame of up to 5 px; 19 px in lands inside the button either way.
        """
        left, _, top, _ = self.frame_extents()
        return left + 19, top + 19


class Sandbox:
    """An isolated home with its own XDG directories, kept across launches."""

    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="tidra-home-"))
        self.data_home = self.root / "data"
        self.cache_home = self.root / "cache"
        self.runtime_dir = self.root / "runtime"
        for d in (self.data_home, self.cache_home, self.root / "config", self.runtime_dir):
            d.mkdir(parents=True)
        self.runtime_dir.chmod(0o700)

    def env(self, display: Display) -> dict[str, str]:
        env = dict(display.env)
        # A Wayland display's socket must stay in the runtime directory: WebKit's
        # sandbox lets the page process reach only that one.
        runtime_dir = getattr(display, "runtime_dir", self.runtime_dir)
        env.update(HOME=str(self.root), XDG_DATA_HOME=str(self.data_home),
                   XDG_CACHE_HOME=str(self.cache_home), XDG_CONFIG_HOME=str(self.root / "config"),
                   XDG_RUNTIME_DIR=str(runtime_dir), NO_AT_BRIDGE="1")
        return env

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def bus_name_owned(env: dict[str, str], name: str = APP_ID) -> bool:
    """Whether `name` has an owner on the session bus of `env`."""
    done = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                           "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                           f"string:{name}"], env=env, capture_output=True, text=True, timeout=30)
    return done.returncode == 0 and "boolean true" in done.stdout


class App:
    """One launched lumora-shaped process; usable as a context manager that
    ends it on leaving, so a failed assertion in a subtest leaves nothing running."""

    def __init__(self, display: Display, sandbox: Sandbox, name: str = "lumora",
                 args: list[str] | None = None, first_instance: bool = True,
                 accessibility: bool = False):
        self.display, self.sandbox = display, sandbox
        if first_instance and "DBUS_SESSION_BUS_ADDRESS" in os.environ:
            # A copy that is still ending would take this launch over: the bus
            # frees the app's name only once it has seen that copy's end.
            wait_until(lambda: not bus_name_owned(sandbox.env(display)), EXIT_TIMEOUT,
                       "no other copy of the app on the session bus")
        self._stderr = tempfile.TemporaryFile()
        env = sandbox.env(display)
        if accessibility:
            # GTK then loads its bridge to the session's accessibility bus.
            env.pop("NO_AT_BRIDGE")
        self.process = subprocess.Popen([str(executable(name)), *(args or [])],
                                        env=env, cwd=sandbox.root,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr, start_new_session=True)

    def window(self, timeout: float = START_TIMEOUT) -> Window:
        """The app's window, once it is mapped."""
        def find():
            if self.process.poll() is not None:
                raise RuntimeError(f"app exited with {self.process.returncode} before its window "
                                   f"appeared: {self.stderr()}")
            windows = [w for w in self.display.app_windows() if self._owns(w)]
            return windows[0] if windows else None
        return Window(self.display, wait_until(find, timeout, "the app window"))

    def windows(self) -> list[int]:
        return [w for w in self.display.app_windows() if self._owns(w)]

    def _owns(self, window_id: int) -> bool:
        pid = Window(self.display, window_id).prop("_NET_WM_PID")
        return pid == str(self.process.pid)

    def wait(self, timeout: float = EXIT_TIMEOUT) -> int:
        return self.process.wait(timeout)

    def stderr(self) -> str:
        if self._stderr.closed:
            return ""
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")

    def stop(self):
        """Ends the process group if a test left it running (WebKit helpers included)."""
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
        if not self._stderr.closed:
            self._stderr.close()

    def __enter__(self) -> "App":
        return self

    def __exit__(self, *exc_info):
        self.stop()


class WebDriver:
    """WebKitWebDriver driving lumora-webdriver; each session launches the app."""

    def __init__(self, display: Display, sandbox: Sandbox):
        self.port = free_port()
        self.display = display
        self._log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(["WebKitWebDriver", f"--port={self.port}"],
                                        env=sandbox.env(display), stdout=self._log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        wait_until(self._ready, 30, "WebKitWebDriver to listen")
        self.session: str | None = None

    def _ready(self) -> bool:
        try:
            return self.request("GET", "/status", timeout=1)["value"]["ready"]
        except (OSError, KeyError, ValueError):
            return False

    def request(self, method: str, path: str, body=None, timeout: float = START_TIMEOUT):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", data=data,
                                     method=method, headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as response:
                return json.load(response)
        except urllib.error.HTTPError as error:
            return json.load(error)

    def start(self) -> "WebDriver":
        """Launches lumora-webdriver and waits until its page has loaded."""
        options = {"binary": str(executable("lumora-webdriver")), "args": []}
        answer = self.request("POST", "/session", {
            "capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": options}}})
        value = answer.get("value", {})
        if "sessionId" not in value:
            raise RuntimeError(f"WebDriver session failed: {answer}")
        self.session = value["sessionId"]
        def loaded():
            try:
                return self.run("return document.readyState") == "complete"
            except RuntimeError:  # no document to run in yet, while the first load is on its way
                return False
        wait_until(loaded, START_TIMEOUT, "the page to load")
        return self

    def run(self, script: str, *args):
        answer = self.request("POST", f"/session/{self.session}/execute/sync",
                              {"script": script, "args": list(args)})
        value = answer.get("value")
        if isinstance(value, dict) and "error" in value:
            raise RuntimeError(f"script failed: {value}")
        return value

    def log(self) -> str:
        """What WebKitWebDriver and the app it launched have written so far."""
        # A file description of its own: the shared one's offset is theirs.
        with open(f"/proc/self/fd/{self._log.fileno()}", "rb") as log:
            return log.read().decode(errors="replace")

    def end_session(self):
        if self.session:
            self.request("DELETE", f"/session/{self.session}", timeout=30)
            self.session = None

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGTERM)
                self.process.wait(10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self._log.close()


def descendants(pid: int) -> list[int]:
    """Every process below `pid` (the web and network processes and their sandbox helpers)."""
    children: dict[int, list[int]] = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            ppid = int((entry / "stat").read_text().rsplit(") ", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(ppid, []).append(int(entry.name))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def process_alive(pid: int) -> bool:
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie counts as gone.
    try:
        return Path(f"/proc/{pid}/stat").read_text().split(") ", 1)[1][0] != "Z"
    except (OSError, IndexError):
        return False


class HelperWindow:
    """drag_source.py on the test display (Debian's python3 has the GTK bindings);
    usable as a context manager that ends it on leaving."""

    def __init__(self, display: Display, *args: str):
        self.display = display
        script = Path(__file__).resolve().parent / "drag_source.py"
        self.process = subprocess.Popen(["/usr/bin/python3", str(script), *args], env=display.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                        start_new_session=True)
        try:
            ready, _, _ = select.select([self.process.stdout], [], [], START_TIMEOUT)
            line = self.process.stdout.readline() if ready else ""  # "ready" once mapped
            if line.strip() != "ready":
                raise RuntimeError(f"the helper window {args} did not start")
        except BaseException:
            self.stop()
            raise
        title = "tidra-cover" if args[0] == "cover" else "tidra-drag-source"
        self.id = int(wait_until(lambda: display.run(["xdotool", "search", "--onlyvisible", "--name",
                                                      f"^{title}$"], check=False).split(),
                                 20, f"the {title} window")[0])

    def said(self, line: str, timeout: float) -> bool:
        """Whether the helper prints `line` within `timeout` seconds."""
        return self.next_line(line, timeout) == line

    def next_line(self, prefix: str, timeout: float) -> str | None:
        """The next line the helper prints that starts with `prefix`, within
        `timeout` seconds; None if none comes."""
        deadline = time.monotonic() + timeout
        while (left := deadline - time.monotonic()) > 0:
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if not ready:
                return None
            got = self.process.stdout.readline()
            if not got:
                return None
            if got.strip().startswith(prefix):
                return got.strip()
        return None

    def stop(self):
        if self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
        self.process.stdout.close()

    def __enter__(self) -> "HelperWindow":
        return self

    def __exit__(self, *exc_info):
        self.stop()


def stacking_order(display: Display) -> list[int]:
    """Managed windows from bottom to top, as the window manager stacks them."""
    out = display.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False)
    values = out.split("#", 1)[1] if "#" in out else ""
    return [int(v.strip(), 16) for v in values.split(",") if v.strip()]


def focused_window(display: Display) -> int | None:
    out = display.run(["xdotool", "getwindowfocus"], check=False).strip()
    return int(out) if out.isdigit() else None
