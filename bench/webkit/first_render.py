#!/usr/bin/env python3
"""First render and script size in the engine we ship, with where the time goes.

The real lumora-webdriver build through WebKitWebDriver under Xvfb + openbox
(the same apps as run_webkit_bench.py). For each list size, the list is seeded
into local storage and the page loaded again, `--loads` times; each load is
timed from navigation start to the end of the frame after the first commit
(the page's "first-render:frame" mark), and split by the navigation timing and
the page's own marks (WebKitGTK keeps no resource timings for the app's own
scheme, so the script's fetch and its evaluation are one phase):

- document: navigation start to the end of the HTML document's response;
- script and style: to the start of the page's own start-up code (the script
  and the style sheet served and Brotli-unpacked by the shell, every module
  parsed, compiled and run);
- store read: the stored list and the view preferences read and checked;
- first drawing: to the end of the first commit (the view drawn, its layout
  and passive effects run);
- start-up work: the theme and mode applied, the start-up writes, the window
  key handler and the daily clear;
- waiting for the frame: to the first callback of the next frame;
- frame callbacks: every callback of that frame (motion's steps: starting the
  entrances, writing their first values);
- style, layout, paint: to the end of the frame that shows the list (a task
  after that frame's callbacks: tasks queued before it, such as the drawing of
  the cards beyond the first screen, can run first and count here).

The first contentful paint (WebKit's paint timing) is reported beside it.

With --b, two builds run side by side, load by load, the order swapped every
pair, and the B/A ratio of the first render is taken pair by pair.

    dbus-run-session --config-file=tests/shell/xvfb/session-bus.conf -- \\
      python3 bench/webkit/first_render.py --a build-before --b build --loads 12
"""

from __future__ import annotations

import argparse
import os
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from run_webkit_bench import ROOT, App, Display, script_brotli_size, seed_list  # noqa: E402

PAGE_URL = "tidra://localhost/?perf-marks"

TIMINGS_SCRIPT = r"""
const nav = performance.getEntriesByType("navigation")[0];
const mark = (n) => { const m = performance.getEntriesByName("tidra:" + n)[0]; return m ? m.startTime : null; };
return {
  document: nav ? nav.responseEnd : null,
  start: mark("start:begin"),
  store: mark("start:store"),
  commit: mark("first-render:commit"),
  startEnd: mark("start:end"),
  frameStart: mark("first-render:frame-start"),
  callbacksEnd: mark("first-render:callbacks-end"),
  frame: mark("first-render:frame"),
  paint: performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? null,
};
"""

PHASES = ("document", "script and style", "store read", "first drawing", "start-up work",
          "waiting for the frame", "frame callbacks", "style, layout, paint")


def load_once(app: App, tasks: int) -> dict:
    """One timed load of the seeded list: the first render and its phases, ms."""
    first_render = app.load(tasks)
    t = app.run(TIMINGS_SCRIPT)
    points = [0.0, t["document"], t["start"], t["store"], t["commit"], t["startEnd"], t["frameStart"],
              t["callbacksEnd"], t["frame"]]
    phases = {}
    for name, (a, b) in zip(PHASES, zip(points, points[1:])):
        phases[name] = (b - a) if a is not None and b is not None else None
    phases["first render"] = first_render
    phases["first paint"] = t["paint"]
    return phases


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(value) -> str:
    return "-" if value is None else f"{value:,.0f}"


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--a", default=str(ROOT / "build"), help="build directory A (default: build)")
    parser.add_argument("--b", help="build directory B, for an A/B comparison")
    parser.add_argument("--tasks", type=int, nargs="+", default=[50, 1000])
    parser.add_argument("--loads", type=int, default=10, help="timed loads per list size and build")
    args = parser.parse_args()

    builds = {"A": Path(args.a).resolve()}
    if args.b:
        builds["B"] = Path(args.b).resolve()
    display = Display()
    apps: dict[str, App] = {}
    try:
        for i, (name, build) in enumerate(builds.items()):
            apps[name] = App(display, build, name, x=i * 620)
        for tasks in args.tasks:
            seed_list(tasks)  # fail early on a bad size
            runs: dict[str, list[dict]] = {name: [] for name in apps}
            for load_no in range(args.loads + 1):
                order = list(apps) if load_no % 2 == 0 else list(reversed(apps))
                for name in order:
                    result = load_once(apps[name], tasks)
                    if load_no > 0:  # the first load of each size warms the engine's caches
                        runs[name].append(result)
                print(f"{tasks} tasks: load {load_no} of {args.loads}, load average {os.getloadavg()[0]:.1f}",
                      file=sys.stderr, flush=True)
            print(f"\n{tasks} tasks, {args.loads} loads, medians in ms")
            print("| build | " + " | ".join(PHASES) + " | first render (max) | first contentful paint |")
            print("|---" * (len(PHASES) + 3) + "|")
            for name in apps:
                r = runs[name]
                cells = [fmt(median([x[p] for x in r])) for p in PHASES]
                fr = [x["first render"] for x in r]
                print(f"| {name} | " + " | ".join(cells)
                      + f" | {fmt(median(fr))} ({fmt(max(fr))}) | {fmt(median([x['first paint'] for x in r]))} |")
            if "B" in runs:
                ratios = [b["first render"] / a["first render"] for a, b in zip(runs["A"], runs["B"])]
                print(f"B/A per pair: median {statistics.median(ratios):.2f}, "
                      f"min {min(ratios):.2f}, max {max(ratios):.2f}")
                paints = [b["first paint"] / a["first paint"] for a, b in zip(runs["A"], runs["B"])
                          if a["first paint"] and b["first paint"]]
                if paints:
                    print(f"B/A first contentful paint per pair: median {statistics.median(paints):.2f}, "
                          f"min {min(paints):.2f}, max {max(paints):.2f}")
        for name, build in builds.items():
            raw, packed = script_brotli_size(build)
            print(f"script {name}: {raw:,} bytes, Brotli {packed:,}")
    finally:
        for app in apps.values():
            app.stop()
        display.stop()


if __name__ == "__main__":
    main()
