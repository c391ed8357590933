"""The bare DOM changes that stand for what WebKit alone takes to draw a change.

Each change is made straight on the DOM of the drawn list, with no work of
the page's own (no React drawing, no motion, no storage write), and timed as
a key is timed: from the change to the end of the next frame
(requestAnimationFrame, then a MessageChannel task after it). Used by
paint_floor.py and, in the same run as the interactions, by
run_webkit_bench.py.
"""

from __future__ import annotations

KINDS = ["nothing", "card opacity", "card text", "card taller", "mode"]

CHANGE_SCRIPT = r"""
const done = arguments[arguments.length - 1];
const kind = arguments[0];
const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
(async () => {
  const card = document.querySelectorAll('ul[aria-label="Todo list"] > li')[2];
  await frame(); await frame(); await wait(100);
  const frameEnd = new Promise((resolve) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve(performance.now());
    channel.port2.postMessage(null);
  }));
  const t0 = performance.now();
  let undo = () => {};
  if (kind === "card opacity") {
    card.style.opacity = "0.9";
    undo = () => { card.style.opacity = ""; };
  } else if (kind === "card text") {
    const text = card.querySelector("span");
    const was = text.textContent;
    text.textContent = was + "!";
    undo = () => { text.textContent = was; };
  } else if (kind === "card taller") {
    card.style.paddingBottom = "40px";
    undo = () => { card.style.paddingBottom = ""; };
  } else if (kind === "mode") {
    document.body.classList.toggle("dark");
    undo = () => { document.body.classList.toggle("dark"); };
  }
  const t1 = await frameEnd;
  undo();
  await frame(); await frame(); await wait(150);
  done(t1 - t0);
})().catch((error) => done({ error: String(error) }));
"""

NO_GLASS_SCRIPT = r"""
const sheet = document.createElement("style");
sheet.textContent = "*, *::before, *::after { filter: none !important; backdrop-filter: none !important;" +
  " box-shadow: none !important; }";
document.head.append(sheet);
"""


def measure(app, rounds: int) -> dict[str, list[float]]:
    times: dict[str, list[float]] = {kind: [] for kind in KINDS}
    for round_ in range(rounds):
        for kind in KINDS if round_ % 2 == 0 else reversed(KINDS):
            app.activate()
            value = app.run(CHANGE_SCRIPT, kind, run_async=True)
            if not isinstance(value, (int, float)):
                raise RuntimeError(f"{kind}: {value}")
            times[kind].append(value)
    return times
