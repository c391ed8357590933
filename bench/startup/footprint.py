#!/usr/bin/env python3
"""Footprint benchmark: the memory of lumora's whole process tree, and the
peer's, GNOME's Endeavour, measured in the same run.

Idle footprint (per list size, each launch in a fresh home):
  The list is seeded once through the lumora-webdriver build; then lumora
  (the shipped configuration plus the first-paint probe) starts on that home.
  10 s after its first paint the tree is read: per process its PSS and RSS,
  and what /proc/PID/smaps says the PSS is:
    heap     anonymous private memory (malloc arenas, the JavaScript heap,
             WebKit's gigacage, stacks) that is not executable
    jit      anonymous executable memory (JavaScriptCore's JIT code)
    buffers  shared-memory and GPU buffers (memfd, /dev/shm, SysV, DRM,
             dma-buf): tiles, backing stores and frames shared between
             processes
    code     mapped executables and libraries
    files    other mapped files (fonts, icon and locale caches)
  Idle CPU is that of the whole tree from 5 s to 10 s after first paint.

Leak run (lumora-webdriver driven through WebKitWebDriver):
  the tree's PSS 10 s after the list is loaded, after N interactions
  (toggle, expand, edit, undo, redo, add, delete) and 10 s idle, and again
  after the page is reloaded (which drops the undo history and the page's
  heap with it). The first difference, over the history entries recorded,
  is the history's cost per entry plus any growth of the page; the
  reloaded figure must come back to within 5 % of the first.

Peer: Endeavour (Debian package `endeavour`, a benchmark requirement only)
  with a fresh home and its own D-Bus session (with service activation, so
  evolution-data-server starts as it does on a desktop); the tree is its own
  process and the services activated on its bus, read 10 s after its window
  is mapped. Run with its default renderer and with GSK_RENDERER=cairo.

Every launch kind runs alternately (Tidra, Endeavour, Endeavour-cairo, ...)
so the ratio is taken in the same run. Memory figures hold on a shared
machine; the times and CPU figures do not.

    python3 bench/startup/footprint.py [--runs 3] [--tasks 50 1000] [--interactions 500]
"""

from __future__ import annotations

import argparse
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import time
from collections import defaultdict
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "shell"))
sys.path.insert(0, str(ROOT / "bench" / "webkit"))
sys.path.insert(0, str(ROOT / "bench" / "startup"))
from harness import START_TIMEOUT, Display, Sandbox, build_dir, process_alive, wait_until  # noqa: E402
from run_startup_bench import become_subreaper, process_tree, stat_fields  # noqa: E402
from run_webkit_bench import App, key, subtask_row, task_row  # noqa: E402

IDLE = 10.0
CPU_FROM = 5.0
KINDS = ("heap", "jit", "buffers", "code", "files")
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
BUFFER_PREFIXES = ("/memfd:", "/dev/shm/", "/SYSV", "/dev/dri/", "anon_inode:dmabuf", "/drm mm object",
                   "/dev/udmabuf")


def kind_of(name: str, perms: str) -> str:
    if name.startswith(BUFFER_PREFIXES):
        return "buffers"
    if name.startswith("/"):
        return "code" if ".so" in name or "x" in perms or "/bin/" in name or "/libexec/" in name else "files"
    return "jit" if "x" in perms else "heap"


def smaps_breakdown(pid: int) -> dict[str, float] | None:
    """PSS per kind of mapping (MiB), plus the totals; None when the process is gone."""
    out = dict.fromkeys(KINDS, 0.0)
    rss = 0
    kind = "heap"
    try:
        with open(f"/proc/{pid}/smaps") as smaps:
            for line in smaps:
                field, _, rest = line.partition(" ")
                if "-" in field and not field.endswith(":"):
                    parts = line.split(None, 5)
                    kind = kind_of(parts[5].strip() if len(parts) > 5 else "", parts[1])
                elif field == "Pss:":
                    out[kind] += int(rest.split()[0]) / 1024
                elif field == "Rss:":
                    rss += int(rest.split()[0])
    except OSError:
        return None
    out["pss"] = sum(out[k] for k in KINDS)
    out["rss"] = rss / 1024
    return out


def process_name(pid: int) -> str:
    try:
        argv0 = Path(f"/proc/{pid}/cmdline").read_bytes().split(b"\0")[0].decode()
    except OSError:
        return "?"
    return Path(argv0).name or "?"


