#!/usr/bin/env node
// Saves a screenshot of the page in every theme and mode at 600 and 800 px
// wide (the window's opening and widened sizes), from a production build.
//
//   node scripts/screenshot-themes.mjs [output folder]   (default: out/screenshots)
//
// Set TIDRA_PAGE_DIST to use an existing build instead of building one.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchBrowser, pageDir } from "../tests/page/browser.mjs";
import { serveDirectory } from "../tests/page/server.mjs";

const THEMES = ["glass", "midnight", "emerald", "sunset", "lavender"];
const MODES = ["light", "dark"];
const WIDTHS = [600, 800];

// A list that shows every kind of row: open, completed, an open panel with
// done and open subtasks, and a long text that wraps.
const LIST = [
  {
    id: "1",
    text: "Morning Routine",
    completed: false,
    expanded: true,
    subtasks: [
      { id: "1-1", text: "Drink water", completed: true },
      { id: "1-2", text: "Meditation (10 min)", completed: false },
      { id: "1-3", text: "Read 10 pages", completed: false },
    ],
  },
  {
    id: "2",
    text: "Deep Work Session",
    completed: false,
    expanded: false,
    subtasks: [{ id: "2-1", text: "Review PRs", completed: false }],
  },
  {
    id: "3",
    text: "Write the quarterly letter to everyone who helped with the garden project this year",
    completed: false,
    expanded: false,
    subtasks: [],
  },
  { id: "4", text: "Evening Walk", completed: true, expanded: false, subtasks: [] },
];

const outDir = resolve(process.argv[2] ?? join(pageDir, "..", "out", "screenshots"));
mkdirSync(outDir, { recursive: true });

let dist = process.env.TIDRA_PAGE_DIST;
let builtHere = false;
if (!dist) {
  dist = mkdtempSync(join(tmpdir(), "tidra-shots-"));
  builtHere = true;
  execFileSync("npx", ["vite", "build", "--outDir", dist, "--emptyOutDir", "--logLevel", "warn"], {
    cwd: pageDir,
    stdio: "inherit",
  });
}

const server = await serveDirectory(dist);
const browser = await launchBrowser();
try {
  for (const width of WIDTHS) {
    for (const theme of THEMES) {
      for (const mode of MODES) {
        const context = await browser.newContext({ viewport: { width, height: 800 }, locale: "en-US" });
        const page = await context.newPage();
        await page.goto(server.url + "__blank");
        await page.evaluate(
          ([list, theme, mode]) => {
            localStorage.setItem("tidra-todos", JSON.stringify(list));
            localStorage.setItem("app-theme", theme);
            localStorage.setItem("theme-mode", mode);
            localStorage.setItem("lastClearedDate", new Date().toDateString());
          },
          [LIST, theme, mode],
        );
        await page.goto(server.url);
        await page.getByRole("list", { name: "Todo list" }).waitFor();
        // Highlight the second card as keyboard focus would.
        await page.getByRole("button", { name: /^Task: Deep Work Session/ }).focus();
        await page.evaluate(() => document.fonts.ready);
        await page.waitForTimeout(1200);
        const file = join(outDir, `${theme}-${mode}-${width}.png`);
        await page.screenshot({ path: file });
        console.log(file);
        await context.close();
      }
    }
  }
} finally {
  await browser.close();
  await server.close();
  if (builtHere) rmSync(dist, { recursive: true, force: true });
}
