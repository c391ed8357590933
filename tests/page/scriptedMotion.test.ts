// The page's motions run in script: the animation library starts no Web
// Animation, while the card slides, the page's own, still do.
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { listJson, useBrowser, waitForStill } from "./harness";

const harness = useBrowser();

/** The page's running Web Animations that are not CSS transitions (hover and focus colours). */
function scriptAnimations(page: Page): Promise<string[]> {
  return page.evaluate(() =>
    document
      .getAnimations()
      .filter((animation) => !(animation instanceof CSSTransition))
      .map((animation) => {
        const target = (animation.effect as KeyframeEffect | null)?.target;
        return target instanceof HTMLElement ? (target.getAttribute("aria-label") ?? target.tagName) : "?";
      }),
  );
}

test("a card exchange slides as a Web Animation; a toggle's motions run in script", async () => {
  const page = await harness.open({
    storage: {
      "tidra-todos": listJson([
        { id: "1", text: "Alpha" },
        { id: "2", text: "Beta" },
      ]),
    },
  });
  await page.getByRole("button", { name: /^Task: Beta\./ }).focus();
  await page.keyboard.press("Alt+ArrowUp");
  await expect.poll(() => scriptAnimations(page)).not.toEqual([]);
  expect((await scriptAnimations(page)).every((label) => label === "LI")).toBe(true);
  await waitForStill(page);

  // Alpha, now the last task, stays in its place when completed.
  const alpha = page.getByRole("button", { name: /^Task: Alpha\./ });
  const mark = page.getByRole("listitem").filter({ has: alpha }).getByRole("checkbox").locator(":scope > span").first();
  await alpha.focus();
  await page.keyboard.press("Space");
  // The check mark moves frame by frame, written by the library, with no Web Animation behind it.
  const frames: string[] = [];
  for (let i = 0; i < 4; i++) {
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve(null))));
    frames.push(await mark.evaluate((el) => (el as HTMLElement).style.transform));
    expect(await scriptAnimations(page)).toEqual([]);
  }
  expect(new Set(frames).size).toBeGreaterThan(1);
});