def launched_from(root: int, home: Path) -> list[int]:
    """`root`'s descendants, and the processes started with `home` as HOME that
    left the tree: daemons that detach (and are reparented to this subreaper)."""
    pids = set(process_tree(root))
    marker = f"HOME={home}\0".encode()
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) not in pids:
            try:
                if marker in Path(f"/proc/{entry}/environ").read_bytes():
                    pids |= set(process_tree(int(entry)))
            except OSError:
                pass
    return sorted(pids)


def cpu_seconds(pids: list[int]) -> float:
    total = 0
    for pid in pids:
        fields = stat_fields(pid)
        if fields:
            total += int(fields[11]) + int(fields[12])
    return total / CLOCK_TICKS


def read_tree(pids: list[int]) -> dict:
    """Per process name (summed over processes of that name): the smaps breakdown."""
    per: dict[str, dict[str, float]] = {}
    for pid in pids:
        figures = smaps_breakdown(pid)
        if figures is None:
            continue
        name = process_name(pid)
        into = per.setdefault(name, defaultdict(float))
        into["count"] += 1
        for k, v in figures.items():
            into[k] += v
    return {"processes": per, "pss": sum(p["pss"] for p in per.values()),
            "rss": sum(p["rss"] for p in per.values())}


def kill_all(pids: list[int]) -> None:
    for pid in reversed(pids):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    for pid in pids:
        try:
            os.waitpid(pid, 0)  # a child, or reparented to this subreaper
        except ChildProcessError:
            pass


def idle_reading(tree, t0: float) -> dict:
    """Waits to CPU_FROM and IDLE seconds after t0; the tree's memory and idle CPU."""
    time.sleep(max(0.0, t0 + CPU_FROM - time.monotonic()))
    cpu_before = cpu_seconds(tree())
    time.sleep(max(0.0, t0 + IDLE - time.monotonic()))
    pids = tree()
    reading = read_tree(pids)
    reading["idle cpu"] = (cpu_seconds(pids) - cpu_before) / (IDLE - CPU_FROM)
    return reading


