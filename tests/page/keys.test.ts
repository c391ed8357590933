// Every key path: what it does to the list and where it leaves keyboard focus,
// including the delayed focus moves.
import { describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import {
  ROW,
  SEED_WITH_FIRST_EXPANDED,
  expectFocus,
  focusedName,
  listJson,
  storedList,
  taskRowLabels,
  useBrowser,
} from "./harness";

const harness = useBrowser();

async function focusRow(page: Page, name: string): Promise<void> {
  await page.locator(`[aria-label=${JSON.stringify(name)}]`).focus();
  await expectFocus(page, name);
}

const openSeed = () => harness.open({ storage: { "tidra-todos": SEED_WITH_FIRST_EXPANDED } });

describe("arrow navigation over the visible rows", () => {
  test.each([
    // from, key, to
    [ROW.morning, "ArrowDown", ROW.water],
    [ROW.read, "ArrowDown", ROW.deepWork],
    // Deep Work Session is collapsed: its subtasks are skipped.
    [ROW.deepWork, "ArrowDown", ROW.walk],
    [ROW.deepWork, "ArrowUp", ROW.read],
    [ROW.water, "ArrowUp", ROW.morning],
    // No wrap-around at either end.
    [ROW.morning, "ArrowUp", ROW.morning],
    [ROW.walk, "ArrowDown", ROW.walk],
  ])("from %s, %s focuses %s", async (from, key, to) => {
    const page = await openSeed();
    await focusRow(page, from);
    await page.keyboard.press(key);
    await expectFocus(page, to);
    await page.context().close();
  });
});

test("Enter and Space on a task row toggle it; the row keeps focus and the page does not scroll", async () => {
  const page = await openSeed();
  await focusRow(page, ROW.walk);
  await page.keyboard.press(" ");
  await expectFocus(page, "Task: Evening Walk. Completed. 0 subtasks.");
  expect(await page.evaluate(() => window.scrollY)).toBe(0);
  await page.keyboard.press("Enter");
  await expectFocus(page, ROW.walk);
  await page.context().close();
});

test("Enter on a task's expand button toggles the task's completion, not its panel", async () => {
  const page = await openSeed();
  await page.getByRole("button", { name: "Expand subtasks" }).first().focus();
  await page.keyboard.press("Enter");
  expect(await taskRowLabels(page)).toContain("Task: Deep Work Session. Completed. 2 subtasks.");
  expect(await page.getByRole("list", { name: "Subtasks for Deep Work Session" }).count()).toBe(0);
  await page.context().close();
});

test("ArrowRight opens a closed panel and ArrowLeft closes an open one; each is a no-op the other way", async () => {
  const page = await openSeed();
  const panel = page.getByRole("list", { name: "Subtasks for Deep Work Session" });
  await focusRow(page, ROW.deepWork);
  await page.keyboard.press("ArrowLeft");
  expect(await panel.count()).toBe(0);
  await page.keyboard.press("ArrowRight");
  await panel.waitFor();
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowLeft");
  await panel.waitFor({ state: "detached" });
  // Four presses, two changes: undo twice brings back the start.
  const undo = page.getByRole("button", { name: "Undo" });
  await undo.click();
  await undo.click();
  expect(await undo.isDisabled()).toBe(true);
  await page.context().close();
});

describe("moving items with Alt or Ctrl and the arrow keys", () => {
  test("a task moves one place and focus follows it after the redraw", async () => {
    const page = await openSeed();
    await focusRow(page, ROW.morning);
    await page.keyboard.press("Alt+ArrowDown");
    expect(await taskRowLabels(page)).toEqual([ROW.deepWork, ROW.morning, ROW.walk]);
    await expectFocus(page, ROW.morning);
    await page.keyboard.press("Control+ArrowUp");
    expect(await taskRowLabels(page)).toEqual([ROW.morning, ROW.deepWork, ROW.walk]);
    await expectFocus(page, ROW.morning);
    // The top task moved up: nothing changes and nothing is recorded.
    await page.keyboard.press("Alt+ArrowUp");
    expect(await taskRowLabels(page)).toEqual([ROW.morning, ROW.deepWork, ROW.walk]);
    await page.getByRole("button", { name: "Undo" }).click();
    await page.getByRole("button", { name: "Undo" }).click();
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await page.context().close();
  });

  test("a subtask moves within its task and focus follows it", async () => {
    const page = await openSeed();
    await focusRow(page, ROW.water);
    await page.keyboard.press("Alt+ArrowDown");
    const subtasks = page.getByRole("list", { name: "Subtasks for Morning Routine" }).getByRole("listitem");
    expect(await subtasks.evaluateAll((els) => els.map((el) => el.getAttribute("aria-label")))).toEqual([
      ROW.meditation,
      ROW.water,
      ROW.read,
    ]);
    await expectFocus(page, ROW.water);
    await page.context().close();
  });
});

describe("edit, delete and subtask keys on rows", () => {
  test('"e" opens the edit field with the text; Enter saves and focus returns to the row', async () => {
    const page = await openSeed();
    await focusRow(page, ROW.walk);
    await page.keyboard.press("e");
    const field = page.locator("ul[aria-label='Todo list'] input:focus");
    expect(await field.inputValue()).toBe("Evening Walk");
    await field.fill("  Evening Run  ");
    await page.keyboard.press("Enter");
    await expectFocus(page, "Task: Evening Run. Active. 0 subtasks.");
    await page.context().close();
  });

  test('"e" on a subtask row edits the subtask; Escape cancels and focus returns to its row', async () => {
    const page = await openSeed();
    await focusRow(page, ROW.read);
    await page.keyboard.press("e");
    const field = page.locator("ul[aria-label='Todo list'] input:focus");
    await field.fill("Read a book");
    await page.keyboard.press("Escape");
    await expectFocus(page, ROW.read);
    expect(await page.locator("ul[aria-label='Todo list'] input[type=text]:not([id])").count()).toBe(0);
    // The cancelled edit left no mark behind: the next edit saves.
    await page.keyboard.press("e");
    await page.locator("ul[aria-label='Todo list'] input:focus").fill("Read 20 pages");
    await page.keyboard.press("Enter");
    await expectFocus(page, "Subtask: Read 20 pages. Active.");
    await page.context().close();
  });

  test("Backspace deletes the task; no row has focus afterwards and a held key deletes only one", async () => {
    const page = await openSeed();
    await focusRow(page, ROW.deepWork);
    await page.keyboard.down("Backspace");
    await page.keyboard.down("Backspace");
    await page.keyboard.up("Backspace");
    // The card leaves after its exit motion.
    await expect.poll(() => taskRowLabels(page)).toEqual([ROW.morning, ROW.walk]);
    expect(await focusedName(page)).toBe("(body)");
    await page.context().close();
  });

  test("Delete on a subtask row deletes it and focus goes to its task's row", async () => {
    const page = await openSeed();
    await focusRow(page, ROW.meditation);
    await page.keyboard.press("Delete");
    await expectFocus(page, "Task: Morning Routine. Active. 2 subtasks.");
    await page.context().close();
  });

  test.each(["ArrowLeft", "ArrowRight", "s", "a"])("%s on a subtask row does nothing", async (key) => {
    const page = await openSeed();
    await focusRow(page, ROW.meditation);
    await page.keyboard.press(key);
    await page.clock.runFor(200);
    await expectFocus(page, ROW.meditation);
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await page.context().close();
  });

  test('"s" on a collapsed task opens its panel and focuses its subtask input 100 ms later', async () => {
    const page = await openSeed();
    await focusRow(page, ROW.deepWork);
    await page.clock.pauseAt(new Date("2025-12-14T10:05:00+01:00"));
    await page.keyboard.press("s");
    await page.clock.runFor(99);
    expect(await focusedName(page)).toBe(ROW.deepWork);
    await page.clock.runFor(1);
    expect(await focusedName(page)).toBe("#subtask-input-2");
    // The letter was not typed into the field.
    expect(await page.locator("#subtask-input-2").inputValue()).toBe("");
    await page.context().close();
  });

  test('"a" on an expanded task only moves focus into its subtask input', async () => {
    const page = await openSeed();
    await focusRow(page, ROW.morning);
    await page.keyboard.press("a");
    await expectFocus(page, "#subtask-input-1");
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await page.context().close();
  });

  test.each(["Shift+E", "Shift+S", "Shift+A"])("%s on a task row does nothing", async (key) => {
    const page = await openSeed();
    await focusRow(page, ROW.deepWork);
    await page.keyboard.press(key);
    await page.clock.runFor(200);
    expect(await focusedName(page)).toBe(ROW.deepWork);
    expect(await page.getByRole("list", { name: "Subtasks for Deep Work Session" }).count()).toBe(0);
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await page.context().close();
  });
});

describe("text fields", () => {
  test("Enter in the new-task input adds the trimmed task and keeps focus; Escape goes to the last row", async () => {
    const page = await openSeed();
    const input = page.locator("#main-todo-input");
    await input.click();
    await page.keyboard.type("  Water plants  ");
    await page.keyboard.press("Enter");
    expect((await taskRowLabels(page)).at(-1)).toBe("Task: Water plants. Active. 0 subtasks.");
    expect(await input.inputValue()).toBe("");
    await expectFocus(page, "#main-todo-input");
    await page.keyboard.type("draft");
    await page.keyboard.press("Escape");
    await expectFocus(page, "Task: Water plants. Active. 0 subtasks.");
    expect(await input.inputValue()).toBe("draft");
    await page.context().close();
  });

  test("a draft of only spaces adds nothing, stays in the field, and the add button is disabled", async () => {
    const page = await openSeed();
    const input = page.locator("#main-todo-input");
    await input.fill("   ");
    expect(await page.locator("form button[type=submit]").isDisabled()).toBe(true);
    await input.press("Enter");
    expect(await taskRowLabels(page)).toHaveLength(3);
    expect(await input.inputValue()).toBe("   ");
    await page.context().close();
  });

  test("Escape in the new-task input with an empty list only takes focus from the field", async () => {
    const page = await harness.open({ storage: { "tidra-todos": "[]" } });
    await page.locator("#main-todo-input").click();
    await page.keyboard.press("Escape");
    expect(await focusedName(page)).toBe("(body)");
    await page.context().close();
  });

  test("Enter in a subtask input adds the subtask and focus stays ready for the next", async () => {
    const page = await openSeed();
    const input = page.locator("#subtask-input-1");
    await input.click();
    await page.keyboard.type("Stretch");
    await page.keyboard.press("Enter");
    await expectFocus(page, "#subtask-input-1");
    expect(await input.inputValue()).toBe("");
    await page.getByRole("listitem", { name: "Subtask: Stretch. Active." }).waitFor();
    await page.keyboard.type("draft");
    await page.keyboard.press("Escape");
    await expectFocus(page, "Task: Morning Routine. Active. 4 subtasks.");
    expect(await input.inputValue()).toBe("draft");
    await page.context().close();
  });

  test("Escape before the subtask input's own focus move has fired leaves focus on the task row", async () => {
    const page = await openSeed();
    await page.locator("#subtask-input-1").click();
    await page.clock.pauseAt(new Date("2025-12-14T10:05:00+01:00"));
    await page.keyboard.type("Stretch");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Escape");
    expect(await focusedName(page)).toBe("Task: Morning Routine. Active. 4 subtasks.");
    await page.clock.runFor(200);
    expect(await focusedName(page)).toBe("Task: Morning Routine. Active. 4 subtasks.");
    await page.context().close();
  });

  test('"/", "?" and "c" are typed into a field, and Ctrl+Z there does not undo the list', async () => {
    const page = await openSeed();
    await page.locator("#main-todo-input").click();
    await page.keyboard.type("/?c");
    await page.keyboard.press("Control+z");
    expect(await page.getByRole("dialog").count()).toBe(0);
    expect(await page.getByRole("list", { name: "Subtasks for Morning Routine" }).count()).toBe(1);
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await page.context().close();
  });
});

describe("window-level keys", () => {
  test('"/" focuses the new-task input without typing the character', async () => {
    const page = await openSeed();
    await focusRow(page, ROW.walk);
    await page.keyboard.press("/");
    await expectFocus(page, "#main-todo-input");
    expect(await page.locator("#main-todo-input").inputValue()).toBe("");
    await page.context().close();
  });

  test.each(["c", "Shift+C", "Control+c"])("%s collapses every panel, even from a subtask row", async (key) => {
    const page = await openSeed();
    await focusRow(page, ROW.meditation);
    await page.keyboard.press(key);
    await page.getByRole("list", { name: "Subtasks for Morning Routine" }).waitFor({ state: "detached" });
    expect(await focusedName(page)).toBe("(body)");
    await page.context().close();
  });

  test("Ctrl+Z undoes and Ctrl+Shift+Z redoes outside text fields", async () => {
    const page = await openSeed();
    await focusRow(page, ROW.walk);
    await page.keyboard.press("Delete");
    await expect.poll(() => taskRowLabels(page)).toEqual([ROW.morning, ROW.deepWork]);
    await page.keyboard.press("Control+z");
    await expect.poll(() => taskRowLabels(page)).toEqual([ROW.morning, ROW.deepWork, ROW.walk]);
    await page.keyboard.press("Control+Shift+Z");
    await expect.poll(() => taskRowLabels(page)).toEqual([ROW.morning, ROW.deepWork]);
    await expect.poll(async () => ((await storedList(page)) as unknown[]).length).toBe(2);
    await page.context().close();
  });

  test('"?" opens and closes the shortcuts dialog; Escape leaves it open and list keys still act', async () => {
    const page = await openSeed();
    await page.keyboard.press("?");
    const dialog = page.getByRole("dialog", { name: "Keyboard Shortcuts" });
    await dialog.waitFor();
    await page.keyboard.press("Escape");
    await page.clock.runFor(400);
    expect(await dialog.count()).toBe(1);
    // Focus did not move into the dialog; the list's keys still work.
    expect(await focusedName(page)).toBe("(body)");
    await page.keyboard.press("c");
    await page.getByRole("list", { name: "Subtasks for Morning Routine" }).waitFor({ state: "detached" });
    await page.keyboard.press("?");
    await dialog.waitFor({ state: "detached" });
    await page.context().close();
  });
});

test("the focused task's row is pressed and its card highlighted only while focus is in it", async () => {
  const page = await harness.open({
    storage: {
      "tidra-todos": listJson([
        { id: "1", text: "One" },
        { id: "2", text: "Two" },
      ]),
    },
  });
  const one = page.getByRole("button", { name: "Task: One. Active. 0 subtasks." });
  await page.getByRole("checkbox").first().focus();
  expect(await one.getAttribute("aria-pressed")).toBe("true");
  await page.keyboard.press("Tab"); // to the expand button, still inside the row
  expect(await one.getAttribute("aria-pressed")).toBe("true");
  await page.locator("#main-todo-input").focus();
  expect(await one.getAttribute("aria-pressed")).toBe("false");
  await page.context().close();
});
