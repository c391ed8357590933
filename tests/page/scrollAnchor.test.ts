// The reader's place in a long list: scrolling through a thousand tasks of
// mixed heights on a slow machine, with the fonts arriving late, the first
// card visible at the top never moves on screen except by the reader's own
// scrolling, in any frame the page paints.
import { expect, test } from "vitest";
import type { Page, Route } from "playwright-core";
import { listJson, useServedBrowser, waitForStill } from "./harness";

const served = useServedBrowser();

const COUNT = 1000;
const WORDS = "with a few more words to wrap ".repeat(4);

/**
 * Task n has n % 6 subtasks and every 4th is expanded, so open panels of six
 * heights follow each other; the texts run from one line to two, and those
 * near the edge wrap or not by the font.
 */
const thousandTasks = listJson(
  Array.from({ length: COUNT }, (_, i) => {
    const n = i + 1;
    return {
      id: String(n),
      text: `Task ${n} ${WORDS.slice(0, 14 + (n % 12) * 6)}`,
      expanded: n % 4 === 0,
      subtasks: Array.from({ length: n % 6 }, (_, s) => ({ id: `${n}-${s}`, text: `Step ${s + 1} of task ${n}` })),
    };
  }),
);

interface Move {
  readonly frame: number;
  readonly card: string;
  readonly expected: number;
  readonly actual: number;
}

declare global {
  interface Window {
    /** Scrolls as the reader does, noting by how much the page moved. */
    scrollAsReader(by: number): void;
    anchorWatch: { frames: number; checked: number; moves: Move[] };
  }
}

/**
 * Watches every frame once the page has laid it out and made its own
 * corrections, just before it paints: a probe element changes size at each
 * frame, and its resize observer, made after the list's, reports after the
 * list's observer in the same frame. Each time it notes the first card
 * reaching into the view and, from the frame before, checks that card moved
 * by the reader's scrolling alone.
 */
function watchTheAnchor(page: Page): Promise<void> {
  return page.evaluate(() => {
    const watch = (window.anchorWatch = { frames: 0, checked: 0, moves: [] as Move[] });
    let scrolled = 0;
    window.scrollAsReader = (by) => {
      const before = window.scrollY;
      window.scrollBy({ top: by, behavior: "instant" });
      scrolled += window.scrollY - before;
    };
    let anchor: { id: string; top: number } | null = null;
    const cards = () => document.querySelectorAll<HTMLElement>("ul[aria-label='Todo list'] > li[data-task-id]");
    const check = () => {
      watch.frames++;
      if (anchor) {
        const card = Array.from(cards()).find((element) => element.dataset.taskId === anchor!.id);
        const expected = anchor.top - scrolled;
        // A reader's scroll that takes the card out of the window leaves no
        // card to hold: the page then holds the one it brought into view.
        const inView = card && expected + card.offsetHeight > 0 && expected < window.innerHeight;
        if (inView) {
          const actual = card.getBoundingClientRect().top;
          watch.checked++;
          if (Math.abs(actual - expected) > 0.5)
            watch.moves.push({ frame: watch.frames, card: anchor.id, expected, actual });
        }
      }
      scrolled = 0;
      anchor = null;
      for (const card of cards()) {
        const box = card.getBoundingClientRect();
        if (box.bottom > 0 && box.top < window.innerHeight) {
          anchor = { id: card.dataset.taskId!, top: box.top };
          break;
        }
      }
    };
    const probe = document.createElement("div");
    probe.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;visibility:hidden;pointer-events:none";
    document.body.append(probe);
    new ResizeObserver(check).observe(probe);
    let wide = false;
    const tick = () => {
      wide = !wide;
      probe.style.width = wide ? "2px" : "1px";
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

/** Waits for `count` frames of the page. */
const frames = (page: Page, count: number) =>
  page.evaluate(
    (n) =>
      new Promise<void>((done) => {
        let left = n;
        const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
        requestAnimationFrame(next);
      }),
    count,
  );

test("scrolling up and down a thousand tasks on a slow machine with late fonts, the card at the top never jumps", async () => {
  const { page, context } = await served.newPage();
  // The fonts are held back until half way up the list.
  const heldFonts: Route[] = [];
  let fontsReleased = false;
  await context.route(/\.woff2$/, (route) => (fontsReleased ? route.continue() : void heldFonts.push(route)));
  await page.goto(served.url() + "__blank");
  await page.evaluate((list) => localStorage.setItem("tidra-todos", list), thousandTasks);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  // The page's load waits for the fonts it holds back.
  await page.goto(served.url(), { waitUntil: "domcontentloaded" });
  await page.getByRole("list", { name: "Todo list" }).waitFor();
  // The glass panel's entrance carries the cards with it: watched from its end.
  await waitForStill(page);
  await watchTheAnchor(page);

  // Up from the foot of the list by steps shorter than a window, so cards
  // are drawn above the one watched, with the fonts arriving half way; then
  // from the middle down, and from the head down.
  const height = await page.evaluate(() => document.documentElement.scrollHeight);
  const stretch = async (from: number, steps: number, by: number, atHalf?: () => Promise<void>) => {
    await page.evaluate((top) => window.scrollAsReader(top - window.scrollY), from);
    await frames(page, 3);
    for (let step = 0; step < steps; step++) {
      if (step === Math.floor(steps / 2)) await atHalf?.();
      await page.evaluate((y) => window.scrollAsReader(y), by);
      await frames(page, 2);
    }
  };
  await stretch(height, 24, -700, async () => {
    fontsReleased = true;
    await Promise.all(heldFonts.splice(0).map((route) => route.continue()));
  });
  await page.evaluate(() => document.fonts.ready);
  await stretch(height / 2, 12, -700);
  await stretch(height / 2, 8, 1400);
  await stretch(0, 8, 1400);
  await frames(page, 4);

  const watch = await page.evaluate(() => window.anchorWatch);
  // The fonts did arrive while the list was drawn.
  expect(
    await page.evaluate(() =>
      [...document.fonts].some((face) => face.family.includes("Inter") && face.status === "loaded"),
    ),
  ).toBe(true);
  expect(watch.checked).toBeGreaterThan(50);
  expect(watch.moves).toEqual([]);
  await cdp.detach();
});
