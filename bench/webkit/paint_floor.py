#!/usr/bin/env python3
"""The engine's own share of a frame: DOM changes made by a bare script.

In the real lumora-webdriver build (the apps of run_webkit_bench.py), with the
list seeded and drawn, each change below is made straight on the DOM, with no
work of the page's own (no React drawing, no motion, no storage write), and
timed as the key-to-frame benchmark times a key: from the change to the end of
the next frame (requestAnimationFrame, then a MessageChannel task after it).
What is left is what WebKit itself takes to style, lay out, paint and
composite that change: the least any page of this look can take for it.

- nothing: no change; the wait for the next frame alone;
- card opacity: one card's opacity (its layer is composited again, not painted);
- card text: one character added to a card's text (the card laid out and
  painted again);
- card taller: a card 40 px taller (painted again; the cards below move);
- mode: the body's dark-mode class toggled (every surface styled and painted
  again).

Every change is undone after its frame, and the kinds take turns, round by
round, in an order reversed every other round. Then the same again with the
glass switched off by an injected style sheet (no filters, backdrop filters or
shadows), to show the look's share.

    dbus-run-session --config-file=tests/shell/xvfb/session-bus.conf -- \\
      python3 bench/webkit/paint_floor.py --build build --tasks 50 --rounds 20
"""

from __future__ import annotations

import argparse
import statistics
import time
from pathlib import Path

from floor_changes import KINDS, NO_GLASS_SCRIPT, measure
from run_webkit_bench import App, Display, p95


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, default=Path("build"))
    parser.add_argument("--tasks", type=int, nargs="+", default=[50, 1000])
    parser.add_argument("--rounds", type=int, default=20)
    args = parser.parse_args()
    display = Display()
    try:
        print("| tasks | look | " + " | ".join(f"{kind}: median / p95" for kind in KINDS) + " |")
        print("|---|---|" + "---|" * len(KINDS))
        for tasks in args.tasks:
            app = App(display, args.build.resolve(), "app", 0)
            try:
                app.load(tasks)
                time.sleep(2)
                for look in ("glass", "no glass"):
                    if look == "no glass":
                        app.run(NO_GLASS_SCRIPT)
                        time.sleep(1)
                    times = measure(app, args.rounds)
                    cells = [f"{statistics.median(times[kind]):.1f} / {p95(times[kind]):.1f}" for kind in KINDS]
                    print(f"| {tasks:,} | {look} | " + " | ".join(cells) + " |", flush=True)
            finally:
                app.stop()
    finally:
        display.stop()


if __name__ == "__main__":
    main()
