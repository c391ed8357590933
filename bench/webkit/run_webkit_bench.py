#!/usr/bin/env python3
"""Key press to frame in the engine we ship: the real lumora-webdriver build
driven through WebKitWebDriver under Xvfb + openbox.

For each list size (tasks of 3 subtasks each, seeded into local storage, then
the page reloaded), every interaction is timed inside the page: a keydown is
dispatched on the focused row (or the form submitted, or the button clicked)
and timed to the end of the next frame: requestAnimationFrame, then a
MessageChannel task after it. The page is opened with "?perf-marks", which
turns on its own performance marks (page/view/perfMarks.ts): the action with
its storage write, the end of React's commit and of its passive effects, and
the steps of motion's frame (layout reads, animation update, style writes).

After the interactions at each list size, the floor's bare DOM changes
(floor_changes.py) are timed on the same drawn list, and each interaction is
set against its budgets: the page's own work (everything but WebKit's style,
layout and paint) at p95, and key to frame at p95 over the p95 of the bare
change that makes the same visual change (FLOOR_OF).

Beside the in-page times, the CPU of each app's processes is read from /proc
from one step's start to the next one's: it is not inflated by other
processes' load, as the wall-clock times are on a shared machine.

With --b, two builds run side by side (each app in its own session bus and
home) and every sample is taken on A and on B in turn, the order swapped every
pair; ratios B/A are taken pair by pair.

    dbus-run-session --config-file=tests/shell/xvfb/session-bus.conf -- \\
      python3 bench/webkit/run_webkit_bench.py --samples 10
    python3 bench/webkit/run_webkit_bench.py --a build-main --b build --samples 10
"""

from __future__ import annotations

import argparse
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tests" / "shell"))
from floor_changes import measure as measure_floor  # noqa: E402
from harness import (START_TIMEOUT, Display, Sandbox, WebDriver, process_tree_cpu,  # noqa: E402
                     wait_until)

PAGE_URL = "tidra://localhost/?perf-marks"
SETTLE_MS = 700  # every motion of one change has ended by then

# One sample: optional preparation (focus, fill a field; untimed), then one
# timed action, then the marks of the page and the four times of the sample.
SAMPLE_SCRIPT = r"""
const done = arguments[arguments.length - 1];
const step = arguments[0];
const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
(async () => {
  const find = (selector) => {
    const el = document.querySelector(selector);
    if (!el) throw new Error("nothing matches " + selector);
    return el;
  };
  if (step.focus) {
    // A card far from the visible area is not drawn: scroll to where the
    // step's target lives (the list's end for the task just added) first.
    const deadline = performance.now() + 20000;
    for (let tries = 0; ; tries++) {
      const el = document.querySelector(step.focus);
      if (el) { el.focus(); if (document.activeElement === el) break; }
      if (performance.now() > deadline) {
        const rows = [...document.querySelectorAll('[role="button"][aria-label^="Task: "]')]
          .map((r) => r.getAttribute("aria-label").split(".")[0]);
        throw new Error(`cannot focus ${step.focus}: found ${!!el}, focused ${document.activeElement?.getAttribute("aria-label")}, ` +
          `scroll ${scrollY} of ${document.documentElement.scrollHeight}, drawn ${rows.join(", ")}`);
      }
      if (tries % 10 === 0) {
        // Where the step expects it first, then the other end (a completed task sinks to the end).
        const end = document.documentElement.scrollHeight;
        const ends = step.atEnd ? [end, 0] : [0, end];
        window.scrollTo(0, ends[(tries / 10) % 2]);
      }
      await frame();
      await wait(50);
    }
  }
  if (step.fill !== undefined) {
    const input = document.activeElement;
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(input, step.fill);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  await frame(); await frame(); await wait(step.settleMs);
  performance.clearMarks();
  // The sample's own frame callback first, so it runs before motion's frame.
  let tr = 0;
  const frameEnd = new Promise((resolve) => requestAnimationFrame(() => {
    tr = performance.now();
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve(performance.now());
    channel.port2.postMessage(null);
  }));
  const perf = window.tidraPerf;
  if (perf) perf.markNextMotionFrame();
  const target = document.activeElement;
  const t0 = performance.now();
  if (step.key) {
    target.dispatchEvent(new KeyboardEvent("keydown", {
      key: step.key, code: step.code, bubbles: true, cancelable: true,
      altKey: !!step.alt, ctrlKey: !!step.ctrl, shiftKey: !!step.shift }));
  } else if (step.submit) {
    target.form.requestSubmit();
  } else if (step.click) {
    find(step.click).click();
  }
  const t1 = performance.now();
  // The frame's last callback (asked after the change's own work, motion's
  // frame among it) lays the page out: the style and layout the frame would
  // do anyway, timed apart from the painting and compositing after them.
  await Promise.resolve(); await Promise.resolve();
  let tl0 = 0, tl1 = 0;
  requestAnimationFrame(() => { tl0 = performance.now(); void document.body.offsetHeight; tl1 = performance.now(); });
  const t2 = await frameEnd;
  const marks = performance.getEntriesByType("mark")
    .filter((m) => m.name.startsWith("tidra:")).map((m) => [m.name.slice(6), m.startTime]);
  done({ t0, t1, tr, t2, tl0, tl1, marks });
})().catch((e) => done({ error: String(e) }));
"""