def tidra_launch(display: Display, home: Sandbox, extra_env: dict[str, str]) -> dict:
    program = build_dir() / "bench" / "startup" / "lumora-bench"
    start = time.monotonic()
    process = subprocess.Popen([str(program)], env={**home.env(display), **extra_env}, cwd=home.root, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
    pids = [process.pid]
    try:
        buffer = b""
        while b"first-paint" not in buffer:
            ready, _, _ = select.select([process.stdout], [], [], max(0.0, START_TIMEOUT - (time.monotonic() - start)))
            chunk = os.read(process.stdout.fileno(), 4096) if ready else b""
            if not chunk:
                raise RuntimeError(f"lumora-bench: no first paint (exit {process.poll()})")
            buffer += chunk
        t0 = time.monotonic()

        def tree():
            pids[:] = launched_from(process.pid, home.root)
            return pids

        reading = idle_reading(tree, t0)
        reading["first paint"] = t0 - start
        return reading
    finally:
        kill_all(pids)
        process.wait()


def endeavour_launch(display: Display, renderer: str | None) -> dict:
    home = Sandbox()
    env = home.env(display)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("NO_AT_BRIDGE", None)
    if renderer:
        env["GSK_RENDERER"] = renderer
    start = time.monotonic()
    process = subprocess.Popen(["dbus-run-session", "--", "endeavour"], env=env, cwd=home.root,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    everything = [process.pid]

    def tree():
        # The app and what its bus activated; not the bus itself.
        everything[:] = launched_from(process.pid, home.root)
        return [p for p in everything if process_name(p) not in ("dbus-run-session", "dbus-daemon")]

    try:
        def mapped():
            app = [p for p in tree() if process_name(p) == "endeavour"]
            if not app:
                return None
            out = display.run(["xdotool", "search", "--onlyvisible", "--pid", str(app[0])], check=False)
            return out.split() or None

        wait_until(mapped, START_TIMEOUT, "Endeavour's window")
        t0 = time.monotonic()
        reading = idle_reading(tree, t0)
        reading["first paint"] = t0 - start
        return reading
    finally:
        kill_all(everything)
        process.wait()
        home.remove()


def seeded_home(display: Display, tasks: int) -> Sandbox:
    """A home whose stored list holds `tasks` tasks, written by the page itself.

    The app is quit with Ctrl+Q, as a user quits: WebKit commits local storage
    to disk a while after each write, and ending the driver's session kills
    the app before that (the home then held the first run's seed list)."""
    app = App(display, build_dir(), f"seed {tasks}", x=0)
    home = app.sandbox
    app.sandbox = Sandbox()  # stop() removes this one; the seeded home stays
    try:
        app.load(tasks)
        wait_until(lambda: app.run(f"return document.querySelectorAll('[aria-label^=\"Task: \"]').length > 0"),
                   START_TIMEOUT, "the seeded list")
        shell = [p for p in process_tree(app.driver.process.pid) if process_name(p) == "lumora-webdriver"]
        tree = process_tree(shell[0]) if shell else []
        app.activate()
        display.run(["xdotool", "key", "ctrl+q"])
        wait_until(lambda: not any(process_alive(pid) for pid in tree), START_TIMEOUT,
                   "the seeding app to quit")
    finally:
        app.stop()
    return home


def leak_steps(round_no: int) -> list[dict]:
    """One round of the leak run's interactions; it leaves the list as it found it."""
    t2, t3, t4 = task_row("Task 2"), task_row("Task 3"), task_row("Task 4")
    s12 = subtask_row("Subtask 1.2")
    edit_to = f"Task 4 (edited {round_no})"
    return [
        {"focus": t2, **key(" ", "Space")},
        {"focus": t2, **key(" ", "Space")},
        {"focus": s12, **key(" ", "Space")},
        {"focus": s12, **key(" ", "Space")},
        {"focus": t3, **key("ArrowRight")},
        {"focus": t3, **key("ArrowLeft")},
        {"focus": t4, **key("e", "KeyE")},
        {"fill": edit_to, **key("Enter")},
        {"focus": task_row(edit_to), **key("z", "KeyZ", ctrl=True)},
        {"focus": t4, **key("Z", "KeyZ", ctrl=True, shift=True)},
        {"focus": task_row(edit_to), **key("z", "KeyZ", ctrl=True)},
        {"focus": "#main-todo-input", "fill": "Leak task", "submit": True},
        {"focus": task_row("Leak task"), "atEnd": True, **key("Delete")},
    ]


# Steps that record a history entry (the rest are undo and redo, which move
# within it, and the edit's start, which records nothing).
RECORDING = {0, 1, 2, 3, 4, 5, 7, 11, 12}


def leak_run(display: Display, tasks: int, interactions: int) -> dict:
    app = App(display, build_dir(), f"leak {tasks}", x=0)
    try:
        app.load(tasks)

        def tree():
            driver_tree = process_tree(app.driver.process.pid)
            roots = [p for p in driver_tree if process_name(p) == "lumora-webdriver"]
            return process_tree(roots[0]) if roots else []

        before = idle_reading(tree, time.monotonic())
        done = recorded = round_no = 0
        while done < interactions:
            for index, step in enumerate(leak_steps(round_no)):
                app.sample({**step, "settleMs": 50})
                done += 1
                recorded += index in RECORDING
                if done >= interactions:
                    break
            round_no += 1
            print(f"leak {tasks}: {done} interactions, PSS {read_tree(tree())['pss']:.0f} MiB", file=sys.stderr,
                  flush=True)
        after = idle_reading(tree, time.monotonic())
        app.driver.request("POST", f"/session/{app.driver.session}/refresh", {})
        wait_until(lambda: app.run(
            "return performance.getEntriesByName('tidra:first-render:frame').length > 0"), START_TIMEOUT,
            "the reloaded page")
        reloaded = idle_reading(tree, time.monotonic())
        return {"before": before, "after": after, "reloaded": reloaded, "interactions": done, "entries": recorded}
    finally:
        app.stop()


def breakdown_table(label: str, reading: dict) -> list[str]:
    lines = [f"{label}: whole tree PSS {reading['pss']:.1f} MiB, RSS {reading['rss']:.1f} MiB, "
             f"idle CPU {reading['idle cpu']:.3f} s/s", "",
             "| process | n | PSS | " + " | ".join(KINDS) + " | RSS |", "|---|---|---|" + "---|" * len(KINDS) + "---|"]
    for name, p in sorted(reading["processes"].items(), key=lambda item: -item[1]["pss"]):
        lines.append(f"| {name} | {p['count']:.0f} | {p['pss']:.1f} | "
                     + " | ".join(f"{p[k]:.1f}" for k in KINDS) + f" | {p['rss']:.1f} |")
    return lines + [""]


def median_reading(readings: list[dict]) -> dict:
    """The launch whose whole-tree PSS is the median one."""
    ordered = sorted(readings, key=lambda r: r["pss"])
    return ordered[(len(ordered) - 1) // 2]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=3, help="launches of each kind, alternated")
    parser.add_argument("--tasks", type=int, nargs="+", default=[50, 1000])
    parser.add_argument("--interactions", type=int, default=500, help="leak run length; 0 skips it")
    parser.add_argument("--leak-tasks", type=int, default=1000)
    parser.add_argument("--no-peer", action="store_true", help="skip Endeavour")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="added to lumora's environment (for trying a setting WebKit reads from there)")
    args = parser.parse_args()

    if not (build_dir() / "bench" / "startup" / "lumora-bench").exists():
        sys.exit("lumora-bench is missing: build first")
    peer = not args.no_peer and shutil.which("endeavour")
    if not args.no_peer and not peer:
        print("endeavour is not installed (apt-get install endeavour): the peer is skipped", file=sys.stderr)

    extra_env = dict(item.split("=", 1) for item in args.env)
    become_subreaper()
    display = Display()
    results: dict[str, list[dict]] = defaultdict(list)
    leak = None
    try:
        homes = {tasks: seeded_home(display, tasks) for tasks in args.tasks}
        try:
            kinds = [(f"lumora, {tasks} tasks", lambda t=tasks: tidra_launch(display, homes[t], extra_env)) for tasks in args.tasks]
            if peer:
                kinds += [("Endeavour (default renderer)", lambda: endeavour_launch(display, None)),
                          ("Endeavour (GSK_RENDERER=cairo)", lambda: endeavour_launch(display, "cairo"))]
            for run_no in range(args.runs):
                for label, launch in kinds:
                    reading = launch()
                    results[label].append(reading)
                    print(f"run {run_no + 1}: {label}: PSS {reading['pss']:.1f} MiB, RSS {reading['rss']:.1f} MiB, "
                          f"idle CPU {reading['idle cpu']:.3f} s/s, shown after {reading['first paint']:.2f} s",
                          file=sys.stderr, flush=True)
        finally:
            for home in homes.values():
                home.remove()
        if args.interactions:
            leak = leak_run(display, args.leak_tasks, args.interactions)
    finally:
        display.stop()

    lines = ["| launch | PSS median (min-max) | RSS median | idle CPU median | shown after, median |",
             "|---|---|---|---|---|"]
    for label, readings in results.items():
        pss = [r["pss"] for r in readings]
        lines.append(f"| {label} | {statistics.median(pss):.1f} MiB ({min(pss):.1f}-{max(pss):.1f}) "
                     f"| {statistics.median(r['rss'] for r in readings):.1f} MiB "
                     f"| {statistics.median(r['idle cpu'] for r in readings):.3f} s/s "
                     f"| {statistics.median(r['first paint'] for r in readings):.2f} s |")
    tidra_50 = next((v for k, v in results.items() if k.startswith("lumora")), None)
    if tidra_50 and peer:
        base = statistics.median(r["pss"] for r in tidra_50)
        for label, readings in results.items():
            if label.startswith("Endeavour"):
                lines.append(f"\n{next(iter(results))} / {label}, PSS: "
                             f"{base / statistics.median(r['pss'] for r in readings):.2f}")
    lines.append("")
    for label, readings in results.items():
        lines += breakdown_table(f"### {label} (the median launch)", median_reading(readings))
    if leak:
        b, a, r = leak["before"]["pss"], leak["after"]["pss"], leak["reloaded"]["pss"]
        lines += [f"### Leak run, {args.leak_tasks} tasks, {leak['interactions']} interactions "
                  f"({leak['entries']} history entries recorded)", "",
                  "| | whole tree PSS | web process PSS | change from before |", "|---|---|---|---|"]
        for label, reading in (("before", leak["before"]), ("after, 10 s idle", leak["after"]),
                               ("after the reload, 10 s idle", leak["reloaded"])):
            web = reading["processes"].get("WebKitWebProcess", {}).get("pss", 0.0)
            lines.append(f"| {label} | {reading['pss']:.1f} MiB | {web:.1f} MiB | {100 * (reading['pss'] / b - 1):+.1f} % |")
        lines += ["", f"history and page growth per recorded entry: {(a - r) * 1024 / max(1, leak['entries']):.1f} KiB",
                  f"after the reload against before: {100 * (r / b - 1):+.1f} % "
                  f"({'within' if abs(r / b - 1) <= 0.05 else 'beyond'} 5 %)", ""]
        lines += breakdown_table("leak run, after", leak["after"])
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
