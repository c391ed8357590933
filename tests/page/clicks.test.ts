// Pointer use: clicks and double-clicks on rows and their controls, the edit
// field's commit on blur and its clicks, toolbar and add button.
import { describe, expect, test } from "vitest";
import { ROW, SEED_WITH_FIRST_EXPANDED, expectFocus, listJson, storedList, taskRowLabels, useBrowser } from "./harness";

const harness = useBrowser();
const openSeed = () => harness.open({ storage: { "tidra-todos": SEED_WITH_FIRST_EXPANDED } });
const panelOf = (text: string) => `[role="list"][aria-label=${JSON.stringify(`Subtasks for ${text}`)}]`;

describe("task row clicks", () => {
  test("a click on the row, its text or its grip toggles the panel; check and expand buttons do their own job", async () => {
    const page = await openSeed();
    const row = page.getByRole("button", { name: ROW.deepWork });
    const panel = page.locator(panelOf("Deep Work Session"));
    await row.getByText("Deep Work Session").click();
    await panel.waitFor();
    await row.locator("svg.lucide-grip-vertical").click();
    await panel.waitFor({ state: "detached" });
    // The check button toggles completion only.
    await row.getByRole("checkbox").click();
    await expect
      .poll(() => taskRowLabels(page))
      .toEqual([ROW.morning, ROW.walk, "Task: Deep Work Session. Completed. 2 subtasks."]);
    expect(await panel.count()).toBe(0);
    // The expand button toggles the panel only.
    await page
      .getByRole("button", { name: "Task: Deep Work Session. Completed. 2 subtasks." })
      .getByRole("button", { name: "Expand subtasks" })
      .click();
    await panel.waitFor();
    expect(await taskRowLabels(page)).toContain("Task: Deep Work Session. Completed. 2 subtasks.");
    await page.context().close();
  });

  test("a double-click toggles the panel twice, then opens the edit field with the task's text", async () => {
    const page = await openSeed();
    await page.getByRole("button", { name: ROW.walk }).getByText("Evening Walk").dblclick();
    const field = page.locator("ul[aria-label='Todo list'] input:focus");
    expect(await field.inputValue()).toBe("Evening Walk");
    const storedExpanded = async () =>
      ((await storedList(page)) as { id: string; expanded: boolean }[]).find((t) => t.id === "3")?.expanded;
    await expect.poll(storedExpanded).toBe(false);
    // Two history entries: two undos are possible, a third is not.
    await page.getByRole("button", { name: "Undo" }).click();
    await page.getByRole("button", { name: "Undo" }).click();
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await page.context().close();
  });

  test("clicks and double-clicks inside the edit field stay in it; a click on the row of the edited task changes nothing", async () => {
    const page = await openSeed();
    const row = page.getByRole("button", { name: ROW.walk });
    await row.focus();
    await page.keyboard.press("e");
    const field = row.locator("input");
    await field.click();
    await field.dblclick();
    expect(await field.isVisible()).toBe(true);
    expect(await page.locator(panelOf("Evening Walk")).count()).toBe(0);
    await field.fill("Evening Stroll");
    // Pressing on the row's own padding ends the edit (saving it) and does not open the panel.
    await page.getByRole("button", { name: /^Task: Evening/ }).click({ position: { x: 4, y: 4 } });
    await expectFocus(page, "Task: Evening Stroll. Active. 0 subtasks.");
    await page.clock.runFor(300);
    expect(await page.locator(panelOf("Evening Stroll")).count()).toBe(0);
    await page.context().close();
  });
});