# The bare change that makes the same visual change as each interaction
# (floor_changes.py): one card repainted, one card growing or shrinking (the
# cards below it moving), or every surface styled again.
FLOOR_OF = {
    "toggle task": "card text", "toggle subtask": "card text",
    "move task": "card text", "move subtask": "card text", "undo": "card text", "redo": "card text",
    "expand": "card taller", "collapse": "card taller", "add subtask": "card taller",
    "delete subtask": "card taller", "begin edit": "card taller", "commit edit": "card taller",
    "add task": "card taller", "delete task": "card taller", "collapse all": "card taller",
    "mode change": "mode",
}
# The page's own work at p95, ms: the mode change restyles every surface.
PAGE_WORK_BUDGET = {"mode change": 12.0}
PAGE_WORK_BUDGET_DEFAULT = 6.0
FLOOR_RATIO_BUDGET = 1.2


def task_row(label: str) -> str:
    return f'[role="button"][aria-label^="Task: {label}."]'


def subtask_row(label: str) -> str:
    return f'[role="listitem"][aria-label^="Subtask: {label}."]'


def key(k: str, code: str | None = None, **mods) -> dict:
    return {"key": k, "code": code or k, **mods}


class Scenario:
    """The cycle of steps run once per sample round; it leaves the list as it found it."""

    def __init__(self):
        self.edited = False

    def steps(self):
        """(name or None for untimed, step) pairs."""
        t2, t3 = task_row("Task 2"), task_row("Task 3")
        s12 = subtask_row("Subtask 1.2")
        edit_from, edit_to = ("Task 4 (edited)", "Task 4") if self.edited else ("Task 4", "Task 4 (edited)")
        self.edited = not self.edited
        return [
            ("toggle task", {"focus": t2, **key(" ", "Space")}),
            ("toggle task", {"focus": t2, **key(" ", "Space")}),
            ("toggle subtask", {"focus": s12, **key(" ", "Space")}),
            ("toggle subtask", {"focus": s12, **key(" ", "Space")}),
            ("expand", {"focus": t3, **key("ArrowRight")}),
            ("collapse", {"focus": t3, **key("ArrowLeft")}),
            ("move task", {"focus": t3, **key("ArrowDown", alt=True)}),
            ("move task", {"focus": t3, **key("ArrowUp", alt=True)}),
            ("move subtask", {"focus": s12, **key("ArrowDown", alt=True)}),
            ("move subtask", {"focus": s12, **key("ArrowUp", alt=True)}),
            ("undo", {"focus": t3, **key("z", "KeyZ", ctrl=True)}),
            ("redo", {"focus": t3, **key("Z", "KeyZ", ctrl=True, shift=True)}),
            ("add task", {"focus": "#main-todo-input", "fill": "Bench task", "submit": True}),
            ("delete task", {"focus": task_row("Bench task"), "atEnd": True, **key("Delete")}),
            (None, {"focus": task_row("Task 1"), **key("s", "KeyS")}),
            ("add subtask", {"focus": "#subtask-input-t1", "fill": "Bench subtask", "submit": True}),
            ("delete subtask", {"focus": subtask_row("Bench subtask"), **key("Delete")}),
            ("begin edit", {"focus": task_row(edit_from), **key("e", "KeyE")}),
            ("commit edit", {"fill": edit_to, **key("Enter")}),
            (None, {"focus": t3, **key("ArrowRight")}),
            ("collapse all", {"focus": t3, **key("c", "KeyC")}),
            (None, {"focus": task_row("Task 1"), **key("ArrowRight")}),
            ("mode change", {"click": 'button[aria-label="Toggle theme"]'}),
            ("mode change", {"click": 'button[aria-label="Toggle theme"]'}),
        ]


