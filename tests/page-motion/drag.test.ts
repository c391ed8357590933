// Dragging task cards by their grip with real pointer moves, one animation
// frame per pointer step.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import {
  card,
  drawnState,
  FRAME_MS,
  listJson,
  manyTasks,
  storageWrites,
  storedTaskOrder,
  taskOrder,
  useSteppedBrowser,
  type SteppedOptions,
  type SteppedPage,
} from "./stepped";

const browser = useSteppedBrowser();
const TODOS = "tidra-todos";

const fiveTasks = listJson(["A", "B", "C", "D", "E"].map((text, i) => ({ id: String(i + 1), text })));

async function withPage(options: SteppedOptions, run: (p: SteppedPage) => Promise<void>) {
  const stepped = await browser.open(options);
  try {
    await run(stepped);
  } finally {
    await stepped.close();
  }
}

const grip = (page: Page, text: string) => card(page, text).locator("[role='button'] > span").first();

interface Box {
  top: number;
  bottom: number;
  mid: number;
}

/** The card's box as laid out, without the drag offset and slide transforms. */
function slotOf(page: Page, text: string): Promise<Box> {
  return card(page, text).evaluate((li: HTMLElement) => {
    const list = li.parentElement!;
    const top = list.getBoundingClientRect().top + li.offsetTop - (li.offsetParent === list ? 0 : list.offsetTop);
    return { top, bottom: top + li.offsetHeight, mid: top + li.offsetHeight / 2 };
  });
}

/** A pointer held on a task's grip, moved in steps of one frame each. */
async function pressGrip({ page, step }: SteppedPage, text: string) {
  const box = (await grip(page, text).boundingBox())!;
  const x = box.x + box.width / 2;
  let y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  return {
    /** Pointer position in the window. */
    get y() {
      return y;
    },
    /** Moves to `to` in steps of at most `by` px, one frame per step. */
    async moveTo(to: number, by = 4) {
      while (Math.abs(to - y) > 1e-9) {
        y += Math.sign(to - y) * Math.min(by, Math.abs(to - y));
        await page.mouse.move(x, y);
        await step(FRAME_MS);
      }
    },
    async release() {
      await page.mouse.up();
    },
  };
}

