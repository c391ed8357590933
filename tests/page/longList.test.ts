// A long list: only the cards near the visible area are drawn, yet the page
// keeps the whole list's height and order, scrolling shows every card in its
// place, and focus and keys reach cards that were not drawn.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { expectFocus, focusedName, listJson, useBrowser, waitForStill } from "./harness";

const harness = useBrowser();

const COUNT = 300;
const LONG_TEXT = "A task whose text is long enough to wrap onto a second line in the card at this width";
const textOf = (n: number, longEvery: number | null) =>
  longEvery !== null && n % longEvery === 0 ? `${LONG_TEXT} ${n}` : `Task ${n}`;

/**
 * Task n (1-based) has n % 4 subtasks, and every 7th is expanded. With
 * `longEvery`, every such task has a text that wraps, which the list cannot
 * know before it draws the card.
 */
function longList(longEvery: number | null = null): string {
  return listJson(
    Array.from({ length: COUNT }, (_, i) => {
      const n = i + 1;
      return {
        id: String(1000 + n),
        text: textOf(n, longEvery),
        expanded: n % 7 === 0,
        subtasks: Array.from({ length: n % 4 }, (_, s) => ({ id: `${1000 + n}-${s}`, text: `Step ${s + 1} of ${n}` })),
      };
    }),
  );
}

const openLong = (width = 600, longEvery: number | null = null) =>
  harness.open({ width, storage: { "tidra-todos": longList(longEvery) } });

/** The drawn cards: their task text, place in the list and document top. */
function drawnCards(page: Page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll("ul[aria-label='Todo list'] > li[data-task-id]")).map((card) => ({
      text:
        card
          .querySelector("[role=button]")
          ?.getAttribute("aria-label")
          ?.replace(/^Task: (.*?)\. .*$/, "$1") ?? "",
      place: Number(card.getAttribute("aria-posinset")),
      setSize: Number(card.getAttribute("aria-setsize")),
      top: card.getBoundingClientRect().top + scrollY,
      bottom: card.getBoundingClientRect().bottom + scrollY,
      opacity: (card as HTMLElement).style.opacity,
    })),
  );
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

/**
 * Waits until drawn cards run through the visible part of the list, from its
 * top edge to its bottom edge, and then for the frame after, in which the
 * cards drawn last have been measured.
 */
async function waitForDrawnView(page: Page): Promise<void> {
  await page.waitForFunction(() => {
    const list = document.querySelector("ul[aria-label='Todo list']")!.getBoundingClientRect();
    const top = Math.max(0, list.top + 12);
    const bottom = Math.min(innerHeight, list.bottom - 12);
    const boxes = Array.from(document.querySelectorAll("ul[aria-label='Todo list'] > li[data-task-id]")).map((card) =>
      card.getBoundingClientRect(),
    );
    const covers = (y: number) => boxes.some((box) => box.top - 10 <= y && box.bottom + 10 >= y);
    return covers(top) && covers(bottom);
  });
  await frames(page, 2);
}

/**
 * The card at `place` (with 0, the first drawn card whose top is at least
 * 150 px down the view) and its top as the next frame paints it: read by a
 * resize observer made after the list's, which reports after the list's
 * corrections and before the paint. A read from a task between frames can
 * come after the list has drawn cards above and before the frame that
 * measures them and corrects the scroll.
 */
function paintedPlaces(page: Page, place: number): Promise<{ place: number; top: number }> {
  return page.evaluate(
    (wanted) =>
      new Promise((done) => {
        const probe = document.body.appendChild(document.createElement("div"));
        const observer = new ResizeObserver(() => {
          observer.disconnect();
          probe.remove();
          const cards = Array.from(document.querySelectorAll("ul[aria-label='Todo list'] > li[data-task-id]"));
          const card = cards.find((element) =>
            wanted === 0
              ? element.getBoundingClientRect().top >= 150
              : element.getAttribute("aria-posinset") === String(wanted),
          )!;
          done({ place: Number(card.getAttribute("aria-posinset")), top: card.getBoundingClientRect().top });
        });
        observer.observe(probe);
      }),
    place,
  );
}

async function scrollToAndDraw(page: Page, top: number): Promise<void> {
  await page.evaluate((y) => scrollTo({ top: y, behavior: "instant" }), top);
  await waitForDrawnView(page);
}

const pageHeight = (page: Page) => page.evaluate(() => document.documentElement.scrollHeight);

