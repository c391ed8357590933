// Start-up with what storage holds, and the daily clear at start, at local
// midnight, and on waking after midnight.
import { expect, test } from "vitest";
import { listJson, storageItem, storedList, taskRowLabels, useBrowser } from "./harness";

const harness = useBrowser();

const SEED = [
  {
    id: "1",
    text: "Morning Routine",
    completed: false,
    expanded: false,
    subtasks: [
      { id: "1-1", text: "Drink water", completed: true },
      { id: "1-2", text: "Meditation (10 min)", completed: false },
      { id: "1-3", text: "Read 10 pages", completed: false },
    ],
  },
  {
    id: "2",
    text: "Deep Work Session",
    completed: false,
    expanded: false,
    subtasks: [
      { id: "2-1", text: "Review PRs", completed: false },
      { id: "2-2", text: "Draft architecture doc", completed: false },
    ],
  },
  { id: "3", text: "Evening Walk", completed: false, expanded: false, subtasks: [] },
];

test("a first start writes the seed list, Glass, dark mode and today's date, and shows the hint unless dismissed", async () => {
  const page = await harness.open();
  expect(await storedList(page)).toEqual(SEED);
  expect(await storageItem(page, "app-theme")).toBe("glass");
  expect(await storageItem(page, "theme-mode")).toBe("dark");
  expect(await storageItem(page, "lastClearedDate")).toBe("Sun Dec 14 2025");
  expect(await storageItem(page, "hideShortcutsHint")).toBeNull();
  expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
  await page.context().close();
});

test("unreadable stored text is reported on the console and replaced by the seed list", async () => {
  const messages: string[] = [];
  const page = await harness.open({ storage: { "tidra-todos": "{not json" }, consoleMessages: messages });
  expect(messages.some((m) => m.startsWith("Failed to parse saved todos:"))).toBe(true);
  expect(await taskRowLabels(page)).toHaveLength(3);
  expect(await storedList(page)).toEqual(SEED);
  await page.context().close();
});

test("a stored mode that only differs in case from light means dark and is written back as dark", async () => {
  const page = await harness.open({ storage: { "theme-mode": "LIGHT" } });
  expect(await page.evaluate(() => document.body.classList.contains("dark"))).toBe(true);
  expect(await storageItem(page, "theme-mode")).toBe("dark");
  await page.context().close();
});

const WITH_DONE = listJson([
  { id: "1", text: "Open", expanded: true, subtasks: [{ id: "1-1", text: "done sub", completed: true }] },
  { id: "2", text: "Done", completed: true },
]);

test("a start on a later day sweeps completed tasks; undo brings them back", async () => {
  const page = await harness.open({ storage: { "tidra-todos": WITH_DONE, lastClearedDate: "Sat Dec 13 2025" } });
  await expect.poll(() => taskRowLabels(page)).toEqual(["Task: Open. Active. 1 subtasks."]);
  expect(await page.getByRole("listitem", { name: "Subtask: done sub. Completed." }).count()).toBe(1);
  expect(await storageItem(page, "lastClearedDate")).toBe("Sun Dec 14 2025");
  await page.getByRole("button", { name: "Undo" }).click();
  await expect
    .poll(() => taskRowLabels(page))
    .toEqual(["Task: Open. Active. 1 subtasks.", "Task: Done. Completed. 0 subtasks."]);
  await page.context().close();
});

test("a start on the day of the last clear keeps completed tasks", async () => {
  const page = await harness.open({ storage: { "tidra-todos": WITH_DONE, lastClearedDate: "Sun Dec 14 2025" } });
  expect(await taskRowLabels(page)).toHaveLength(2);
  expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
  await page.context().close();
});

test("at local midnight completed tasks go and the clear date moves on", async () => {
  const page = await harness.open({
    storage: { "tidra-todos": WITH_DONE, lastClearedDate: "Sun Dec 14 2025" },
    time: new Date("2025-12-14T23:59:30+01:00"),
  });
  await page.clock.pauseAt(new Date("2025-12-14T23:59:59+01:00"));
  expect(await taskRowLabels(page)).toHaveLength(2);
  await page.clock.resume();
  await expect.poll(() => storageItem(page, "lastClearedDate"), { timeout: 30_000 }).toBe("Mon Dec 15 2025");
  await expect
    .poll(() => storedList(page))
    .toEqual([
      {
        id: "1",
        text: "Open",
        completed: false,
        expanded: true,
        subtasks: [{ id: "1-1", text: "done sub", completed: true }],
      },
    ]);
  // The view was drawn again from the cleared list. (The card's exit motion
  // is not awaited: it runs on the real timeline, which the jumped test
  // clock has left behind.)
  expect(await page.getByRole("button", { name: "Undo" }).isEnabled()).toBe(true);
  // The clear drew the view again, and with it the date line.
  expect(await page.locator("header p").first().textContent()).toBe("Monday, December 15");
  await page.context().close();
});