describe("subtask rows", () => {
  test("a single click does nothing; a double-click opens the edit; the check button toggles", async () => {
    const page = await openSeed();
    const meditation = page.getByRole("listitem", { name: ROW.meditation });
    await meditation.getByText("Meditation (10 min)").click();
    await page.clock.runFor(200);
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await meditation.getByText("Meditation (10 min)").dblclick();
    const field = meditation.locator("input");
    expect(await field.inputValue()).toBe("Meditation (10 min)");
    await field.press("Escape");
    await meditation.getByRole("checkbox", { name: "Mark subtask as complete" }).click();
    await page.getByRole("listitem", { name: "Subtask: Meditation (10 min). Completed." }).waitFor();
    await page.context().close();
  });

  test("completing the last open subtask completes the task and sinks it; re-opening one brings it back", async () => {
    const page = await harness.open({
      storage: {
        "tidra-todos": listJson([
          {
            id: "1",
            text: "A",
            expanded: true,
            subtasks: [
              { id: "1-1", text: "a1", completed: true },
              { id: "1-2", text: "a2" },
            ],
          },
          { id: "2", text: "B" },
        ]),
      },
    });
    await page.getByRole("listitem", { name: "Subtask: a2. Active." }).getByRole("checkbox").click();
    await expect
      .poll(() => taskRowLabels(page))
      .toEqual(["Task: B. Active. 0 subtasks.", "Task: A. Completed. 2 subtasks."]);
    await page.getByRole("listitem", { name: "Subtask: a1. Completed." }).getByRole("checkbox").click();
    // Back in the open group, after B, which is now before it in the list.
    await expect
      .poll(() => taskRowLabels(page))
      .toEqual(["Task: B. Active. 0 subtasks.", "Task: A. Active. 2 subtasks."]);
    await page.context().close();
  });
});

describe("the edit field", () => {
  test("clicking into the new-task input saves the edit and takes focus back to the edited row", async () => {
    const page = await openSeed();
    const read = page.getByRole("listitem", { name: ROW.read });
    await read.getByText("Read 10 pages").dblclick();
    await read.locator("input").fill("  Read 5 pages ");
    await page.locator("#main-todo-input").click();
    await expectFocus(page, "Subtask: Read 5 pages. Active.");
    const storedTexts = async () =>
      ((await storedList(page)) as { subtasks: { text: string }[] }[])[0]?.subtasks.map((s) => s.text);
    await expect.poll(storedTexts).toEqual(["Drink water", "Meditation (10 min)", "Read 5 pages"]);
    await page.context().close();
  });

  test("an edit left with only spaces keeps the old text and does not move focus to the row", async () => {
    const page = await openSeed();
    await page.getByRole("button", { name: ROW.walk }).focus();
    await page.keyboard.press("e");
    await page.locator("ul[aria-label='Todo list'] input:focus").fill("   ");
    await page.keyboard.press("Enter");
    await page.clock.runFor(200);
    expect(await taskRowLabels(page)).toContain(ROW.walk);
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    await page.context().close();
  });
});

test("toolbar: collapse all, undo and redo by click", async () => {
  const page = await openSeed();
  const undo = page.getByRole("button", { name: "Undo" });
  const redo = page.getByRole("button", { name: "Redo" });
  await page.getByRole("button", { name: "Collapse all" }).click();
  await page.locator(panelOf("Morning Routine")).waitFor({ state: "detached" });
  expect(await undo.isEnabled()).toBe(true);
  expect(await redo.isDisabled()).toBe(true);
  await undo.click();
  await page.locator(panelOf("Morning Routine")).waitFor();
  expect(await redo.isEnabled()).toBe(true);
  await redo.click();
  await page.locator(panelOf("Morning Routine")).waitFor({ state: "detached" });
  // Collapse all with no panel open records nothing.
  await page.getByRole("button", { name: "Collapse all" }).click();
  expect(await redo.isDisabled()).toBe(true);
  await undo.click();
  expect(await undo.isDisabled()).toBe(true);
  await page.context().close();
});

test("the add button adds the draft and is disabled while the draft is empty", async () => {
  const page = await openSeed();
  const add = page.locator("form button[type=submit]");
  expect(await add.isDisabled()).toBe(true);
  await page.locator("#main-todo-input").fill("Call Sam");
  await add.click();
  await expect.poll(() => taskRowLabels(page)).toContain("Task: Call Sam. Active. 0 subtasks.");
  expect(await add.isDisabled()).toBe(true);
  await page.context().close();
});
