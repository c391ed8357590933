#!/usr/bin/env node
// Where a key's own work goes, in Chromium, on an unminified build with its
// source map: for each interaction, from the keydown to the end of the next
// frame's callbacks,
//   - every layout read that took 0.2 ms or more (a read that had to run a
//     style and layout pass first: Chromium's clock steps by 0.1 ms), by the
//     page's source line that made it;
//   - the script's CPU time by whose code ran it (React, motion's elements
//     and presence, motion's animation engine, the page's engine and view)
//     and the browser's own calls (layout reads, storage, the rest).
// WebKitGTK's benchmark gives the same work by phase; this one names the
// code, which WebKit offers no profiler for here. Chromium's engine is not
// the one we ship: read the shares and the reads, not the milliseconds.
//
//   node bench/view/key_work.mjs [--tasks N] [--rounds N]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";
import { launchBrowser, pageDir } from "../../tests/page/browser.mjs";
import { serveDirectory } from "../../tests/page/server.mjs";
import { waitForStill } from "../../tests/page/stillPage.mjs";
import { storeSeededList } from "./seededList.mjs";

// The bundler's own dependency, from the page's packages.
const { SourceMapConsumer } = createRequire(join(pageDir, "package.json"))("source-map-js");

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const TASKS = option("--tasks", 1000);
const ROUNDS = option("--rounds", 20);
// Slower than this, a layout read ran a style and layout pass first.
const SLOW_READ_MS = 0.2;

// Times every layout read while `window.__keyWork.on` is set and keeps the
// slow ones with the page's stack.
const WATCH_READS = (slowReadMs) => {
  const watch = { on: false, reads: [] };
  window.__keyWork = watch;
  const wrap = (proto, name, kind) => {
    const descriptor = Object.getOwnPropertyDescriptor(proto, name);
    const original = kind === "get" ? descriptor.get : descriptor.value;
    function timed(...args) {
      if (!watch.on) return original.apply(this, args);
      const start = performance.now();
      const result = original.apply(this, args);
      const ms = performance.now() - start;
      if (ms >= slowReadMs) watch.reads.push({ name, ms, stack: new Error().stack });
      return result;
    }
    Object.defineProperty(
      proto,
      name,
      kind === "get" ? { ...descriptor, get: timed } : { ...descriptor, value: timed },
    );
  };
  wrap(Element.prototype, "getBoundingClientRect", "value");
  wrap(Element.prototype, "getClientRects", "value");
  for (const name of ["offsetTop", "offsetLeft", "offsetWidth", "offsetHeight"])
    wrap(HTMLElement.prototype, name, "get");
  for (const name of ["clientHeight", "clientWidth", "scrollHeight", "scrollWidth"])
    wrap(Element.prototype, name, "get");
  wrap(window, "getComputedStyle", "value");
  wrap(CSSStyleDeclaration.prototype, "getPropertyValue", "value");
};

const dist = mkdtempSync(join(tmpdir(), "tidra-key-work-"));
execFileSync("npx", ["vite", "build", "--outDir", dist, "--emptyOutDir", "--minify", "false", "--sourcemap"], {
  cwd: pageDir,
  stdio: ["ignore", "ignore", "inherit"],
});
const script = readdirSync(join(dist, "assets")).find((file) => file.endsWith(".js"));
const sourceMap = new SourceMapConsumer(JSON.parse(readFileSync(join(dist, "assets", `${script}.map`), "utf8")));

