#!/usr/bin/env node
// View benchmark in Chromium on a production build, with 1,000 tasks of 3
// subtasks each:
//   - first render: navigation start to the list laid out at its full height
//     with its first screen of cards drawn (the list draws only the cards
//     near the visible area);
//   - key press to next frame for toggle, add, move, undo and expand: from
//     the keydown to the end of the frame that shows the change (rendering
//     included), sampled many times, reported as median and 95th percentile;
//   - cards drawn again per interaction (only the changed cards should be);
//   - the script's Brotli size (quality 11, as the shell stores it).
//
//   node bench/view/run.mjs [--samples N]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { launchBrowser, pageDir } from "../../tests/page/browser.mjs";
import { serveDirectory } from "../../tests/page/server.mjs";
import { storeSeededList } from "./seededList.mjs";

const samplesArg = process.argv.indexOf("--samples");
const SAMPLES = samplesArg > 0 ? Number(process.argv[samplesArg + 1]) : 40;
const TASKS = 1000;

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const fmt = (ms) => `${ms.toFixed(1)} ms`;

// Counts task cards drawn again in each commit: a card that skipped its
// redraw keeps the very same child fiber from one commit to the next.
const RENDER_COUNTER = () => {
  const memo = Symbol.for("react.memo");
  let previous = new Map();
  window.__cardRedraws = 0;
  const visit = (fiber, next) => {
    for (let f = fiber; f; f = f.sibling) {
      if (f.elementType && f.elementType.$$typeof === memo && f.key !== null) {
        next.set(f.key, f.child);
        if (previous.has(f.key) && previous.get(f.key) !== f.child) window.__cardRedraws++;
        continue;
      }
      if (f.child) visit(f.child, next);
    }
  };
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    renderers: new Map(),
    inject() {
      return 1;
    },
    onCommitFiberRoot(_id, root) {
      const next = new Map();
      visit(root.current, next);
      previous = next;
    },
    onCommitFiberUnmount() {},
    onPostCommitFiberRoot() {},
    checkDCE() {},
  };
};

