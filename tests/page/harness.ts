// What every browser test file shares: one static server and one Chromium per
// file, and a page opened on the built view with chosen storage, clock and
// window width.
import { afterAll, afterEach, beforeAll } from "vitest";
import type { Browser, BrowserContext, BrowserContextOptions, Page } from "playwright-core";
import { launchBrowser } from "./browser.mjs";
import { waitForStill } from "./stillPage.mjs";
import { serveDirectory } from "./server.mjs";

import { TODOS_KEY } from "../../page/engine/storage";

export { TODOS_KEY };

export interface OpenOptions {
  /** Window width in CSS px (default 600, the window's opening width). */
  readonly width?: number;
  readonly height?: number;
  /** localStorage entries set before the page's script runs. */
  readonly storage?: Readonly<Record<string, string>>;
  /** The local time the clock starts at (time then flows on). Default: 2025-12-14 10:00. */
  readonly time?: Date;
  /** Script run in the page before its own (on every load). */
  readonly initScript?: string;
  /** Collects the page's console messages from the very first load. */
  readonly consoleMessages?: string[];
  /** Wait until the entrance motions have come to rest (default true). */
  readonly settle?: boolean;
  /**
   * "paused": the page clock stands at `time` from the first script on and
   * moves only when the test moves it (no timer fires, no frame is drawn).
   */
  readonly clock?: "running" | "paused";
}

export interface Harness {
  open(options?: OpenOptions): Promise<Page>;
  readonly url: () => string;
}

/** One file's browser and page server: started before its tests, closed after them. */
export interface ServedBrowser {
  readonly url: () => string;
  /** A page in a fresh context (600 x 800, Berlin time, en-US unless overridden) whose
   * script errors fail the file. */
  newPage(options?: BrowserContextOptions): Promise<{ page: Page; context: BrowserContext }>;
}

/** Registers the hooks of a file that serves the built page: browser and server for the file, contexts closed after each test. */
export function useServedBrowser(): ServedBrowser {
  let browser: Browser;
  let server: { url: string; close(): Promise<void> };
  const pageErrors: string[] = [];
  // Every context a test opened, closed after it even when an assertion failed.
  const openContexts = new Set<BrowserContext>();
  beforeAll(async () => {
    const dist = process.env.TIDRA_PAGE_DIST;
    if (!dist) throw new Error("TIDRA_PAGE_DIST is not set (the global setup builds the page)");
    server = await serveDirectory(dist);
    browser = await launchBrowser();
  });
  afterEach(async () => {
    const contexts = [...openContexts];
    openContexts.clear();
    await Promise.all(contexts.map((context) => context.close()));
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
    // A script error on any page fails the file.
    if (pageErrors.length > 0) throw new Error(`errors on the page:\n${pageErrors.join("\n")}`);
  });
  return {
    url: () => server.url,
    async newPage(options = {}) {
      const context = await browser.newContext({
        viewport: { width: 600, height: 800 },
        timezoneId: "Europe/Berlin",
        locale: "en-US",
        ...options,
      });
      openContexts.add(context);
      context.on("close", () => openContexts.delete(context));
      // A loaded machine can take far longer than Playwright's 30 s default to
      // load a page or find an element; the suite's test timeout still bounds it.
      context.setDefaultTimeout(80_000);
      const page = await context.newPage();
      page.on("pageerror", (error) => pageErrors.push(error.message));
      return { page, context };
    },
  };
}

/** Registers beforeAll/afterAll hooks for a file; returns the opener. */
export function useBrowser(): Harness {
  const served = useServedBrowser();
  return {
    url: served.url,
    async open(options = {}) {
      const { page } = await served.newPage({
        viewport: { width: options.width ?? 600, height: options.height ?? 800 },
      });
      const messages = options.consoleMessages;
      if (messages) page.on("console", (message) => messages.push(message.text()));
      if (options.initScript) await page.addInitScript(options.initScript);
      const time = options.time ?? new Date("2025-12-14T10:00:00+01:00");
      const paused = options.clock === "paused";
      if (paused) {
        // Installed a minute early, so that pausing at `time` can never lie in
        // the past of the blank page the clock starts in; the page that loads
        // later starts paused at `time`.
        await page.clock.install({ time: time.getTime() - 60_000 });
        await page.clock.pauseAt(time);
      } else {
        await page.clock.install({ time });
      }
      if (options.storage) {
        // Any document of the origin will do to reach its storage.
        await page.goto(served.url() + "__blank");
        await page.evaluate((entries) => {
          for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
        }, options.storage);
      }
      await page.goto(served.url());
      await page.getByRole("list", { name: "Todo list" }).waitFor();
      if ((options.settle ?? true) && !paused) await waitForStill(page);
      return page;
    },
  };
}