def seed_list(tasks: int) -> str:
    return json.dumps([
        {"id": f"t{i}", "text": f"Task {i}", "completed": False, "expanded": i == 1,
         "subtasks": [{"id": f"t{i}-{j}", "text": f"Subtask {i}.{j}", "completed": False} for j in (1, 2, 3)]}
        for i in range(1, tasks + 1)])


class App:
    """One lumora-webdriver of `build`, driven through a WebKitWebDriver with its own session bus and home."""

    def __init__(self, display: Display, build: Path, name: str, x: int):
        self.name, self.build, self.display = name, build, display
        known_windows = set(display.app_windows())
        self.sandbox = Sandbox()
        self.driver = None
        try:
            self.driver = WebDriver(display, self.sandbox, build=build, private_bus=True).start()
            self.driver.set_window_rect(x=x, y=0, width=600, height=800)
            self.window = wait_until(lambda: sorted(set(display.app_windows()) - known_windows), START_TIMEOUT,
                                     f"{name}'s window")[0]
        except BaseException:
            self.stop()
            raise

    def activate(self) -> None:
        """Makes this app's window the active one, as the window a user types in is.

        Only the active window draws focus: its focused row's fill, focus rings,
        the caret. With two apps side by side, the one opened last would
        otherwise stay active and be the only one to pay for them.
        """
        self.display.run(["xdotool", "windowactivate", "--sync", str(self.window)])

    def run(self, script: str, *args, run_async: bool = False):
        try:
            return self.driver.run(script, *args, run_async=run_async)
        except RuntimeError as error:
            raise RuntimeError(f"{self.name}: {error}") from error

    def load(self, tasks: int) -> float:
        """Seeds the list, reloads, and returns the first render (navigation start to the end of its frame)."""
        self.driver.navigate(PAGE_URL)
        # After the page's own start-up writes (the list's one waits for a frame), never before them.
        self.run("const done = arguments[arguments.length - 1];"
                 "setTimeout(() => { localStorage.clear(); localStorage.setItem('tidra-todos', arguments[0]);"
                 "localStorage.setItem('hideShortcutsHint', 'true'); done(null); }, 500);",
                 seed_list(tasks), run_async=True)
        self.activate()
        self.driver.navigate(PAGE_URL)
        return wait_until(lambda: self.run(
            "const m = performance.getEntriesByName('tidra:first-render:frame')[0]; return m ? m.startTime : null"),
            START_TIMEOUT, "the first render")

    def sample(self, step: dict) -> dict:
        self.activate()
        result = self.run(SAMPLE_SCRIPT, {"settleMs": SETTLE_MS, **step}, run_async=True)
        if not isinstance(result, dict) or "error" in result:
            raise RuntimeError(f"{self.name}: sample {step} failed: {result}")
        return result

    def cpu_seconds(self) -> float:
        """User and system CPU time of every running process of this app (driver, UI, web, network)."""
        return process_tree_cpu(self.driver.process.pid)

    def stop(self):
        try:
            if self.driver:
                self.driver.close()
        finally:
            self.sandbox.remove()