const dist = mkdtempSync(join(tmpdir(), "tidra-bench-view-"));
execFileSync("npx", ["vite", "build", "--outDir", dist, "--emptyOutDir", "--logLevel", "warn"], {
  cwd: pageDir,
  stdio: "inherit",
});
const script = readdirSync(join(dist, "assets")).find((f) => f.endsWith(".js"));
const scriptBytes = readFileSync(join(dist, "assets", script));
const brotli = brotliCompressSync(scriptBytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

const server = await serveDirectory(dist);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 600, height: 800 } });
  const page = await context.newPage();
  await page.addInitScript(RENDER_COUNTER);
  await storeSeededList(page, server, TASKS);

  // First render, over several loads.
  const firstRenders = [];
  for (let i = 0; i < 5; i++) {
    await page.goto(server.url);
    const ms = await page.evaluate(
      (count) =>
        new Promise((resolve) => {
          const done = () => {
            const list = document.querySelector("ul[aria-label='Todo list']");
            const cards = document.querySelectorAll("ul[aria-label='Todo list'] > li[data-task-id]");
            const last = cards[cards.length - 1];
            if (list && last && last.getBoundingClientRect().bottom >= innerHeight && list.offsetHeight >= count * 60) {
              document.body.getBoundingClientRect(); // layout included
              resolve(performance.now());
              return true;
            }
            return false;
          };
          if (!done()) {
            const observer = new MutationObserver(() => done() && observer.disconnect());
            observer.observe(document, { childList: true, subtree: true });
          }
        }),
      TASKS,
    );
    firstRenders.push(ms);
  }
  await page.waitForTimeout(1500);

  // One key press: keydown on `selector`, then wait for the end of the next
  // frame (rAF, then a task after it). Returns [ms, cards drawn again].
  const press = (selector, init) =>
    page.evaluate(
      ([selector, init]) =>
        new Promise((resolve) => {
          const target = selector === "active" ? document.activeElement : document.querySelector(selector);
          target.focus();
          const before = window.__cardRedraws;
          const t0 = performance.now();
          target.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve([performance.now() - t0, window.__cardRedraws - before]);
            channel.port2.postMessage(0);
          });
        }),
      [selector, init],
    );

  const rowOf = (n) => `[role=button][aria-label^="Task: Task number ${n}."]`;
  // Brings task n's card into view (the list draws only cards near it) and
  // lets the page draw it before any press is timed.
  const showTask = async (n) => {
    await page.evaluate(async (selector) => {
      const findRow = () => document.querySelector(selector);
      if (!findRow()) {
        const list = document.querySelector("ul[aria-label='Todo list']");
        // Its place in the stored list; every card in it is one line, collapsed.
        const text = selector.match(/Task: (.*)\."]$/)[1];
        const index = JSON.parse(localStorage.getItem("tidra-todos")).findIndex((task) => task.text === text);
        const top = list.getBoundingClientRect().top + scrollY + 12 + index * 60;
        scrollTo({ top: top - innerHeight / 2, behavior: "instant" });
      }
      for (let i = 0; i < 3; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
      findRow()?.scrollIntoView({ block: "center", behavior: "instant" });
    }, rowOf(n));
  };
  const settle = () => page.waitForTimeout(250);
  const results = {};
  const record = (name, sample) => {
    results[name] ??= { ms: [], redraws: [] };
    results[name].ms.push(sample[0]);
    results[name].redraws.push(sample[1]);
  };

  for (let i = 0; i < SAMPLES; i++) {
    const n = 500 + (i % 50);
    await showTask(n);
    // toggle (twice: completed sinks to the end, Space again re-opens it)
    record("toggle", await press(rowOf(n), { key: " " }));
    await settle();
    record("toggle", await press("active", { key: " " }));
    await settle();
    // expand and collapse
    await showTask(n);
    record("expand", await press(rowOf(n), { key: "ArrowRight" }));
    await settle();
    await press("active", { key: "ArrowLeft" });
    await settle();
    // move down and back up
    await showTask(n);
    record("move", await press(rowOf(n), { key: "ArrowDown", altKey: true }));
    await settle();
    await press("active", { key: "ArrowUp", altKey: true });
    await settle();
    // undo (of the move back up)
    record("undo", await press("body", { key: "z", ctrlKey: true }));
    await settle();
    await press("body", { key: "z", ctrlKey: true, shiftKey: true });
    await settle();
    // add a task: type a draft, then Enter submits the form
    await page.fill("#main-todo-input", `Added ${i}`);
    record(
      "add",
      await page.evaluate(
        () =>
          new Promise((resolve) => {
            const input = document.getElementById("main-todo-input");
            const before = window.__cardRedraws;
            const t0 = performance.now();
            input.form.requestSubmit();
            requestAnimationFrame(() => {
              const channel = new MessageChannel();
              channel.port1.onmessage = () => resolve([performance.now() - t0, window.__cardRedraws - before]);
              channel.port2.postMessage(0);
            });
          }),
      ),
    );
    await settle();
  }

  console.log(
    `Tasks: ${TASKS} with 3 subtasks each; samples per interaction: ${results.toggle.ms.length} (toggle), ${SAMPLES} (others)`,
  );
  console.log(`First render: median ${fmt(quantile(firstRenders, 0.5))}, max ${fmt(Math.max(...firstRenders))}`);
  console.log("| Interaction | median | p95 | cards drawn again (max) |");
  console.log("|---|---|---|---|");
  for (const [name, { ms, redraws }] of Object.entries(results)) {
    console.log(`| ${name} | ${fmt(quantile(ms, 0.5))} | ${fmt(quantile(ms, 0.95))} | ${Math.max(...redraws)} |`);
  }
  console.log(`Script: ${scriptBytes.length} bytes, Brotli (q11) ${brotli} bytes (reference 106,330)`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
  rmSync(dist, { recursive: true, force: true });
}
