// The windowed card list while cards move: every card the user can see stays
// drawn through the motion, frame by frame.
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { card, FRAME_MS, listJson, useSteppedBrowser } from "./stepped";

const browser = useSteppedBrowser();

/**
 * From now on, checks after every change to the list's children (before the
 * browser paints it) and after every frame whether drawn cards cover the
 * visible part of the list, top to bottom, with no gap wider than the list's
 * own; returns a reader of the uncovered points found.
 */
async function watchCoverage(page: Page): Promise<() => Promise<number[]>> {
  await page.evaluate(() => {
    const gaps: number[] = ((window as unknown as { listGaps: number[] }).listGaps = []);
    const listElement = document.querySelector("ul[aria-label='Todo list']")!;
    const check = () => {
      const list = listElement.getBoundingClientRect();
      const top = Math.max(0, list.top + 12);
      const bottom = Math.min(innerHeight, list.bottom - 12);
      const boxes = Array.from(listElement.querySelectorAll(":scope > li[data-task-id]")).map((li) =>
        li.getBoundingClientRect(),
      );
      for (let y = top; y <= bottom; y += 4) {
        if (!boxes.some((box) => box.top - 11 <= y && box.bottom + 11 >= y)) {
          gaps.push(Math.round(y));
          return;
        }
      }
    };
    new MutationObserver(check).observe(listElement, { childList: true });
    const everyFrame = () => {
      check();
      requestAnimationFrame(everyFrame);
    };
    requestAnimationFrame(everyFrame);
  });
  return () => page.evaluate(() => (window as unknown as { listGaps: number[] }).listGaps);
}

test.each([8, 14])("a panel of %i subtasks opening above leaves no gap among the visible cards", async (count) => {
  const tasks = listJson(
    Array.from({ length: 60 }, (_, i) => ({
      id: String(i + 1),
      text: `Task ${i + 1}`,
      subtasks: i === 4 ? Array.from({ length: count }, (_, s) => ({ id: `5-${s}`, text: `Step ${s + 1}` })) : [],
    })),
  );
  const stepped = await browser.open({ storage: { "tidra-todos": tasks }, height: 800 });
  try {
    const { page, step } = stepped;
    // Scrolled by less than the drawn margin's half: the list keeps the cards
    // it drew, so it draws the least it ever does below the visible part.
    await page.evaluate(() => scrollTo({ top: 190, behavior: "instant" }));
    await step(500);
    const gaps = await watchCoverage(page);
    await step(FRAME_MS);
    expect(await gaps()).toEqual([]);
    await card(page, "Task 5").getByRole("button", { name: "Expand subtasks" }).click();
    for (let t = 0; t < 700; t += FRAME_MS) await step(FRAME_MS);
    expect(await gaps()).toEqual([]);
  } finally {
    await stepped.close();
  }
});