def phases(sample: dict) -> dict[str, float]:
    """Milliseconds per phase of one sample, from the sample's times and the page's marks."""
    t0, t1, tr, t2 = sample["t0"], sample["t1"], sample["tr"], sample["t2"]
    marks: dict[str, list[float]] = {}
    for name, at in sample["marks"]:
        marks.setdefault(name, []).append(at)
    first = lambda name: marks[name][0] if name in marks else None  # noqa: E731
    storage = sum(e - s for s, e in zip(marks.get("storage:start", []), marks.get("storage:end", [])))
    commit = first("commit:end")
    effects = first("effects:end")
    script_end = max(x for x in (t1, commit, effects) if x is not None and x < tr) if any(
        x is not None and x < tr for x in (commit, effects)) else t1
    steps = [first(n) for n in ("motion-read", "motion-update", "motion-render", "motion-post-render",
                                "motion-frame:end")]
    # Motion's frame runs in this frame, before or after the sample's own callback.
    motion_frame = all(s is not None and t1 <= s <= t2 for s in steps)
    frame_start = min(tr, steps[0]) if motion_frame else tr
    focus = sum(e - s for s, e in zip(marks.get("focus:start", []), marks.get("focus:end", [])) if e <= frame_start)
    motion_work = (steps[4] - steps[0]) if motion_frame else 0.0
    out = {
        "key to frame": t2 - t0,
        # Key handling, state and history, drawing and commit, effects (the
        # storage write and the slides' start among them), the focus move and
        # motion's frame (its layout reads and animation starts): everything
        # but WebKit's own style, layout and paint.
        "page's own work": (script_end - t0) + focus + motion_work,
        "main-thread work": (script_end - t0) + focus + (t2 - frame_start),
        "key handling (whole event)": t1 - t0,
        "storage write": storage,
        "drawing and commit": (commit - t1) if commit is not None and commit < tr else 0.0,
        "passive effects": (effects - commit) if effects is not None and commit is not None and effects < tr else 0.0,
        "focus move (timer before the frame)": focus,
        "waiting for the frame (other tasks, idle)": frame_start - script_end - focus,
    }
    if motion_frame:
        read, update, render, post, end = steps
        out["frame: layout reads"] = update - read
        out["frame: animation start and update"] = render - update
        out["frame: style writes"] = post - render
        out["frame: post-render"] = end - post
        out["frame: style, layout, paint"] = t2 - max(tr, end)
    else:
        out["frame: style, layout, paint (whole frame)"] = t2 - tr
    if sample.get("tl1"):
        out["frame: style and layout"] = sample["tl1"] - sample["tl0"]
        out["frame: after layout (paint, compositing)"] = t2 - sample["tl1"]
    return out


def p95(values: list[float]) -> float:
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(0.95 * (len(ordered) - 1)))]


def script_brotli_size(build: Path) -> tuple[int, int]:
    """Every script the shipped page holds (page-dist; the WebDriver build's marked page is page-dist-marks),
    unpacked and as Brotli at quality 11, as the shell stores them."""
    scripts = sorted((build / "page-dist" / "assets").glob("*.js"))
    packed = [subprocess.run(["brotli", "-c", "-q", "11", str(script)], check=True, capture_output=True).stdout
              for script in scripts]
    return sum(script.stat().st_size for script in scripts), sum(len(p) for p in packed)


