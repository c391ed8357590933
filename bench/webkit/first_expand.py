#!/usr/bin/env python3
"""The first expand after a start, against later ones, in the real lumora-webdriver.

Each start is a fresh app process (the apps of run_webkit_bench.py): the list
of 50 tasks is seeded and the page loaded, the app is left idle for
`--idle` seconds after its first render (time for any warming to run), then
the first expand (Task 3, Right arrow) is timed from the key to the end of the
next frame, split into the page's phases, and two later expands (Task 4 and
Task 5, each collapsed again) are timed the same way. With --b, the two builds
take turns start by start, the order swapped every pair.

    dbus-run-session --config-file=tests/shell/xvfb/session-bus.conf -- \\
      python3 bench/webkit/first_expand.py --a build-before --b build --starts 6
"""

from __future__ import annotations

import argparse
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run_webkit_bench import ROOT, App, Display, key, phases, task_row  # noqa: E402

PHASES = ("drawing and commit", "waiting for the frame (other tasks, idle)", "frame: layout reads",
          "frame: style and layout", "frame: after layout (paint, compositing)")


def one_start(display: Display, build: Path, name: str, idle: float) -> tuple[dict, list[float]]:
    app = App(display, build, name, x=0)
    try:
        app.load(50)
        time.sleep(idle)
        first = phases(app.sample({"focus": task_row("Task 3"), **key("ArrowRight")}))
        app.sample({"focus": task_row("Task 3"), **key("ArrowLeft")})
        later = []
        for label in ("Task 4", "Task 5"):
            later.append(phases(app.sample({"focus": task_row(label), **key("ArrowRight")}))["key to frame"])
            app.sample({"focus": task_row(label), **key("ArrowLeft")})
        return first, later
    finally:
        app.stop()


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--a", default=str(ROOT / "build"), help="build directory A (default: build)")
    parser.add_argument("--b", help="build directory B, for an A/B comparison")
    parser.add_argument("--starts", type=int, default=6, help="app starts per build")
    parser.add_argument("--idle", type=float, default=3.0, help="seconds idle after the first render")
    args = parser.parse_args()
    builds = {"A": Path(args.a).resolve(), **({"B": Path(args.b).resolve()} if args.b else {})}
    results = {name: {"first": [], "later": []} for name in builds}
    display = Display()
    try:
        for start in range(args.starts):
            order = list(builds) if start % 2 == 0 else list(reversed(builds))
            for name in order:
                first, later = one_start(display, builds[name], name, args.idle)
                results[name]["first"].append(first)
                results[name]["later"].extend(later)
                print(f"{name} start {start + 1}: first expand {first['key to frame']:.0f} ms, "
                      f"later {', '.join(f'{x:.0f}' for x in later)} ms", file=sys.stderr, flush=True)
    finally:
        display.stop()
    for name, r in results.items():
        firsts = [f["key to frame"] for f in r["first"]]
        print(f"{name}: first expand median {statistics.median(firsts):.0f} ms (max {max(firsts):.0f}), "
              f"later expands median {statistics.median(r['later']):.0f} ms")
        for phase in PHASES:
            print(f"  first expand, {phase}: " + ", ".join(f"{f.get(phase, 0):.0f}" for f in r["first"]))


if __name__ == "__main__":
    main()