// ---- small helpers over a page ----

export { waitForStill };

/** The accessible label (or id, or tag) of the element holding keyboard focus. */
export function focusedName(page: Page): Promise<string> {
  return page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return "(body)";
    return el.getAttribute("aria-label") ?? (el.id ? `#${el.id}` : el.tagName.toLowerCase());
  });
}

export function storedList(page: Page): Promise<unknown> {
  return page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? "null"), TODOS_KEY);
}

export function storageItem(page: Page, key: string): Promise<string | null> {
  return page.evaluate((k) => localStorage.getItem(k), key);
}

/** Task row labels in list order. */
export function taskRowLabels(page: Page): Promise<string[]> {
  return page
    .getByRole("list", { name: "Todo list" })
    .locator(':scope > li [role="button"][aria-label^="Task: "]')
    .evaluateAll((els) => els.map((el) => el.getAttribute("aria-label") ?? ""));
}

export function taskRow(page: Page, text: string) {
  return page.locator(`[role="button"][aria-label^=${JSON.stringify(`Task: ${text}.`)}]`);
}

export function subtaskRow(page: Page, text: string) {
  return page.locator(`[role="listitem"][aria-label^=${JSON.stringify(`Subtask: ${text}.`)}]`);
}

/** A stored list in the fixed JSON form. */
export function listJson(
  tasks: readonly {
    id: string;
    text: string;
    completed?: boolean;
    expanded?: boolean;
    subtasks?: readonly { id: string; text: string; completed?: boolean }[];
  }[],
): string {
  return JSON.stringify(
    tasks.map((t) => ({
      id: t.id,
      text: t.text,
      completed: t.completed ?? false,
      expanded: t.expanded ?? false,
      subtasks: (t.subtasks ?? []).map((s) => ({ id: s.id, text: s.text, completed: s.completed ?? false })),
    })),
  );
}

/**
 * Waits until the focused element's name equals `name`. Focus moves wait for
 * frames and timers, which a loaded machine can hold back for seconds.
 */
export async function expectFocus(page: Page, name: string): Promise<void> {
  const deadline = Date.now() + 20_000;
  let last = "";
  while (Date.now() < deadline) {
    last = await focusedName(page);
    if (last === name) return;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`focus is on ${JSON.stringify(last)}, expected ${JSON.stringify(name)}`);
}

/** The seed list with its first task expanded (ids 1, 1-1..1-3, 2, 2-1, 2-2, 3). */
export const SEED_WITH_FIRST_EXPANDED = listJson([
  {
    id: "1",
    text: "Morning Routine",
    expanded: true,
    subtasks: [
      { id: "1-1", text: "Drink water", completed: true },
      { id: "1-2", text: "Meditation (10 min)" },
      { id: "1-3", text: "Read 10 pages" },
    ],
  },
  {
    id: "2",
    text: "Deep Work Session",
    subtasks: [
      { id: "2-1", text: "Review PRs" },
      { id: "2-2", text: "Draft architecture doc" },
    ],
  },
  { id: "3", text: "Evening Walk" },
]);

export const ROW = {
  morning: "Task: Morning Routine. Active. 3 subtasks.",
  deepWork: "Task: Deep Work Session. Active. 2 subtasks.",
  walk: "Task: Evening Walk. Active. 0 subtasks.",
  water: "Subtask: Drink water. Completed.",
  meditation: "Subtask: Meditation (10 min). Active.",
  read: "Subtask: Read 10 pages. Active.",
} as const;
