// What the view shows: elements, texts, roles, labels, the empty state, plain
// item texts, the wide layout and the built page's single script and sheet.
import { describe, expect, test } from "vitest";
import { KEY_ACTIONS, keyTitle } from "../../page/engine/keyActions";
import { listJson, taskRowLabels, useBrowser, waitForStill } from "./harness";
import {
  CARD_GAP,
  estimateCardHeight,
  LIST_PADDING_TOP,
  ROW_CARD_HEIGHT,
  WIDE_FROM,
} from "../../page/view/list/cardHeights";

const harness = useBrowser();

describe("first start with empty storage", () => {
  test("shows the seed list with its row labels, the date line and the heading", async () => {
    const page = await harness.open();
    expect(await taskRowLabels(page)).toEqual([
      "Task: Morning Routine. Active. 3 subtasks.",
      "Task: Deep Work Session. Active. 2 subtasks.",
      "Task: Evening Walk. Active. 0 subtasks.",
    ]);
    const header = page.locator("header");
    expect(await header.getAttribute("data-tidra-drag-region")).toBe("true");
    const [dateLine, heading] = await header.locator("p").allTextContents();
    expect(dateLine).toBe("Sunday, December 14");
    expect(heading).toBe("Tidra");
    // Rows take focus, the cards around them do not.
    expect(await page.locator("ul[aria-label='Todo list'] > li[tabindex]").count()).toBe(0);
    expect(
      await header
        .locator("p")
        .first()
        .evaluate((el) => getComputedStyle(el).textTransform),
    ).toBe("uppercase");
    await page.context().close();
  });

  test("toolbar buttons carry their labels, tooltips and states", async () => {
    const page = await harness.open();
    const buttons = await page.locator("header button").evaluateAll((els) =>
      els.map((el) => ({
        label: el.getAttribute("aria-label"),
        title: el.getAttribute("title"),
        disabled: (el as HTMLButtonElement).disabled,
      })),
    );
    expect(buttons).toEqual([
      { label: KEY_ACTIONS.undo.label, title: keyTitle("undo"), disabled: true },
      { label: KEY_ACTIONS.redo.label, title: keyTitle("redo"), disabled: true },
      { label: KEY_ACTIONS.collapseAll.label, title: keyTitle("collapseAll"), disabled: false },
      { label: "Keyboard shortcuts", title: null, disabled: false },
      { label: "Select theme", title: "Select theme", disabled: false },
      { label: "Toggle theme", title: null, disabled: false },
    ]);
    const themeButton = page.getByRole("button", { name: "Select theme" });
    expect(await themeButton.getAttribute("aria-haspopup")).toBe("true");
    expect(await themeButton.getAttribute("aria-expanded")).toBe("false");
    // Every icon is hidden from assistive technology.
    expect(await page.locator("svg:not([aria-hidden='true'])").count()).toBe(0);
    await page.context().close();
  });

  test("task controls and subtask panel carry labels built from the item data", async () => {
    const page = await harness.open({
      storage: {
        "tidra-todos": listJson([
          {
            id: "1",
            text: "Pack",
            completed: true,
            expanded: true,
            subtasks: [{ id: "1-1", text: "Socks", completed: true }],
          },
        ]),
      },
    });
    expect(await taskRowLabels(page)).toEqual(["Task: Pack. Completed. 1 subtasks."]);
    const row = page.getByRole("button", { name: "Task: Pack. Completed. 1 subtasks." });
    expect(await row.getAttribute("aria-pressed")).toBe("false");
    const check = page.getByRole("checkbox", { name: "Mark as incomplete" });
    expect(await check.getAttribute("aria-checked")).toBe("true");
    const expand = page.getByRole("button", { name: "Collapse subtasks" });
    expect(await expand.getAttribute("aria-expanded")).toBe("true");
    const subtasks = page.getByRole("list", { name: "Subtasks for Pack" });
    expect(await subtasks.getByRole("listitem").getAttribute("aria-label")).toBe("Subtask: Socks. Completed.");
    expect(await page.getByRole("checkbox", { name: "Mark subtask as incomplete" }).getAttribute("aria-checked")).toBe(
      "true",
    );
    const input = page.getByLabel("Add subtask to Pack");
    expect(await input.getAttribute("id")).toBe("subtask-input-1");
    expect(await input.getAttribute("placeholder")).toBe("Add a subtask...");
    expect(await page.getByLabel("Add a new task").getAttribute("id")).toBe("main-todo-input");
    expect(await page.locator("#main-todo-input").getAttribute("placeholder")).toBe("What needs to be done?");
    await page.context().close();
  });
});

test("item texts are shown as typed, never read as markup", async () => {
  const text = `<b>bold</b> & "quoted" <img src=x onerror="window.__injected=1">`;
  const page = await harness.open({ storage: { "tidra-todos": listJson([{ id: "1", text }]) } });
  expect(await page.locator("ul[aria-label='Todo list'] li").first().innerText()).toContain(text);
  expect(await page.locator("ul[aria-label='Todo list'] b, ul[aria-label='Todo list'] img").count()).toBe(0);
  expect(await page.evaluate(() => (window as { __injected?: number }).__injected)).toBeUndefined();
  await page.context().close();
});

test("an empty list shows the empty state inside the card list", async () => {
  const page = await harness.open({ storage: { "tidra-todos": "[]" } });
  const list = page.getByRole("list", { name: "Todo list" });
  expect(await list.locator("p").allTextContents()).toEqual(["All caught up.", "Add a new task below to get started."]);
  expect(await list.getByRole("listitem").count()).toBe(0);
  await page.context().close();
});