test("with nothing to clear at midnight the date line keeps the old day until the next drawing", async () => {
  const page = await harness.open({
    storage: {
      "tidra-todos": listJson([{ id: "1", text: "Open", expanded: true }]),
      lastClearedDate: "Sun Dec 14 2025",
    },
    time: new Date("2025-12-14T23:59:30+01:00"),
  });
  await page.clock.pauseAt(new Date("2025-12-14T23:59:59+01:00"));
  await page.clock.resume();
  await expect.poll(() => storageItem(page, "lastClearedDate"), { timeout: 30_000 }).toBe("Mon Dec 15 2025");
  expect(await page.locator("header p").first().textContent()).toBe("Sunday, December 14");
  await page.getByRole("button", { name: "Collapse all" }).click();
  await expect.poll(() => page.locator("header p").first().textContent()).toBe("Monday, December 15");
  await page.context().close();
});

// A machine that sleeps stops the page's timers while the wall clock runs on:
// the page clock's system time jumps, its timers keep their delays.
const WAKES: Array<[string, string]> = [
  ["the window gains focus", `window.dispatchEvent(new Event("focus"))`],
  [
    "the page is shown again",
    `Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
     document.dispatchEvent(new Event("visibilitychange"))`,
  ],
];
const OPEN_ONLY = ["Task: Open. Active. 1 subtasks."];
const OPEN_AND_DONE = ["Task: Open. Active. 1 subtasks.", "Task: Done. Completed. 0 subtasks."];

test.each(WAKES)("after a sleep past midnight the clear happens once, when %s", async (_name, wake) => {
  // Paused from the first script on, so that neither timer can fire after the
  // jump however slowly the test runs.
  const page = await harness.open({
    storage: { "tidra-todos": WITH_DONE, lastClearedDate: "Sun Dec 14 2025" },
    time: new Date("2025-12-14T22:00:00+01:00"),
    clock: "paused",
  });
  try {
    await page.clock.setSystemTime(new Date("2025-12-15T08:00:00+01:00"));
    expect(await taskRowLabels(page)).toEqual(OPEN_AND_DONE);
    expect(await storageItem(page, "lastClearedDate")).toBe("Sun Dec 14 2025");

    await page.evaluate(wake);
    expect(await storageItem(page, "lastClearedDate")).toBe("Mon Dec 15 2025");
    expect(await storedList(page)).toEqual([
      {
        id: "1",
        text: "Open",
        completed: false,
        expanded: true,
        subtasks: [{ id: "1-1", text: "done sub", completed: true }],
      },
    ]);
    // The card's exit runs on animation frames, which move only while the clock runs.
    await page.clock.resume();
    await expect.poll(() => taskRowLabels(page), { timeout: 30_000 }).toEqual(OPEN_ONLY);

    // One history entry: a single undo brings the tasks back for good.
    await page.getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => taskRowLabels(page), { timeout: 30_000 }).toEqual(OPEN_AND_DONE);
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
    for (const [, again] of WAKES) await page.evaluate(again);
    expect(await taskRowLabels(page)).toEqual(OPEN_AND_DONE);
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
  } finally {
    await page.context().close();
  }
});

test("a clock set back past midnight clears nothing when the window gains focus", async () => {
  const page = await harness.open({
    storage: { "tidra-todos": WITH_DONE, lastClearedDate: "Mon Dec 15 2025" },
    time: new Date("2025-12-15T00:10:00+01:00"),
  });
  try {
    await page.clock.setSystemTime(new Date("2025-12-14T23:00:00+01:00"));
    for (const [, wake] of WAKES) await page.evaluate(wake);
    await page.clock.setSystemTime(new Date("2025-12-15T00:20:00+01:00"));
    for (const [, wake] of WAKES) await page.evaluate(wake);
    expect(await taskRowLabels(page)).toEqual(OPEN_AND_DONE);
    expect(await storageItem(page, "lastClearedDate")).toBe("Mon Dec 15 2025");
    expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
  } finally {
    await page.context().close();
  }
});

test("a page refused access to local storage still runs, with its list in memory", async () => {
  const messages: string[] = [];
  const page = await harness.open({
    initScript: `Object.defineProperty(window, "localStorage", { get() { throw new DOMException("denied", "SecurityError"); } });`,
    consoleMessages: messages,
  });
  expect(await taskRowLabels(page)).toHaveLength(3);
  expect(messages.some((m) => m.startsWith("Local storage is unavailable"))).toBe(true);
  await page.locator("#main-todo-input").fill("Still works");
  await page.keyboard.press("Enter");
  await expect.poll(() => taskRowLabels(page)).toContain("Task: Still works. Active. 0 subtasks.");
  await page.context().close();
});