def run(args) -> dict:
    builds = {"A": Path(args.a).resolve()}
    if args.b:
        builds["B"] = Path(args.b).resolve()
    display = Display()
    apps: dict[str, App] = {}
    results: dict = {"sizes": {}}
    try:
        for i, (name, build) in enumerate(builds.items()):
            apps[name] = App(display, build, name, x=i * 620)
        for tasks in args.tasks:
            per: dict = {name: {"first render": [], "samples": {}} for name in apps}
            for load_no in range(args.loads):
                order = list(apps) if load_no % 2 == 0 else list(reversed(apps))
                for name in order:
                    per[name]["first render"].append(apps[name].load(tasks))
            scenarios = {name: Scenario() for name in apps}
            # CPU of each app's processes from one step's start to the next's: the
            # interaction, its motion and the rest before the next one. Other
            # processes' load does not enter it, unlike the wall-clock times.
            open_step: dict[str, tuple[str | None, float] | None] = {name: None for name in apps}

            def cpu_mark(name: str, label: str | None) -> None:
                now = apps[name].cpu_seconds()
                if open_step[name] and open_step[name][0]:
                    per[name].setdefault("cpu", {}).setdefault(open_step[name][0], []).append(
                        (now - open_step[name][1]) * 1000)
                open_step[name] = (label, now)

            for round_no in range(args.samples):
                order = list(apps) if round_no % 2 == 0 else list(reversed(apps))
                step_lists = {name: scenarios[name].steps() for name in apps}
                for index in range(len(step_lists[order[0]])):
                    # Pair by pair: the same step on A and on B, the order swapped every round.
                    for name in order:
                        label, step = step_lists[name][index]
                        cpu_mark(name, label)
                        sample = apps[name].sample(step)
                        if label:
                            per[name]["samples"].setdefault(label, []).append(phases(sample))
                            per[name].setdefault("raw", {}).setdefault(label, []).append(sample)
                print(f"{tasks} tasks: round {round_no + 1} of {args.samples}, load average {os.getloadavg()[0]:.1f}",
                      file=sys.stderr, flush=True)
            for name in apps:
                cpu_mark(name, None)
            # The bare DOM changes on the same drawn list, in the same run.
            for name in apps:
                per[name]["floor"] = measure_floor(apps[name], args.floor_rounds)
            print(f"{tasks} tasks: the floor measured", file=sys.stderr, flush=True)
            results["sizes"][tasks] = per
        results["scripts"] = {name: script_brotli_size(build) for name, build in builds.items()}
    finally:
        for app in apps.values():
            app.stop()
        display.stop()
    return results