describe("a long list", () => {
  test.each([600, 800])(
    "at %i px draws the list's two ends and a window of consecutive cards, each in its place, and the page keeps its height",
    async (width) => {
      const page = await openLong(width);
      const height = await pageHeight(page);
      const places = new Map<number, number>();
      // Down the whole list and back up: every card drawn is the right task
      // at its place, the first and last are always drawn and the others
      // follow each other, and each card's top is the same whenever it is
      // drawn.
      const stops = [0, 0.2, 0.45, 0.7, 1, 0.6, 0.3, 0].map((f) => Math.round(f * height));
      for (const stop of stops) {
        await scrollToAndDraw(page, stop);
        const cards = await drawnCards(page);
        expect(cards.length).toBeGreaterThan(5);
        expect(cards.length).toBeLessThan(60);
        expect(cards[0]!.place).toBe(1);
        expect(cards.at(-1)!.place).toBe(COUNT);
        const window = cards.filter((card) => card.place !== 1 && card.place !== COUNT);
        window.forEach((card, k) => {
          if (k > 0) expect(card.place).toBe(window[k - 1]!.place + 1);
        });
        cards.forEach((card) => {
          expect(card.text).toBe(textOf(card.place, null));
          expect(card.setSize).toBe(COUNT);
          const before = places.get(card.place);
          if (before !== undefined) expect(card.top).toBeCloseTo(before, 0);
          places.set(card.place, card.top);
        });
      }
      expect(await pageHeight(page)).toBe(height);
      // The end of the list is reachable, with the new-task bar after it.
      await scrollToAndDraw(page, height);
      const last = (await drawnCards(page)).at(-1)!;
      expect(last.place).toBe(COUNT);
      await expect(page.locator("#main-todo-input").isVisible()).resolves.toBe(true);
    },
  );

  test("scrolling up onto cards taller than their space was keeps the visible cards still", async () => {
    const page = await openLong(600, 3);
    await scrollToAndDraw(page, await pageHeight(page));
    for (let step = 0; step < 12; step++) {
      // A card near the top of the visible area, watched across the step.
      const watched = await paintedPlaces(page, 0);
      // The cards drawn above it for the scroll are corrected for in the
      // frame that measures them: the watched card is in its place in the
      // frame right after the scroll and once they are drawn.
      await page.evaluate(() => scrollBy({ top: -500, behavior: "instant" }));
      expect((await paintedPlaces(page, watched.place)).top).toBeCloseTo(watched.top + 500, 0);
      await waitForDrawnView(page);
      expect((await paintedPlaces(page, watched.place)).top).toBeCloseTo(watched.top + 500, 0);
      // The drawn cards next to each other in the list lie one after another
      // with the list's gap between them.
      const cards = await drawnCards(page);
      cards.slice(1).forEach((card, k) => {
        if (card.place === cards[k]!.place + 1) expect(card.top - cards[k]!.bottom).toBeCloseTo(10, 0);
      });
    }
  });

  test("cards drawn because the page scrolled to them appear at once, without the entrance", async () => {
    const page = await openLong();
    // The opacity each card is given as it is put into the page.
    await page.evaluate(() => {
      const seen: string[] = ((window as unknown as { drawnOpacities: string[] }).drawnOpacities = []);
      new MutationObserver((records) => {
        for (const record of records)
          for (const node of Array.from(record.addedNodes))
            if (node instanceof HTMLElement && node.hasAttribute("data-task-id")) seen.push(node.style.opacity);
      }).observe(document.querySelector("ul[aria-label='Todo list']")!, { childList: true });
    });
    await scrollToAndDraw(page, 6000);
    const opacities = await page.evaluate(() => (window as unknown as { drawnOpacities: string[] }).drawnOpacities);
    expect(opacities.length).toBeGreaterThan(5);
    for (const opacity of opacities) expect(["", "1"]).toContain(opacity);
  });

  test("cards that fit after collapse all appear at once; only an added task enters", async () => {
    const expanded = listJson(
      Array.from({ length: 30 }, (_, i) => ({
        id: String(1 + i),
        text: `Task ${i + 1}`,
        expanded: true,
        subtasks: [1, 2, 3].map((s) => ({ id: `${1 + i}-${s}`, text: `Step ${s}` })),
      })),
    );
    const page = await harness.open({ storage: { "tidra-todos": expanded } });
    // The opacity each card is given as it is put into the page, by task.
    await page.evaluate(() => {
      const seen: [string, string][] = ((window as unknown as { drawnOpacities: [string, string][] }).drawnOpacities =
        []);
      new MutationObserver((records) => {
        for (const record of records)
          for (const node of Array.from(record.addedNodes))
            if (node instanceof HTMLElement && node.hasAttribute("data-task-id"))
              seen.push([node.getAttribute("data-task-id")!, node.style.opacity]);
      }).observe(document.querySelector("ul[aria-label='Todo list']")!, { childList: true });
    });
    const drawnBefore = (await drawnCards(page)).length;
    await page.getByRole("button", { name: "Collapse all" }).click();
    // The drawn cards already cover the view while the panels close: the
    // cards that fit are drawn as the closing frees their room.
    await waitForStill(page);
    await waitForDrawnView(page);
    expect((await drawnCards(page)).length).toBeGreaterThan(drawnBefore);
    const input = page.locator("#main-todo-input");
    await input.fill("Freshly added");
    await input.press("Enter");
    await expect.poll(() => page.locator(`[role=button][aria-label^="Task: Freshly added."]`).count()).toBe(1);
    const drawn = await page.evaluate(
      () => (window as unknown as { drawnOpacities: [string, string][] }).drawnOpacities,
    );
    const added = await page.evaluate(
      () =>
        (JSON.parse(localStorage.getItem("tidra-todos")!) as { id: string; text: string }[]).find(
          (task) => task.text === "Freshly added",
        )!.id,
    );
    const others = drawn.filter(([id]) => id !== added);
    expect(others.length).toBeGreaterThan(3);
    for (const [, opacity] of others) expect(["", "1"]).toContain(opacity);
    const addedOpacities = drawn.filter(([id]) => id === added).map(([, opacity]) => Number(opacity));
    expect(addedOpacities).toHaveLength(1);
    expect(addedOpacities[0]).toBeLessThan(0.5);
  });

  test("scrolled to the middle, Tab order still runs from the header into the first task and back from the input into the last", async () => {
    const page = await openLong();
    await scrollToAndDraw(page, Math.round((await pageHeight(page)) / 2));
    const focusedCard = () =>
      page.evaluate(() => document.activeElement?.closest("li[data-task-id]")?.getAttribute("data-task-id") ?? null);
    await page.locator("header button:not([disabled])").last().focus();
    await page.keyboard.press("Tab");
    expect(await focusedName(page)).toBe("Task: Task 1. Active. 1 subtasks.");
    await page.locator("#main-todo-input").focus();
    await page.keyboard.press("Shift+Tab");
    expect(await focusedCard()).toBe(String(1000 + COUNT));
  });

  test("at the first moment keys are taken after a start, Shift+Tab from the new-task input lands in the last task", async () => {
    const tasks = listJson(
      Array.from({ length: 200 }, (_, i) => ({ id: String(i + 1), text: `Task ${i + 1}`, expanded: i % 9 === 0 })),
    );
    const page = await harness.open({ storage: { "tidra-todos": tasks }, settle: false });
    // The window's key handler is in place once the list is; "/" moves focus
    // to the new-task input at the foot of the page, and the next key comes
    // before the list has drawn anything for that scroll.
    await page.keyboard.press("/");
    await page.keyboard.press("Shift+Tab");
    expect(
      await page.evaluate(() => document.activeElement?.closest("li[data-task-id]")?.getAttribute("data-task-id")),
    ).toBe("200");
  });

  test("the focused card stays drawn while scrolled far away, and ArrowDown reaches the next undrawn row", async () => {
    const page = await openLong();
    const first = page.locator(`[role=button][aria-label^="Task: Task 1."]`);
    await first.focus();
    await expectFocus(page, "Task: Task 1. Active. 1 subtasks.");
    await scrollToAndDraw(page, await pageHeight(page));
    // Task 2 is far above the drawn window; task 1 keeps focus and its card.
    expect(await page.locator(`[role=button][aria-label^="Task: Task 2."]`).count()).toBe(0);
    expect(await focusedName(page)).toBe("Task: Task 1. Active. 1 subtasks.");
    await page.keyboard.press("ArrowDown");
    await expectFocus(page, "Task: Task 2. Active. 2 subtasks.");
    // Focus scrolled the row into view.
    const top = await page.evaluate(() => document.activeElement!.getBoundingClientRect().top);
    expect(top).toBeGreaterThanOrEqual(0);
    expect(top).toBeLessThan(800);
  });

  test("ArrowDown walks row by row far past the first screen, each row in view as it is reached", async () => {
    const page = await openLong();
    await page.locator(`[role=button][aria-label^="Task: Task 1."]`).focus();
    // Tasks 1 to 6 are collapsed; 7 is expanded and its 3 subtask rows follow it.
    const visits: string[] = [];
    for (let i = 0; i < 45; i++) {
      await page.keyboard.press("ArrowDown");
      visits.push(await focusedName(page));
    }
    expect(visits.slice(0, 9)).toEqual([
      "Task: Task 2. Active. 2 subtasks.",
      "Task: Task 3. Active. 3 subtasks.",
      "Task: Task 4. Active. 0 subtasks.",
      "Task: Task 5. Active. 1 subtasks.",
      "Task: Task 6. Active. 2 subtasks.",
      "Task: Task 7. Active. 3 subtasks.",
      "Subtask: Step 1 of 7. Active.",
      "Subtask: Step 2 of 7. Active.",
      "Subtask: Step 3 of 7. Active.",
    ]);
    // 45 rows down: tasks 14, 21 and 35 brought 2, 1 and 3 subtask rows.
    expect(visits.at(-1)).toBe("Task: Task 37. Active. 1 subtasks.");
    const box = await page.evaluate(() => document.activeElement!.getBoundingClientRect().toJSON());
    expect(box.top).toBeGreaterThanOrEqual(0);
    expect(box.bottom).toBeLessThanOrEqual(800);
  });
});
