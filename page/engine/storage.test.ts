import { describe, expect, it } from "vitest";
import { encodeTaskList, seedTaskList } from "./model";
import { showList } from "./listNotation";
import { createTaskStore } from "./store";
import type { EngineAction } from "./types";
import {
  HIDE_HINT_KEY,
  LAST_CLEARED_KEY,
  MODE_KEY,
  REPAIRED_PREFIX,
  THEME_KEY,
  TODOS_KEY,
  UNREADABLE_PREFIX,
} from "./storage";
import { testDeps } from "./testDoubles";
import { useNewYorkTime } from "./newYorkTime";

useNewYorkTime();

const SEED_TEXT = encodeTaskList(seedTaskList());

/** Creates the store and runs the start-up steps that follow the first drawing. */
function start(stored: Record<string, string> = {}, time?: number) {
  const deps = testDeps(stored, time);
  const store = createTaskStore(deps);
  store.persistStartupState();
  store.checkDailyClear();
  return { deps, store, values: deps.storage.values };
}

function quotaError(): Error {
  return Object.assign(new Error("The quota has been exceeded."), { name: "QuotaExceededError" });
}

describe("start-up", () => {
  it("on a first start shows the seed list and stores every key but the hint", () => {
    const { store, values, deps } = start();
    expect(encodeTaskList(store.getSnapshot().tasks)).toBe(SEED_TEXT);
    expect(Object.fromEntries(values)).toEqual({
      [TODOS_KEY]: SEED_TEXT,
      [THEME_KEY]: "glass",
      [MODE_KEY]: "dark",
      [LAST_CLEARED_KEY]: "Mon Jun 15 2026",
    });
    expect(store.getSnapshot().canUndo).toBe(false);
    expect(deps.console.errors).toEqual([]);
  });

  it("writes the stored keys in start-up order", () => {
    const { deps } = start();
    expect(deps.storage.writes.map(([key]) => key)).toEqual([THEME_KEY, MODE_KEY, TODOS_KEY, LAST_CLEARED_KEY]);
  });

  it("treats an empty stored list as missing, without a message", () => {
    const { store, deps } = start({ [TODOS_KEY]: "" });
    expect(encodeTaskList(store.getSnapshot().tasks)).toBe(SEED_TEXT);
    expect([deps.console.errors, deps.console.warnings]).toEqual([[], []]);
  });

  it("writes a good stored list back unchanged, panels open as they were", () => {
    const text = '[{"id":"9","text":"kept","completed":false,"expanded":true,"subtasks":[]}]';
    const { store, values } = start({ [TODOS_KEY]: text });
    expect(store.getSnapshot().tasks[0]!.expanded).toBe(true);
    expect(values.get(TODOS_KEY)).toBe(text);
  });

  it("writes at start only the values storage does not already hold", () => {
    const text = '[{"id":"9","text":"kept","completed":false,"expanded":false,"subtasks":[]}]';
    const held = { [TODOS_KEY]: text, [THEME_KEY]: "midnight", [MODE_KEY]: "light" };
    expect(start(held).deps.storage.writes).toEqual([[LAST_CLEARED_KEY, "Mon Jun 15 2026"]]);
    const spaced = '[ {"id":"9","text":"kept","completed":false,"expanded":false,"subtasks":[]} ]';
    const { deps } = start({ ...held, [TODOS_KEY]: spaced, [MODE_KEY]: "dim" });
    expect(deps.storage.writes.map(([key]) => key)).toEqual([MODE_KEY, TODOS_KEY, LAST_CLEARED_KEY]);
    expect(deps.storage.values.get(TODOS_KEY)).toBe(text);
    expect(deps.storage.values.get(MODE_KEY)).toBe("dark");
  });

  it.each([
    ["text that is not JSON", "[{oops"],
    ["JSON that is not a list", '{"id":"1","text":"a"}'],
  ])("on %s reports it, keeps it aside and uses the seed list", (_name, bad) => {
    const time = Date.UTC(2026, 5, 15, 16, 0, 0);
    const { store, values, deps } = start({ [TODOS_KEY]: bad }, time);
    expect(deps.console.errors).toHaveLength(1);
    expect(deps.console.errors[0]![0]).toBe("Failed to parse saved todos:");
    expect(deps.console.errors[0]![1]).toBeInstanceOf(Error);
    expect(encodeTaskList(store.getSnapshot().tasks)).toBe(SEED_TEXT);
    expect(values.get(TODOS_KEY)).toBe(SEED_TEXT);
    expect(values.get(`${UNREADABLE_PREFIX}${time}`)).toBe(bad);
  });

  it("never overwrites an earlier copy of unreadable text", () => {
    const time = Date.UTC(2026, 5, 15, 16, 0, 0);
    const key = `${UNREADABLE_PREFIX}${time}`;
    const { values } = start({ [TODOS_KEY]: "second", [key]: "first", [`${key}-2`]: "also earlier" }, time);
    expect([values.get(key), values.get(`${key}-2`), values.get(`${key}-3`)]).toEqual([
      "first",
      "also earlier",
      "second",
    ]);
  });

  it("repairs a list of incomplete records and keeps the original text aside", () => {
    const time = Date.UTC(2026, 5, 15, 16, 0, 0);
    const stored = '[{"id":"a","text":"A","completed":"no"},null,{"id":"a","text":"B"}]';
    const { store, values, deps } = start({ [TODOS_KEY]: stored }, time);
    expect(store.getSnapshot().tasks.map((t) => [t.text, t.completed, t.expanded, t.subtasks.length])).toEqual([
      ["A", false, false, 0],
      ["B", false, false, 0],
    ]);
    const [first, second] = store.getSnapshot().tasks;
    expect(first!.id).not.toBe(second!.id);
    expect(values.get(`${REPAIRED_PREFIX}${time}`)).toBe(stored);
    expect(values.get(TODOS_KEY)).toBe(encodeTaskList(store.getSnapshot().tasks));
    expect(deps.console.warnings).toHaveLength(1);
  });

  it("leaves unreadable text in place for the run when it cannot be kept aside", () => {
    const deps = testDeps({ [TODOS_KEY]: "not json" });
    deps.storage.failWrite = (key) => (key.startsWith(UNREADABLE_PREFIX) ? quotaError() : null);
    const store = createTaskStore(deps);
    store.persistStartupState();
    store.dispatch({ type: "toggleTask", taskId: "1" });
    expect(deps.storage.values.get(TODOS_KEY)).toBe("not json");
    expect(store.getSnapshot().canUndo).toBe(true);
  });

  it("gives up keeping text aside when no free key is found, and leaves the stored text alone", () => {
    const deps = testDeps();
    deps.storage.getItem = () => "taken"; // every key seems to hold something, the list too
    const store = createTaskStore(deps);
    store.persistStartupState();
    store.dispatch({ type: "toggleTask", taskId: "1" });
    expect(deps.storage.writesOf(TODOS_KEY)).toEqual([]);
    expect(encodeTaskList(store.getSnapshot().tasks)).not.toBe(SEED_TEXT);
  });

  it("starts from the seed list when storage cannot be read at all", () => {
    const deps = testDeps();
    deps.storage.failRead = () => new Error("SecurityError");
    const store = createTaskStore(deps);
    store.persistStartupState();
    store.checkDailyClear();
    expect(encodeTaskList(store.getSnapshot().tasks)).toBe(SEED_TEXT);
    expect(deps.console.warnings.length).toBeGreaterThan(0);
  });
});