describe("the wide layout from 640 px", () => {
  test.each([
    [600, false],
    [639, false],
    [640, true],
    [800, true],
  ])("at %i px the arrow hints and the shortcuts hint are displayed: %s", async (width, wide) => {
    const page = await harness.open({ width });
    const arrow = page.locator("ul[aria-label='Todo list'] li").first().getByText("→");
    expect(await arrow.isVisible()).toBe(wide);
    expect(await page.getByRole("button", { name: "Dismiss hint" }).isVisible()).toBe(wide);
    const headerPadding = await page.locator("header").evaluate((el) => getComputedStyle(el).paddingLeft);
    expect(headerPadding).toBe(wide ? "24px" : "20px");
    await page.context().close();
  });

  test("resizing across 640 px switches the layout both ways", async () => {
    const page = await harness.open({ width: 600 });
    const hint = page.getByRole("button", { name: "Dismiss hint" });
    expect(await hint.isVisible()).toBe(false);
    await page.setViewportSize({ width: 700, height: 800 });
    await expect.poll(() => hint.isVisible()).toBe(true);
    await page.setViewportSize({ width: 600, height: 800 });
    await expect.poll(() => hint.isVisible()).toBe(false);
    await page.context().close();
  });
});

test("the built page is one document, one script, one style sheet and its own font files, and fetches nothing else", async () => {
  const page = await harness.open({ settle: false });
  const requests: URL[] = [];
  page.on("request", (request) => requests.push(new URL(request.url())));
  await page.reload();
  await page.getByRole("list", { name: "Todo list" }).waitFor();
  await page.evaluate(() => document.fonts.ready);
  // Whatever the page's timers and frames of the next moments would load.
  await page.clock.runFor(300);
  await page.evaluate(() => document.fonts.ready);
  const origin = new URL(harness.url()).origin;
  expect(requests.filter((url) => url.origin !== origin)).toEqual([]);
  const paths = requests.map((url) => url.pathname);
  expect(paths[0]).toBe("/");
  expect(paths.filter((path) => /^\/assets\/[\w-]+\.css$/.test(path))).toHaveLength(1);
  expect(paths.filter((path) => /^\/assets\/[\w-]+\.js$/.test(path))).toHaveLength(1);
  const fonts = paths.filter((path) => path.endsWith(".woff2"));
  expect(paths).toHaveLength(3 + fonts.length);
  // The seed list is plain Latin: only Latin files of Inter are loaded.
  expect(fonts.length).toBeGreaterThan(0);
  for (const path of fonts) expect(path).toMatch(/^\/assets\/inter-latin-\d00-normal-[\w-]+\.woff2$/);
  expect(await page.evaluate(() => document.fonts.check("400 14px Inter"))).toBe(true);
  await page.context().close();
});

describe("the heights the card list assumes for cards it has not drawn", () => {
  test.each([600, 639, 640, 800])("match drawn cards at %i px", async (width) => {
    const page = await harness.open({
      width,
      storage: {
        "tidra-todos": listJson([
          { id: "1", text: "Collapsed" },
          { id: "2", text: "Open, no subtasks", expanded: true },
          {
            id: "3",
            text: "Open",
            expanded: true,
            subtasks: [1, 2, 3].map((s) => ({ id: `3-${s}`, text: `Step ${s}` })),
          },
          { id: "4", text: "Open, one subtask", expanded: true, subtasks: [{ id: "4-1", text: "Only step" }] },
        ]),
      },
    });
    try {
      // The cards play their entrance at start; read them once every one has settled.
      await page.waitForFunction(
        () => {
          const cards = document.querySelectorAll<HTMLElement>("ul[aria-label='Todo list'] > li[data-task-id]");
          return (
            cards.length === 4 &&
            Array.from(cards).every((card) => {
              const style = getComputedStyle(card);
              const settled = style.transform === "none" || style.transform === "matrix(1, 0, 0, 1, 0, 0)";
              return settled && style.opacity === "1";
            })
          );
        },
        undefined,
        { timeout: 60_000 },
      );
      // And the panels and rows, which open for longer than the cards enter.
      await waitForStill(page);
      const drawn = await page.evaluate(() => {
        const list = document.querySelector("ul[aria-label='Todo list']")!;
        const cards = Array.from(list.querySelectorAll<HTMLElement>(":scope > li[data-task-id]"));
        // Layout boxes, unrounded; the cards rest untransformed once settled.
        const boxes = cards.map((card) => card.getBoundingClientRect());
        return {
          paddingTop: parseFloat(getComputedStyle(list).paddingTop),
          heights: boxes.map((box) => box.height),
          gaps: boxes.slice(1).map((box, k) => box.top - boxes[k]!.bottom),
        };
      });
      const tasks = [
        { expanded: false, subtasks: [] },
        { expanded: true, subtasks: [] },
        { expanded: true, subtasks: [1, 2, 3] },
        { expanded: true, subtasks: [1] },
      ];
      // Within the half pixel that layout rounding may give or take.
      drawn.heights.forEach((height, k) => expect(height).toBeCloseTo(estimateCardHeight(tasks[k]!, width), 0));
      drawn.gaps.forEach((gap) => expect(gap).toBeCloseTo(CARD_GAP, 0));
      expect(drawn.paddingTop).toBe(LIST_PADDING_TOP);
      expect(estimateCardHeight(tasks[0]!, width)).toBe(
        width >= WIDE_FROM ? ROW_CARD_HEIGHT.wide : ROW_CARD_HEIGHT.narrow,
      );
    } finally {
      await page.context().close();
    }
  });
});
