// What moves, how far and how fast, sampled frame by frame on a stepped clock
// as a user would see it.
import { describe, expect, test } from "vitest";
import { card, drawnState, FRAME_MS, listJson, useSteppedBrowser, type SteppedPage } from "./stepped";

const browser = useSteppedBrowser();

const threeTasks = listJson([
  { id: "1", text: "Alpha" },
  { id: "2", text: "Beta" },
  { id: "3", text: "Gamma" },
]);

/** The quick tween's curve, cubic-bezier(0, 0, 0.58, 1), at time fraction t. */
function easeOut(t: number): number {
  // Solve x(s) = t for the curve parameter s, then return y(s).
  const x = (s: number) => 3 * (1 - s) * s * s * 0.58 + s * s * s;
  const y = (s: number) => 3 * (1 - s) * (1 - s) * s * 0 + 3 * (1 - s) * s * s + s * s * s;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 40; i++) {
    const mid = (lo + hi) / 2;
    if (x(mid) < t) lo = mid;
    else hi = mid;
  }
  return y((lo + hi) / 2);
}

async function withPage(options: Parameters<typeof browser.open>[0], run: (p: SteppedPage) => Promise<void>) {
  const stepped = await browser.open(options);
  try {
    await run(stepped);
  } finally {
    await stepped.close();
  }
}

describe("completing a task", () => {
  test("dims and shrinks the card in 0.2 s and the text block in 0.4 s, along their curves", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks } }, async ({ page, step, sample }) => {
      const alpha = card(page, "Alpha");
      const text = alpha.getByText("Alpha", { exact: true });
      await alpha.getByRole("checkbox", { name: "Mark as complete" }).click();
      const cards = await sample(208, () => drawnState(alpha));
      // Mid-way each value lies on the ease-out curve, give or take a frame.
      const mid = cards[5]!; // ~96 ms in
      const lo = 1 - 0.4 * easeOut((96 + FRAME_MS) / 200);
      const hi = 1 - 0.4 * easeOut((96 - FRAME_MS) / 200);
      expect(mid.opacity).toBeGreaterThan(lo);
      expect(mid.opacity).toBeLessThan(hi);
      expect((1 - mid.scale) / 0.02).toBeCloseTo((1 - mid.opacity) / 0.4, 2);
      await step(FRAME_MS);
      const end = await drawnState(alpha);
      expect(end.opacity).toBe(0.6);
      expect(end.scale).toBeCloseTo(0.98, 6);
      // The text block still moves at 0.2 s and is done by 0.4 s.
      const textMid = await drawnState(text);
      expect(textMid.opacity).toBeGreaterThan(0.5);
      expect(textMid.x).toBeLessThan(4);
      await step(200);
      const textEnd = await drawnState(text);
      expect(textEnd).toMatchObject({ opacity: 0.5, x: 4 });
      expect(await text.evaluate((el) => getComputedStyle(el).filter)).toBe("grayscale(0.5)");
      const strike = text.locator("span[aria-hidden='true']");
      const line = await strike.evaluate((el) => ({
        width: el.getBoundingClientRect().width,
        block: el.parentElement!.getBoundingClientRect().width,
        left: el.getBoundingClientRect().left - el.parentElement!.getBoundingClientRect().left,
        opacity: Number(getComputedStyle(el).opacity),
      }));
      expect(line.width).toBeCloseTo(line.block, 0);
      expect(line).toMatchObject({ left: 0, opacity: 1 });
    });
  });

  test("spins the check mark in on the check spring, past its target and back", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks } }, async ({ page, sample }) => {
      const button = card(page, "Alpha").getByRole("checkbox");
      const mark = button.locator(":scope > span").nth(0);
      const circle = button.locator(":scope > span").nth(1);
      expect(await drawnState(mark)).toMatchObject({ opacity: 0, scale: 0 });
      await button.click();
      const marks = await sample(1500, () => drawnState(mark));
      // Damping ratio 0.5: about 16% past the target on the first swing.
      const peakScale = Math.max(...marks.map((m) => m.scale));
      expect(peakScale).toBeGreaterThan(1.12);
      expect(peakScale).toBeLessThan(1.17);
      const peakRotate = Math.max(...marks.map((m) => m.rotate));
      expect(peakRotate).toBeGreaterThan(0.12 * 90);
      expect(peakRotate).toBeLessThan(0.17 * 90);
      // At rest exactly on the target; an opacity past 1 is drawn as 1.
      expect(marks.at(-1)).toMatchObject({ opacity: 1, scale: 1, rotate: 0 });
      expect(Math.max(...marks.map((m) => m.opacity))).toBeLessThanOrEqual(1);
      const gone = await drawnState(circle);
      expect(gone.opacity).toBe(0);
      expect(gone.scale).toBe(0);
    });
  });

  test("toggled back mid-way, every value turns back from where it is without a jump", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks } }, async ({ page, step, sample }) => {
      const alpha = card(page, "Alpha");
      const button = alpha.getByRole("checkbox");
      const text = alpha.getByText("Alpha", { exact: true });
      await button.click();
      await step(96);
      const before = await drawnState(text);
      const cardBefore = await drawnState(alpha);
      await button.click();
      const after = await sample(500, () => drawnState(text));
      const cardAfter = await drawnState(alpha);
      // The first frame after the second toggle continues from the value left.
      expect(Math.abs(after[0]!.opacity - before.opacity)).toBeLessThan(0.08);
      expect(after[0]!.x).toBeGreaterThan(0);
      const jumps = after.slice(1).map((s, i) => Math.abs(s.x - after[i]!.x));
      expect(Math.max(...jumps)).toBeLessThan(1);
      expect(after.at(-1)).toMatchObject({ opacity: 1, x: 0 });
      expect(cardBefore.opacity).toBeLessThan(1);
      expect(cardAfter.opacity).toBe(1);
    });
  });

  test("still moves with the system's reduce-motion setting on", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks }, reducedMotion: "reduce" }, async ({ page, step }) => {
      const alpha = card(page, "Alpha");
      await alpha.getByRole("checkbox").click();
      await step(80);
      const mid = await drawnState(alpha);
      expect(mid.opacity).toBeGreaterThan(0.6);
      expect(mid.opacity).toBeLessThan(1);
    });
  });
});

