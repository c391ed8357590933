// Pages whose time is stepped by the test: the page clock is paused from the
// first script on and moves only through `step`, one animation frame per
// 16 ms. The browser's own animation engine keeps real time, so it is taken
// away before the page loads and the animation library runs every motion in
// script, on the stepped clock, with the same curves and springs.
import type { Page } from "playwright-core";
import { listJson, useServedBrowser } from "../page/harness";

export const FRAME_MS = 16;
const START = new Date("2025-12-14T10:00:00+01:00");

export interface SteppedOptions {
  readonly width?: number;
  readonly height?: number;
  readonly storage?: Readonly<Record<string, string>>;
  readonly reducedMotion?: "reduce" | "no-preference";
  /** Milliseconds to run after loading, for the entrance to finish (default 1000). */
  readonly settleMs?: number;
}

export interface SteppedPage {
  readonly page: Page;
  /** Advances the page clock by `ms`, running every frame and timer due on the way. */
  step(ms: number): Promise<void>;
  /** Runs `read` after each frame for `ms`; returns the readings. */
  sample<T>(ms: number, read: () => T | Promise<T>): Promise<T[]>;
  close(): Promise<void>;
}

export function useSteppedBrowser(): { open(options?: SteppedOptions): Promise<SteppedPage> } {
  const served = useServedBrowser();
  return {
    async open(options = {}) {
      const { page, context } = await served.newPage({
        viewport: { width: options.width ?? 600, height: options.height ?? 800 },
        reducedMotion: options.reducedMotion ?? "no-preference",
      });
      await page.addInitScript((entries) => {
        for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
        delete (Element.prototype as { animate?: unknown }).animate;
        // Every storage write from here on, by key, for `storageWrites`.
        const writes: string[] = [];
        (window as { __storageWrites?: string[] }).__storageWrites = writes;
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key: string, value: string) {
          writes.push(key);
          setItem.call(this, key, value);
        };
      }, options.storage ?? {});
      await page.clock.install({ time: START });
      await page.clock.pauseAt(new Date(START.getTime() + 60_000));
      await page.goto(served.url());
      await page.getByRole("list", { name: "Todo list" }).waitFor();
      const step = (ms: number) => page.clock.runFor(ms);
      await step(options.settleMs ?? 1000);
      return {
        page,
        step,
        async sample(ms, read) {
          const readings = [];
          for (let t = 0; t < ms; t += FRAME_MS) {
            await step(FRAME_MS);
            readings.push(await read());
          }
          return readings;
        },
        close: () => context.close(),
      };
    },
  };
}

/** How many times the page has written `key` to its storage since it loaded. */
export function storageWrites(page: Page, key: string): Promise<number> {
  return page.evaluate(
    (k) => ((window as { __storageWrites?: string[] }).__storageWrites ?? []).filter((w) => w === k).length,
    key,
  );
}

/** A stored list in the fixed JSON form (shared with the view's browser tests). */
export { listJson };

export function manyTasks(count: number): string {
  return listJson(Array.from({ length: count }, (_, i) => ({ id: String(i + 1), text: `Task ${i + 1}` })));
}

/** The card (list item) of the task with this text. */
export function card(page: Page, text: string) {
  return page.locator("ul[aria-label='Todo list'] > li").filter({
    has: page.locator(`[role="button"][aria-label^=${JSON.stringify(`Task: ${text}.`)}]`),
  });
}

/** Task texts in drawn order (cards on their way out excluded). */
export function taskOrder(page: Page): Promise<string[]> {
  return page
    .locator("ul[aria-label='Todo list'] > li [role='button'][aria-label^='Task: ']")
    .evaluateAll((rows) =>
      rows.map((row) => /^Task: (.*?)\. (Active|Completed)\./.exec(row.getAttribute("aria-label") ?? "")?.[1] ?? ""),
    );
}

/** Task texts in the order of the stored list (the list draws only the cards near the visible area). */
export function storedTaskOrder(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    (JSON.parse(localStorage.getItem("tidra-todos") ?? "[]") as { text: string }[]).map((task) => task.text),
  );
}

/** Opacity, scale, translation (its `translate` and its transform's) and rotation that the element's own style gives it. */
export interface Drawn {
  opacity: number;
  scale: number;
  x: number;
  y: number;
  rotate: number;
}

export function drawnState(locator: ReturnType<Page["locator"]>): Promise<Drawn> {
  return locator.evaluate((el) => {
    const style = getComputedStyle(el);
    const m = new DOMMatrix(style.transform === "none" ? undefined : style.transform);
    // The `translate` property (a card's slide) moves the element before its transform does.
    const [tx = 0, ty = 0] = style.translate === "none" ? [] : style.translate.split(" ").map(parseFloat);
    return {
      opacity: Number(style.opacity),
      scale: Math.hypot(m.a, m.b),
      x: tx + m.e,
      y: ty + m.f,
      rotate: (Math.atan2(m.b, m.a) * 180) / Math.PI,
    };
  });
}