describe("view preferences", () => {
  // Each row: stored values, then theme id, dark mode, hint visible, and the
  // theme and mode written back after the first drawing.
  const rows: Array<[string, Record<string, string>, string, boolean, boolean, string, string]> = [
    ["defaults", {}, "glass", true, true, "glass", "dark"],
    ["empty theme counts as missing", { [THEME_KEY]: "" }, "glass", true, true, "glass", "dark"],
    ["a known theme", { [THEME_KEY]: "sunset" }, "sunset", true, true, "sunset", "dark"],
    ["an unknown theme is kept as it is", { [THEME_KEY]: "Neon" }, "Neon", true, true, "Neon", "dark"],
    ["light mode", { [MODE_KEY]: "light" }, "glass", false, true, "glass", "light"],
    ["mode in another letter case is dark", { [MODE_KEY]: "Light" }, "glass", true, true, "glass", "dark"],
    ["hint dismissed", { [HIDE_HINT_KEY]: "true" }, "glass", true, false, "glass", "dark"],
    ["any other hint value shows it", { [HIDE_HINT_KEY]: "TRUE" }, "glass", true, true, "glass", "dark"],
  ];

  it.each(rows)("%s", (_name, stored, themeId, darkMode, hintVisible, themeWritten, modeWritten) => {
    const { store, values } = start(stored);
    expect(store.getSnapshot().preferences).toEqual({ themeId, darkMode, hintVisible });
    expect([values.get(THEME_KEY), values.get(MODE_KEY)]).toEqual([themeWritten, modeWritten]);
  });

  it("stores a chosen theme, mode and a dismissed hint for the next start", () => {
    const first = start();
    first.store.dispatch({ type: "setThemeId", themeId: "lavender" });
    first.store.dispatch({ type: "setDarkMode", darkMode: false });
    first.store.dispatch({ type: "dismissHint" });
    const again = start(Object.fromEntries(first.values));
    expect(again.store.getSnapshot().preferences).toEqual({ themeId: "lavender", darkMode: false, hintVisible: false });
  });
});

describe("a failing storage write", () => {
  it("keeps the list in memory, warns once, and writes again on the next change", () => {
    const { store, deps } = start();
    let full = true;
    deps.storage.failWrite = (key) => (full && key === TODOS_KEY ? quotaError() : null);
    store.dispatch({ type: "toggleExpanded", taskId: "1" });
    store.dispatch({ type: "toggleExpanded", taskId: "2" });
    expect(deps.console.warnings).toHaveLength(1);
    expect(showList(store.getSnapshot().tasks)).toBe("1+(1-1✓,1-2,1-3) 2+(2-1,2-2) 3");
    expect(deps.storage.values.get(TODOS_KEY)).toBe(SEED_TEXT);

    full = false;
    store.dispatch({ type: "toggleExpanded", taskId: "3" });
    expect(deps.storage.values.get(TODOS_KEY)).toBe(encodeTaskList(store.getSnapshot().tasks));

    full = true;
    store.dispatch({ type: "undo" });
    expect(deps.console.warnings).toHaveLength(2); // a new failure after a success warns again
  });

  it.each<[string, EngineAction]>([
    ["theme", { type: "setThemeId", themeId: "emerald" }],
    ["mode", { type: "setDarkMode", darkMode: false }],
    ["hint", { type: "dismissHint" }],
  ])("of the %s still changes it for this run", (_name, action) => {
    const { store, deps } = start();
    deps.storage.failWrite = () => quotaError();
    const before = store.getSnapshot().preferences;
    store.dispatch(action);
    expect(store.getSnapshot().preferences).not.toEqual(before);
    expect(deps.console.warnings).toHaveLength(1);
  });
});