describe("dragging a card by its grip", () => {
  test("past three cards makes three history entries and writes, undone one swap at a time", async () => {
    await withPage({ storage: { [TODOS]: fiveTasks } }, async (stepped) => {
      const { page, step } = stepped;
      const writesBefore = await storageWrites(page, TODOS);
      const d = await slotOf(page, "D");
      const pointer = await pressGrip(stepped, "A");
      const a = await slotOf(page, "A");
      // Bottom edge past D's midpoint, short of E's.
      await pointer.moveTo(pointer.y + (d.mid - a.bottom) + 6);
      await pointer.release();
      await step(600);
      expect(await taskOrder(page)).toEqual(["B", "C", "D", "A", "E"]);
      expect((await storageWrites(page, TODOS)) - writesBefore).toBe(3);
      const undo = page.getByRole("button", { name: "Undo" });
      const orders = [];
      for (let i = 0; i < 3; i++) {
        await undo.click();
        await step(FRAME_MS);
        orders.push(await taskOrder(page));
      }
      expect(orders).toEqual([
        ["B", "C", "A", "D", "E"],
        ["B", "A", "C", "D", "E"],
        ["A", "B", "C", "D", "E"],
      ]);
      expect(await undo.isDisabled()).toBe(true);
    });
  });

  test("a press on the card outside the grip does not drag", async () => {
    await withPage({ storage: { [TODOS]: fiveTasks } }, async ({ page, step }) => {
      const text = card(page, "A").getByText("A", { exact: true });
      const box = (await text.boundingBox())!;
      const x = box.x + box.width / 2;
      const y = box.y + box.height / 2;
      await page.mouse.move(x, y);
      await page.mouse.down();
      for (let dy = 4; dy <= 160; dy += 4) {
        await page.mouse.move(x, y + dy);
        await step(FRAME_MS);
      }
      expect((await drawnState(card(page, "A"))).y).toBe(0);
      await page.mouse.up();
      await step(300);
      expect(await taskOrder(page)).toEqual(["A", "B", "C", "D", "E"]);
      expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    });
  });

  test("a plain click on the grip is a click on the task row", async () => {
    await withPage({ storage: { [TODOS]: fiveTasks } }, async ({ page, step }) => {
      const box = (await grip(page, "B").boundingBox())!;
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await step(FRAME_MS);
      expect(await card(page, "B").getByRole("button", { name: "Collapse subtasks" }).count()).toBe(1);
      expect(await taskOrder(page)).toEqual(["A", "B", "C", "D", "E"]);
    });
  });

  test("turning upward compares the top edge with the midpoint of the card above, below the start too", async () => {
    await withPage({ storage: { [TODOS]: fiveTasks } }, async (stepped) => {
      const { page, step } = stepped;
      const start = await slotOf(page, "A");
      const b = await slotOf(page, "B");
      const pointer = await pressGrip(stepped, "A");
      const grab = pointer.y - start.top;
      // Down past B's midpoint: one swap. Then rest until B has slid up.
      await pointer.moveTo(pointer.y + (b.mid - start.bottom) + 4);
      await step(300);
      expect(await taskOrder(page)).toEqual(["B", "A", "C", "D", "E"]);
      const bAbove = await slotOf(page, "B");
      // Upward until the top edge is 1 px below B's midpoint: no swap yet ...
      await pointer.moveTo(bAbove.mid + 1 + grab, 2);
      expect(await taskOrder(page)).toEqual(["B", "A", "C", "D", "E"]);
      // ... 1 px above it: swapped back, while still below where it started.
      await pointer.moveTo(bAbove.mid - 1 + grab, 2);
      expect(await taskOrder(page)).toEqual(["A", "B", "C", "D", "E"]);
      expect(pointer.y - grab).toBeGreaterThan(start.top);
      await pointer.release();
    });
  });

  test("lifts the card while dragging and lets it glide back from rest without overshoot", async () => {
    await withPage({ storage: { [TODOS]: fiveTasks } }, async (stepped) => {
      const { page, sample } = stepped;
      const e = card(page, "E");
      const pointer = await pressGrip(stepped, "E");
      await pointer.moveTo(pointer.y + 150, 10); // nothing below E: no swap
      await stepped.step(250);
      expect((await drawnState(e)).scale).toBeCloseTo(1.02, 6);
      // Colour changes are the browser's own transitions, on its own clock.
      await expect
        .poll(() =>
          e.evaluate((el) => {
            const style = getComputedStyle(el);
            return [style.backgroundColor, style.borderTopColor, style.boxShadow];
          }),
        )
        .toEqual([
          "rgba(255, 255, 255, 0.08)",
          "rgba(255, 255, 255, 0.2)",
          "rgba(0, 0, 0, 0.5) 0px 20px 25px -5px, rgba(0, 0, 0, 0.3) 0px 8px 10px -6px",
        ]);
      // Drawn above the other cards.
      expect(Number(await e.evaluate((el) => getComputedStyle(el).zIndex))).toBeGreaterThan(0);
      const released = (await drawnState(e)).y;
      expect(released).toBeCloseTo(150, 0);
      await pointer.release();
      const path = (await sample(1500, () => drawnState(e))).map((s) => s.y);
      // Starts slowly (from rest), never passes the slot, rests exactly on it.
      expect(released - path[0]!).toBeLessThan(0.1 * released);
      for (let i = 1; i < path.length; i++) expect(path[i]!).toBeLessThanOrEqual(path[i - 1]!);
      expect(Math.min(...path)).toBeGreaterThanOrEqual(0);
      expect(path.at(-1)).toBe(0);
      expect((await drawnState(e)).scale).toBe(1);
      await expect.poll(() => e.evaluate((el) => el.style.backgroundColor)).toBe("");
    });
  });

  test("no completion partition during or after a drag", async () => {
    const list = listJson([
      { id: "1", text: "Open" },
      { id: "2", text: "Done", completed: true },
    ]);
    await withPage({ storage: { [TODOS]: list } }, async (stepped) => {
      const { page, step } = stepped;
      const open = await slotOf(page, "Open");
      const pointer = await pressGrip(stepped, "Done");
      const done = await slotOf(page, "Done");
      await pointer.moveTo(pointer.y - (done.top - open.mid) - 6);
      await pointer.release();
      await step(1000);
      expect(await taskOrder(page)).toEqual(["Done", "Open"]);
    });
  });

  test("near the bottom edge scrolls a long list and stops at its end", async () => {
    await withPage({ storage: { [TODOS]: manyTasks(40) }, height: 600 }, async (stepped) => {
      const { page, step } = stepped;
      const limit = await page.evaluate(() => document.documentElement.scrollHeight - innerHeight);
      expect(limit).toBeGreaterThan(1000);
      // A card in the lower half of the window, carried into the bottom band.
      const pointer = await pressGrip(stepped, "Task 7");
      await pointer.moveTo(600 - 10, 6);
      const scrolled = await page.evaluate(() => scrollY);
      expect(scrolled).toBeGreaterThan(0);
      // Held still in the band, the page keeps scrolling until its end.
      for (let i = 0; i < 40 && (await page.evaluate(() => scrollY)) < limit; i++) await step(200);
      expect(await page.evaluate(() => scrollY)).toBe(limit);
      await step(200);
      expect(await page.evaluate(() => scrollY)).toBe(limit);
      // The card went along, one swap at a time, and stays under the pointer.
      const order = await storedTaskOrder(page);
      expect(order.indexOf("Task 7")).toBeGreaterThan(30);
      await pointer.release();
      await step(1000);
      const cardBox = (await card(page, "Task 7").boundingBox())!;
      expect(cardBox.y).toBeLessThan(600);
      expect(cardBox.y + cardBox.height).toBeGreaterThan(600 - 150);
    });
  });
});

describe("dragging a card while the page scrolls under it", () => {
  test("swaps only with the task next to it, however far one scroll goes", async () => {
    await withPage({ storage: { [TODOS]: manyTasks(200) }, height: 600 }, async (stepped) => {
      const { page, step } = stepped;
      const before = await storedTaskOrder(page);
      const pointer = await pressGrip(stepped, "Task 3");
      await pointer.moveTo(pointer.y + 12, 4);
      // Wheel scrolls of a thousand pixels or more, each within one frame:
      // far more than one swap per frame can follow.
      for (let turn = 0; turn < 6; turn++) {
        const scrolled = await page.evaluate(() => scrollY);
        await page.mouse.wheel(0, 1200);
        await expect.poll(() => page.evaluate(() => scrollY)).toBeGreaterThan(scrolled + 1000);
        for (let frame = 0; frame < 4; frame++) {
          await pointer.moveTo(pointer.y + (frame % 2 === 0 ? 2 : -2), 2);
          const order = await storedTaskOrder(page);
          // Only the dragged task moved: the others keep their order.
          expect(order.filter((text) => text !== "Task 3")).toEqual(before.filter((text) => text !== "Task 3"));
        }
      }
      // It travelled towards the pointer, one neighbour at a time.
      expect((await storedTaskOrder(page)).indexOf("Task 3")).toBeGreaterThan(4);
      await pointer.release();
      await step(1000);
    });
  });
});