test("the first drawing plays the panel entrance and the cards' enter; check layers start at rest", async () => {
  const list = listJson([
    { id: "1", text: "Alpha" },
    { id: "2", text: "Done", completed: true },
  ]);
  await withPage({ storage: { "tidra-todos": list }, settleMs: 0 }, async ({ page, step }) => {
    // The panel holds the backdrop and, over it, the content the header opens.
    const panel = page.locator("header").locator("xpath=../..");
    const done = card(page, "Done");
    const mark = done.getByRole("checkbox").locator(":scope > span").nth(0);
    await step(3 * FRAME_MS);
    const early = await drawnState(panel);
    expect(early.opacity).toBeGreaterThan(0);
    expect(early.opacity).toBeLessThan(1);
    expect(early.y).toBeGreaterThan(0);
    expect(early.y).toBeLessThan(20);
    expect((await drawnState(card(page, "Alpha"))).opacity).toBeLessThan(1);
    expect(await drawnState(mark)).toMatchObject({ opacity: 1, scale: 1, rotate: 0 });
    expect((await drawnState(done.getByText("Done", { exact: true }))).x).toBe(4);
    await step(250);
    // The cards are done after 0.2 s; the panel goes on for its 0.6 s.
    expect(await drawnState(done)).toMatchObject({ opacity: 0.6 });
    expect((await drawnState(panel)).y).toBeGreaterThan(0);
    await step(400);
    expect(await drawnState(panel)).toMatchObject({ opacity: 1, y: 0 });
  });
});