def report(results: dict) -> str:
    lines = []
    names = list(results["scripts"])
    for name, (raw, packed) in results["scripts"].items():
        lines.append(f"script {name}: {raw:,} bytes, Brotli (quality 11) {packed:,} bytes")
    for tasks, per in results["sizes"].items():
        lines.append(f"\n### {tasks} tasks\n")
        for name in names:
            fr = per[name]["first render"]
            if fr:
                lines.append(f"first render {name}: median {statistics.median(fr):.0f} ms, max {max(fr):.0f} ms "
                             f"({len(fr)} loads)")
        head = "| interaction | " + " | ".join(
            f"{n} key-to-frame median / p95 | {n} main-thread median / p95" for n in names)
        if len(names) == 2:
            head += " | B/A key-to-frame per pair: median / p95"
        lines += ["", head + " |", "|" + "---|" * (head.count("|"))]
        for label in per[names[0]]["samples"]:
            cells = []
            for n in names:
                k = [s["key to frame"] for s in per[n]["samples"][label]]
                w = [s["main-thread work"] for s in per[n]["samples"][label]]
                cells.append(f"{statistics.median(k):.1f} / {p95(k):.1f} | {statistics.median(w):.1f} / {p95(w):.1f}")
            if len(names) == 2:
                ratios = [b["key to frame"] / a["key to frame"]
                          for a, b in zip(per["A"]["samples"][label], per["B"]["samples"][label])]
                cells.append(f"{statistics.median(ratios):.2f} / {p95(ratios):.2f}")
            lines.append(f"| {label} | " + " | ".join(cells) + " |")
        for n in names:
            floor = per[n].get("floor")
            if not floor:
                continue
            lines += ["", f"{n} against its budgets: the page's own work (at most {PAGE_WORK_BUDGET_DEFAULT:g} ms at p95, "
                      f"the mode change {PAGE_WORK_BUDGET['mode change']:g}) and key to frame against the floor's "
                      f"matching bare change in the same run (at most {FLOOR_RATIO_BUDGET:g} at p95), ms, "
                      "median / p95:", "",
                      "| interaction | page's own work | met | key to frame | floor change | floor | p95 ratio | met |",
                      "|---|---|---|---|---|---|---|---|"]
            for label, samples in per[n]["samples"].items():
                work = [s["page's own work"] for s in samples]
                k = [s["key to frame"] for s in samples]
                change = FLOOR_OF[label]
                f = floor[change]
                ratio = p95(k) / p95(f)
                budget = PAGE_WORK_BUDGET.get(label, PAGE_WORK_BUDGET_DEFAULT)
                # The marks come at 1 ms steps: a p95 of 6 is 6 within float rounding.
                lines.append(f"| {label} | {statistics.median(work):.1f} / {p95(work):.1f} | "
                             f"{'yes' if round(p95(work), 3) <= budget else 'no'} | {statistics.median(k):.1f} / {p95(k):.1f} | "
                             f"{change} | {statistics.median(f):.1f} / {p95(f):.1f} | {ratio:.2f} | "
                             f"{'yes' if round(ratio, 3) <= FLOOR_RATIO_BUDGET else 'no'} |")
        if all("cpu" in per[n] for n in names):
            head = "| interaction | " + " | ".join(f"{n} CPU median" for n in names)
            if len(names) == 2:
                head += " | B/A per pair: median (min-max)"
            lines += ["", "CPU of the app's processes per step (to the next step's start), ms:", "",
                      head + " |", "|" + "---|" * head.count("|")]
            for label in per[names[0]]["cpu"]:
                cells = [f"{statistics.median(per[n]['cpu'][label]):.0f}" for n in names]
                if len(names) == 2:
                    ratios = [b / a for a, b in zip(per["A"]["cpu"][label], per["B"]["cpu"][label]) if a > 0]
                    cells.append(f"{statistics.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f})")
                lines.append(f"| {label} | " + " | ".join(cells) + " |")
        for n in names:
            lines += ["", f"Phases of {n}, median ms:", ""]
            phase_names: list[str] = []
            for samples in per[n]["samples"].values():
                for s in samples:
                    phase_names += [p for p in s if p not in phase_names and p not in ("key to frame",)]
            lines.append("| interaction | " + " | ".join(phase_names) + " |")
            lines.append("|" + "---|" * (len(phase_names) + 1))
            for label, samples in per[n]["samples"].items():
                cells = []
                for p in phase_names:
                    vals = [s[p] for s in samples if p in s]
                    cells.append(f"{statistics.median(vals):.1f}" if vals else "")
                lines.append(f"| {label} | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--a", default=str(ROOT / "build"), help="build directory A (default: build)")
    parser.add_argument("--b", help="build directory B, for an A/B comparison")
    parser.add_argument("--tasks", type=int, nargs="+", default=[50, 1000])
    parser.add_argument("--samples", type=int, default=10, help="rounds of every interaction per list size")
    parser.add_argument("--loads", type=int, default=5, help="page loads timed for the first render (at least 1)")
    parser.add_argument("--floor-rounds", type=int, default=12,
                        help="rounds of the floor's bare changes per list size, after the interactions")
    parser.add_argument("--json", help="also write the raw samples here")
    args = parser.parse_args()
    results = run(args)
    if args.json:
        Path(args.json).write_text(json.dumps(results))
    print(report(results))


if __name__ == "__main__":
    main()
