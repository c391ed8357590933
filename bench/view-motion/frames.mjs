// Frame times of the page's motion with 200 tasks, on the production build in
// headless Chromium, in real time: a completion toggle, a subtask panel
// opening, and a drag across ten cards. Two measures per scenario:
//  - main-thread work per task, from Chromium's performance timeline (the
//    thread CPU time of every task on the page's main thread: each frame's
//    script, style, layout and paint run as one task), so a busy machine
//    does not inflate it;
//  - the intervals between animation frames as the page sees them
//    (requestAnimationFrame timestamps), which a busy machine does inflate.
//
//   node bench/view-motion/frames.mjs            # builds the page first
//   TIDRA_PAGE_DIST=/path/to/dist node bench/view-motion/frames.mjs
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, pageDir } from "../../tests/page/browser.mjs";
import { serveDirectory } from "../../tests/page/server.mjs";

const TASKS = 200;
const RUNS = 5;

function buildPage() {
  if (process.env.TIDRA_PAGE_DIST) return { dist: process.env.TIDRA_PAGE_DIST, cleanup: () => {} };
  const dist = mkdtempSync(join(tmpdir(), "tidra-bench-"));
  execFileSync("npx", ["vite", "build", "--outDir", dist, "--emptyOutDir", "--logLevel", "warn"], {
    cwd: pageDir,
    stdio: "inherit",
  });
  return { dist, cleanup: () => rmSync(dist, { recursive: true, force: true }) };
}

/** 200 tasks; every fifth holds three subtasks, so panels have something to open. */
function taskList() {
  return JSON.stringify(
    Array.from({ length: TASKS }, (_, i) => ({
      id: String(i + 1),
      text: `Task ${i + 1}`,
      completed: false,
      expanded: false,
      subtasks: i % 5 === 0 ? [1, 2, 3].map((j) => ({ id: `${i + 1}-${j}`, text: `Step ${j}`, completed: false })) : [],
    })),
  );
}

/** Starts recording animation-frame intervals in the page. */
const startRecording = (page) =>
  page.evaluate(() => {
    const state = { intervals: [], last: 0, on: true };
    window.__frames = state;
    const tick = (time) => {
      if (state.last) state.intervals.push(time - state.last);
      state.last = time;
      if (state.on) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });

const stopRecording = (page) =>
  page.evaluate(() => {
    window.__frames.on = false;
    return window.__frames.intervals;
  });

const TRACE_CATEGORIES = ["devtools.timeline", "disabled-by-default-devtools.timeline"];

/** Thread CPU time (ms) of each task on the renderers' main threads. */
function mainThreadTasks(traceBuffer) {
  const parsed = JSON.parse(traceBuffer.toString());
  const events = parsed.traceEvents ?? parsed;
  const main = new Set(
    events
      .filter((e) => e.ph === "M" && e.name === "thread_name" && e.args?.name === "CrRendererMain")
      .map((e) => `${e.pid}/${e.tid}`),
  );
  return events
    .filter((e) => e.ph === "X" && e.name === "RunTask" && main.has(`${e.pid}/${e.tid}`))
    .map((e) => (e.tdur ?? e.dur) / 1000);
}

/** Clicks the centre of an element without waiting on it, so the recording holds only the page's work. */
async function clickCentre(page, locator) {
  const box = await locator.boundingBox();
  return () => page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

const row = (page, n) => page.locator(`[role="button"][aria-label^="Task: Task ${n}."]`);

// Each scenario prepares, then returns the action to record.
const scenarios = {
  async "completion toggle"(page) {
    const click = await clickCentre(page, row(page, 3).getByRole("checkbox"));
    return async () => {
      await click();
      await page.waitForTimeout(700);
    };
  },
  async "panel opening"(page) {
    const click = await clickCentre(page, row(page, 6).getByRole("button", { name: "Expand subtasks" }));
    return async () => {
      await click();
      await page.waitForTimeout(600);
    };
  },
  async "drag across ten cards"(page) {
    const grip = row(page, 2).locator(":scope > span").first();
    const box = await grip.boundingBox();
    const x = box.x + box.width / 2;
    let y = box.y + box.height / 2;
    const pitch = (await row(page, 3).boundingBox()).y - (await row(page, 2).boundingBox()).y;
    return async () => {
      await page.mouse.move(x, y);
      await page.mouse.down();
      const end = y + pitch * 10.5;
      while (y < end) {
        y = Math.min(end, y + 6);
        await page.mouse.move(x, y);
        await page.waitForTimeout(16);
      }
      await page.mouse.up();
      await page.waitForTimeout(700);
    };
  },
};

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return {
    count: sorted.length,
    p50: percentile(sorted, 50).toFixed(1),
    p95: percentile(sorted, 95).toFixed(1),
    max: sorted.at(-1).toFixed(1),
    over16: sorted.filter((t) => t > 16.7).length,
    over33: sorted.filter((t) => t > 33.4).length,
  };
}

const { dist, cleanup } = buildPage();
const server = await serveDirectory(dist);
const browser = await launchBrowser();
const work = {};
const intervals = {};
try {
  for (const [name, prepare] of Object.entries(scenarios)) {
    const tasks = [];
    const frames = [];
    for (let i = 0; i < RUNS; i++) {
      const context = await browser.newContext({ viewport: { width: 600, height: 800 } });
      const page = await context.newPage();
      await page.addInitScript((list) => localStorage.setItem("tidra-todos", list), taskList());
      await page.goto(server.url);
      await page.getByRole("list", { name: "Todo list" }).waitFor();
      await page.waitForTimeout(1000); // entrance done
      const run = await prepare(page);
      await browser.startTracing(page, { categories: TRACE_CATEGORIES });
      await startRecording(page);
      await run();
      frames.push(...(await stopRecording(page)));
      tasks.push(...mainThreadTasks(await browser.stopTracing()));
      await context.close();
    }
    work[name] = summary(tasks);
    intervals[name] = summary(frames);
  }
} finally {
  await browser.close();
  await server.close();
  cleanup();
}
console.log(`Main-thread work per task (thread CPU ms), ${RUNS} runs each:`);
console.table(work);
console.log("Intervals between animation frames (wall-clock ms):");
console.table(intervals);