describe("presence", () => {
  test("a deleted card plays its exit in place, then the cards below slide up", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks } }, async ({ page, step }) => {
      const beta = card(page, "Beta");
      const gamma = card(page, "Gamma");
      const gammaTop = await gamma.evaluate((el) => el.getBoundingClientRect().top);
      await page.getByRole("button", { name: /^Task: Beta\./ }).focus();
      await page.keyboard.press("Delete");
      await step(100);
      const leaving = await drawnState(beta);
      expect(leaving.opacity).toBeGreaterThan(0);
      expect(leaving.opacity).toBeLessThan(1);
      expect(leaving.scale).toBeLessThan(1);
      // Keeping its place: the card below has not moved yet.
      expect(await gamma.evaluate((el) => el.getBoundingClientRect().top)).toBe(gammaTop);
      await step(140);
      expect(await beta.count()).toBe(0);
      const sliding = await gamma.evaluate((el) => el.getBoundingClientRect().top);
      expect(sliding).toBeLessThan(gammaTop);
      await step(250);
      const settledTop = await gamma.evaluate((el) => el.getBoundingClientRect().top);
      expect(settledTop).toBeLessThan(sliding);
      expect((await drawnState(gamma)).y).toBe(0);
    });
  });

  test("subtask rows of a panel open at start appear with it, not one by one", async () => {
    const list = listJson([
      {
        id: "1",
        text: "Alpha",
        expanded: true,
        subtasks: [
          { id: "11", text: "One" },
          { id: "12", text: "Two" },
          { id: "13", text: "Three" },
        ],
      },
    ]);
    await withPage({ storage: { "tidra-todos": list }, settleMs: 0 }, async ({ page, step }) => {
      const rows = page.getByRole("list", { name: "Subtasks for Alpha" }).getByRole("listitem");
      const panel = page.getByRole("list", { name: "Subtasks for Alpha" }).locator("xpath=../..");
      await step(5 * FRAME_MS);
      const opening = await panel.evaluate((el) => el.getBoundingClientRect().height);
      const rowsDrawn = await rows.evaluateAll((els) => els.map((el) => Number(getComputedStyle(el).opacity)));
      expect(rowsDrawn).toEqual([1, 1, 1]);
      await step(400);
      const open = await panel.evaluate((el) => el.getBoundingClientRect().height);
      // The panel itself opened its height meanwhile.
      expect(opening).toBeGreaterThan(0);
      expect(opening).toBeLessThan(open);
    });
  });

  test("the theme menu's click catcher keeps catching clicks until the menu has gone", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks } }, async ({ page, step }) => {
      const themeButton = page.getByRole("button", { name: "Select theme" });
      await themeButton.click();
      await step(400);
      const menu = page.getByRole("menu", { name: "Themes" });
      const row = page.getByRole("button", { name: /^Task: Alpha\./ });
      const box = (await row.boundingBox())!;
      // A click on the glass panel closes the menu ...
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await step(50);
      expect(await menu.count()).toBe(1);
      // ... and one during its exit still lands on the catcher, not the row.
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      expect(await page.getByRole("button", { name: "Expand subtasks" }).first().getAttribute("aria-expanded")).toBe(
        "false",
      );
      await step(1000);
      expect(await menu.count()).toBe(0);
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await step(FRAME_MS);
      expect(await page.getByRole("button", { name: "Collapse subtasks" }).count()).toBe(1);
    });
  });

  test("pressing ? during the dialog's exit brings it back from where it is", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks } }, async ({ page, step, sample }) => {
      await page.keyboard.press("?");
      await step(600);
      const dialog = page.getByRole("dialog");
      expect((await drawnState(dialog)).opacity).toBe(1);
      await page.keyboard.press("?");
      await step(150);
      const leaving = await drawnState(dialog);
      expect(leaving.opacity).toBeGreaterThan(0.2);
      expect(leaving.opacity).toBeLessThan(0.9);
      await page.keyboard.press("?");
      const back = await sample(600, () => drawnState(dialog));
      // No restart from the entry values (opacity 0, scale 0.95, +20 px).
      expect(back[0]!.opacity).toBeGreaterThan(leaving.opacity - 0.1);
      for (let i = 1; i < back.length; i++)
        expect(back[i]!.opacity).toBeGreaterThanOrEqual(back[i - 1]!.opacity - 1e-6);
      expect(back.at(-1)).toMatchObject({ opacity: 1, scale: 1, y: 0 });
    });
  });
});