const sourceAt = (line, column) => sourceMap.originalPositionFor({ line, column });
const shortSource = (source) =>
  (source ?? "?")
    .replace(/^.*node_modules\//, "")
    .replace(/^(\.\.\/)+/, "")
    .replace(/^.*?\/?page\//, "page/");

/** Whose code a profile frame is, by the source its position maps to. */
function owner(frame) {
  if (!frame.url) {
    if (
      /^(getBoundingClientRect|getClientRects|offset|client|scroll(Height|Width)|getComputedStyle|getPropertyValue)/.test(
        frame.functionName,
      )
    )
      return "browser: layout reads";
    if (frame.functionName === "setItem" || frame.functionName === "getItem") return "browser: storage";
    if (frame.functionName === "(garbage collector)") return "garbage collection";
    return "browser: other calls";
  }
  const source = sourceAt(frame.lineNumber + 1, frame.columnNumber).source ?? "";
  if (/react-dom|scheduler|\/react\//.test(source)) return "React";
  if (/framer-motion/.test(source)) return "motion: elements and presence";
  if (/motion-dom|motion-utils/.test(source)) return "motion: animation engine";
  if (/\/engine\//.test(source)) return "page: engine";
  return "page: view";
}

/** The page's own source line that made a layout read: the first frame of the stack outside React. */
function readSite(stack) {
  for (const line of stack.split("\n").slice(2)) {
    const at = /:(\d+):(\d+)\)?$/.exec(line.trim());
    if (!at) continue;
    const position = sourceAt(Number(at[1]), Number(at[2]) - 1);
    const source = shortSource(position.source);
    if (!/react-dom|scheduler/.test(source)) return `${source}:${position.line}`;
  }
  return "?";
}

const row = (n) => `[role=button][aria-label^="Task: Task number ${n}."]`;
// Each interaction is a pair of steps that leaves the list as it found it.
const INTERACTIONS = {
  "toggle task": [
    [row(3), { key: " " }],
    ["active", { key: " " }],
  ],
  "expand, collapse": [
    [row(3), { key: "ArrowRight" }],
    ["active", { key: "ArrowLeft" }],
  ],
  "move task": [
    [row(3), { key: "ArrowDown", altKey: true }],
    ["active", { key: "ArrowUp", altKey: true }],
  ],
  "undo, redo": [
    ["body", { key: "z", ctrlKey: true }],
    ["body", { key: "z", ctrlKey: true, shiftKey: true }],
  ],
  "add subtask, undo": [
    ["#subtask-input-1700000000000", { fill: "Added subtask" }],
    ["body", { key: "z", ctrlKey: true }],
  ],
  "collapse all, undo": [
    [row(3), { key: "c" }],
    ["body", { key: "z", ctrlKey: true }],
  ],
};

const server = await serveDirectory(dist);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 600, height: 800 } });
  const page = await context.newPage();
  await page.addInitScript(WATCH_READS, SLOW_READ_MS);
  await storeSeededList(page, server, TASKS);
  await page.goto(server.url);
  await page.getByRole("list", { name: "Todo list" }).waitFor();
  await waitForStill(page);

  const cdp = await context.newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 25 });
  let cpu = new Map();
  // Each step waits for its own profile, so every profile is counted where it belongs.
  const profileWaiters = [];
  cdp.on("Profiler.consoleProfileFinished", ({ profile }) => {
    const nodes = new Map(profile.nodes.map((node) => [node.id, node]));
    // The first delta runs from the profiler's start, not from a sample.
    for (let i = 1; i < profile.samples.length; i++) {
      const { callFrame } = nodes.get(profile.samples[i]);
      if (["(idle)", "(program)", "(root)"].includes(callFrame.functionName)) continue;
      const who = owner(callFrame);
      cpu.set(who, (cpu.get(who) ?? 0) + profile.timeDeltas[i] / 1000);
    }
    profileWaiters.shift()?.();
  });

  // One step: the key (or, with `fill`, a draft typed and its form
  // submitted) with the profile and the read watch running until the end of
  // the next frame's callbacks; returns the slow reads once its profile is
  // in and the page is still again.
  const step = async (selector, init) => {
    const profiled = new Promise((resolve) => profileWaiters.push(resolve));
    const reads = await page.evaluate(
      ([selector, init]) =>
        new Promise((resolve) => {
          const target = selector === "active" ? document.activeElement : document.querySelector(selector);
          target.focus();
          if (init.fill !== undefined) {
            Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(target, init.fill);
            target.dispatchEvent(new Event("input", { bubbles: true }));
          }
          const watch = window.__keyWork;
          watch.reads = [];
          watch.on = true;
          console.profile("key");
          if (init.fill !== undefined) target.form.requestSubmit();
          else target.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init }));
          requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => {
              console.profileEnd("key");
              watch.on = false;
              resolve(watch.reads.map(({ name, ms, stack }) => ({ name, ms, stack })));
            };
            channel.port2.postMessage(null);
          });
        }),
      [selector, init],
    );
    await profiled;
    await waitForStill(page);
    return reads;
  };

  // The first task's panel open, for the subtask steps.
  await step(row(1), { key: "ArrowRight" });

  console.log(`${TASKS} tasks of 3 subtasks, ${ROUNDS} rounds of each pair of steps; ms per step.`);
  for (const [name, steps] of Object.entries(INTERACTIONS)) {
    for (const [selector, init] of steps) await step(selector, init);
    cpu = new Map();
    const reads = new Map();
    for (let round = 0; round < ROUNDS; round++) {
      for (const [selector, init] of steps) {
        for (const read of await step(selector, init)) {
          const site = `${read.name} at ${readSite(read.stack)}`;
          const seen = reads.get(site) ?? { count: 0, ms: 0 };
          reads.set(site, { count: seen.count + 1, ms: seen.ms + read.ms });
        }
      }
    }
    const stepCount = ROUNDS * steps.length;
    const total = [...cpu.values()].reduce((a, b) => a + b, 0);
    console.log(`\n### ${name}: ${(total / stepCount).toFixed(2)} ms of script and calls per step`);
    console.log("| whose | ms per step | share |\n|---|---|---|");
    for (const [who, ms] of [...cpu].sort((a, b) => b[1] - a[1]))
      console.log(`| ${who} | ${(ms / stepCount).toFixed(2)} | ${Math.round((100 * ms) / total)} % |`);
    console.log(
      reads.size === 0 ? "No slow layout read." : "| slow layout read | per step | ms per step |\n|---|---|---|",
    );
    for (const [site, { count, ms }] of [...reads].sort((a, b) => b[1].ms - a[1].ms))
      console.log(`| ${site} | ${(count / stepCount).toFixed(2)} | ${(ms / stepCount).toFixed(2)} |`);
  }
  await context.close();
} finally {
  await browser.close();
  await server.close();
  rmSync(dist, { recursive: true, force: true });
}