describe("slides", () => {
  test("cards exchanged by a key slide to their new places with the quick tween", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks } }, async ({ page, step }) => {
      const alpha = card(page, "Alpha");
      const beta = card(page, "Beta");
      await page.getByRole("button", { name: /^Task: Alpha\./ }).focus();
      await page.keyboard.press("Alt+ArrowDown");
      await step(100);
      const [a, b] = [await drawnState(alpha), await drawnState(beta)];
      // Alpha comes from above its new slot, Beta from below its own.
      expect(a.y).toBeLessThan(-5);
      expect(b.y).toBeGreaterThan(5);
      await step(120);
      expect((await drawnState(alpha)).y).toBe(0);
      expect((await drawnState(beta)).y).toBe(0);
    });
  });

  test("a card sent back mid-slide turns from where it is drawn", async () => {
    await withPage({ storage: { "tidra-todos": threeTasks } }, async ({ page, step, sample }) => {
      const alpha = card(page, "Alpha");
      const drawnTop = () => alpha.evaluate((el) => el.getBoundingClientRect().top);
      const start = await drawnTop();
      await page.getByRole("button", { name: /^Task: Alpha\./ }).focus();
      await page.keyboard.press("Alt+ArrowDown");
      await step(80);
      const midway = await drawnTop();
      expect(midway).toBeGreaterThan(start + 5);
      await page.keyboard.press("Alt+ArrowUp");
      const tops = await sample(240, drawnTop);
      // No jump to either slot: the way back starts next to where the card was.
      expect(Math.abs(tops[0]! - midway)).toBeLessThan(15);
      for (let i = 1; i < tops.length; i++) expect(tops[i]!).toBeLessThanOrEqual(tops[i - 1]! + 0.5);
      expect(tops.at(-1)).toBeCloseTo(start, 0);
      expect((await drawnState(alpha)).y).toBe(0);
    });
  });

  test("a card that grows at a drawing and the card below move there together, without a jump", async () => {
    const list = listJson([
      { id: "1", text: "Alpha" },
      { id: "2", text: "Beta" },
    ]);
    await withPage({ storage: { "tidra-todos": list } }, async ({ page, sample }) => {
      const edges = () =>
        page.evaluate(() => {
          const [alpha, beta] = Array.from(document.querySelectorAll("ul[aria-label='Todo list'] > li"));
          return { alphaBottom: alpha!.getBoundingClientRect().bottom, betaTop: beta!.getBoundingClientRect().top };
        });
      const before = await edges();
      await page.getByRole("button", { name: /^Task: Alpha\./ }).focus();
      await page.keyboard.press("e");
      // A text that wraps: the card is a line taller at the drawing that ends the edit.
      await page
        .getByRole("button", { name: /^Task: Alpha\./ })
        .locator("input")
        .fill("Alpha ".repeat(40).trim());
      await page.keyboard.press("Enter");
      const frames = await sample(300, edges);
      // The first frame drawn after the change is at most a frame's way along
      // the quick tween (the slide may start anywhere within that frame), far
      // short of the whole growth a jump would show.
      const growth = frames.at(-1)!.alphaBottom - before.alphaBottom;
      const firstFrameAtMost = growth * easeOut((2 * FRAME_MS) / 200);
      expect(frames[0]!.alphaBottom - before.alphaBottom).toBeLessThan(firstFrameAtMost);
      expect(frames[0]!.betaTop - before.betaTop).toBeLessThan(firstFrameAtMost);
      for (let i = 1; i < frames.length; i++) {
        expect(frames[i]!.alphaBottom).toBeGreaterThanOrEqual(frames[i - 1]!.alphaBottom - 0.5);
        expect(frames[i]!.betaTop - frames[i]!.alphaBottom).toBeGreaterThan(0);
      }
      expect(frames.at(-1)!.betaTop - before.betaTop).toBeGreaterThan(12);
    });
  });

  test.each([
    {
      change: "added",
      act: async (page: SteppedPage["page"]) => {
        const input = page.getByRole("textbox", { name: "Add subtask to Alpha" });
        await input.fill("Three");
        await input.press("Enter");
      },
    },
    {
      change: "deleted",
      act: async (page: SteppedPage["page"]) => {
        await page.getByRole("listitem", { name: /^Subtask: Two\./ }).focus();
        await page.keyboard.press("Delete");
      },
    },
  ])("a subtask row $change opens or closes with its spacing: the card below never jumps", async ({ act }) => {
    const list = listJson([
      {
        id: "1",
        text: "Alpha",
        expanded: true,
        subtasks: [
          { id: "11", text: "One" },
          { id: "12", text: "Two" },
        ],
      },
      { id: "2", text: "Beta" },
    ]);
    await withPage({ storage: { "tidra-todos": list } }, async ({ page, sample }) => {
      const beta = card(page, "Beta");
      const before = await beta.evaluate((el) => el.getBoundingClientRect().top);
      await act(page);
      const frames = await sample(400, () =>
        beta.evaluate((el) => [el.getBoundingClientRect().top, el.style.translate]),
      );
      const tops = [before, ...frames.map(([top]) => Number(top))];
      const travel = Math.abs(tops.at(-1)! - before);
      expect(travel).toBeGreaterThan(20);
      // The quick tween's steepest frame moves about a fifth of the way; a
      // row's padding or gap arriving or leaving at once is a step of 12 px.
      const steps = tops.slice(1).map((top, i) => Math.abs(top - tops[i]!));
      expect(Math.max(...steps)).toBeLessThan(travel * 0.3);
      // The card below follows the row frame by frame, with no slide to hide a jump.
      expect(frames.every(([, translate]) => translate === "" || translate === "none")).toBe(true);
    });
  });

  test("a subtask moved by a key takes its new place at once", async () => {
    const list = listJson([
      {
        id: "1",
        text: "Alpha",
        expanded: true,
        subtasks: [
          { id: "11", text: "One" },
          { id: "12", text: "Two" },
        ],
      },
    ]);
    await withPage({ storage: { "tidra-todos": list } }, async ({ page, step }) => {
      const one = page.getByRole("listitem", { name: /^Subtask: One\./ });
      const two = page.getByRole("listitem", { name: /^Subtask: Two\./ });
      const twoTop = (await two.boundingBox())!.y;
      await one.focus();
      await page.keyboard.press("Alt+ArrowDown");
      await step(FRAME_MS);
      expect((await one.boundingBox())!.y).toBeCloseTo(twoTop, 0);
      expect((await drawnState(one)).y).toBe(0);
    });
  });

  test("cards below an opening panel follow it frame by frame without a slide of their own", async () => {
    const list = listJson([
      {
        id: "1",
        text: "Alpha",
        subtasks: [
          { id: "11", text: "One" },
          { id: "12", text: "Two" },
        ],
      },
      { id: "2", text: "Beta" },
    ]);
    await withPage({ storage: { "tidra-todos": list } }, async ({ page, sample }) => {
      const beta = card(page, "Beta");
      const before = (await beta.boundingBox())!.y;
      await card(page, "Alpha").getByRole("button", { name: "Expand subtasks" }).click();
      const frames = await sample(400, () =>
        beta.evaluate((el) => [el.getBoundingClientRect().top, el.style.transform, el.style.translate]),
      );
      const tops = frames.map(([top]) => Number(top));
      const still = (value: string | number | undefined) => value === "none" || value === "";
      expect(frames.every(([, transform, translate]) => still(transform) && still(translate))).toBe(true);
      // Pushed down gradually over the panel's 0.3 s, then still.
      expect(tops[3]!).toBeGreaterThan(before);
      expect(tops[3]!).toBeLessThan(tops.at(-1)!);
      expect(tops.at(-1)).toBe(tops.at(-3));
    });
  });
});

test("style transitions run for their durations along cubic-bezier(0.4, 0, 0.2, 1)", async () => {
  const list = listJson([{ id: "1", text: "Alpha", expanded: true, subtasks: [{ id: "11", text: "One" }] }]);
  await withPage({ storage: { "tidra-todos": list }, width: 800 }, async ({ page }) => {
    const probes: Record<string, string> = {
      "task card": "ul[aria-label='Todo list'] > li",
      grip: "ul[aria-label='Todo list'] > li [role='button'] > span",
      "task check button": "[role='checkbox'][aria-label='Mark as complete']",
      "arrow hint": "ul[aria-label='Todo list'] > li [role='button'] > div",
      "expand button": "button[aria-label='Collapse subtasks']",
      "subtask row": "[role='listitem'][aria-label^='Subtask: ']",
      "subtask check button": "[role='checkbox'][aria-label='Mark subtask as complete']",
      "toolbar button": "button[aria-label='Collapse all']",
      "new-task input": "#main-todo-input",
      "add button": "form:has(#main-todo-input) button[type='submit']",
      "dismiss button": "button[aria-label='Dismiss hint']",
      body: "body",
    };
    const measured = await page.evaluate((selectors) => {
      const out: Record<string, string> = {};
      for (const [name, selector] of Object.entries(selectors)) {
        const el = document.querySelector(selector);
        if (!el) {
          out[name] = "missing";
          continue;
        }
        const style = getComputedStyle(el);
        const props = style.transitionProperty.split(", ");
        const curves = new Set(style.transitionTimingFunction.match(/[a-z-]+\([^)]*\)|[a-z-]+/g));
        const durations = new Set(style.transitionDuration.split(", "));
        const kind = props.includes("all")
          ? "all"
          : props.includes("opacity")
            ? "opacity"
            : props.includes("background-color") && props.includes("border-color") && props.includes("color")
              ? "colours"
              : props.join(" ");
        out[name] =
          `${kind} ${[...durations].join("/")} ${[...curves].join("/")}${props.includes("box-shadow") ? " +shadow" : ""}`;
      }
      return out;
    }, probes);
    const curve = "cubic-bezier(0.4, 0, 0.2, 1)";
    expect(measured).toEqual({
      "task card": `colours 0.3s ${curve}`,
      grip: `colours 0.15s ${curve}`,
      "task check button": `all 0.2s ${curve}`,
      "arrow hint": `opacity 0.15s ${curve}`,
      "expand button": `colours 0.15s ${curve}`,
      "subtask row": `colours 0.15s ${curve}`,
      "subtask check button": `colours 0.15s ${curve}`,
      "toolbar button": `colours 0.15s ${curve}`,
      "new-task input": `all 0.15s ${curve}`,
      "add button": `colours 0.15s ${curve}`,
      "dismiss button": `colours 0.15s ${curve}`,
      body: `colours 0.5s ${curve}`,
    });
  });
});
