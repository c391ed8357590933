import { describe, expect, it } from "vitest";
import { moveFocus, visibleItemIds } from "./focus";
import { editFieldKey, newTaskInputKey, subtaskInputKey, subtaskRowKey, taskRowKey, windowKey } from "./keys";
import { parseList, showList } from "./listNotation";
import { encodeTaskList } from "./model";
import { createTaskStore } from "./store";
import { TODOS_KEY } from "./storage";
import { testDeps } from "./testDoubles";
import type { EngineAction, KeyModifiers } from "./types";

const none: KeyModifiers = { altKey: false, ctrlKey: false, metaKey: false, shiftKey: false };
const mods = (m: string): KeyModifiers => ({
  altKey: m.includes("alt"),
  ctrlKey: m.includes("ctrl"),
  metaKey: m.includes("meta"),
  shiftKey: m.includes("shift"),
});

// Each row: key, modifiers, the action (null: not handled), default prevented.
type Row = [key: string, modifiers: string, action: EngineAction | null, prevented: boolean];

describe("window keys outside text fields", () => {
  const rows: Row[] = [
    ["/", "", { type: "focusNewTaskInput" }, true],
    ["/", "shift ctrl", { type: "focusNewTaskInput" }, true],
    ["?", "shift", { type: "toggleShortcutsDialog" }, true],
    ["c", "", { type: "collapseAll" }, true],
    ["C", "shift", { type: "collapseAll" }, true],
    ["c", "meta", { type: "collapseAll" }, true],
    ["c", "ctrl", { type: "collapseAll" }, true],
    ["z", "ctrl", { type: "undo" }, true],
    ["z", "meta alt", { type: "undo" }, true],
    ["Z", "ctrl shift", { type: "redo" }, true],
    ["z", "meta shift", { type: "redo" }, true],
    ["z", "", null, false],
    ["z", "alt", null, false],
    ["Escape", "", null, false],
    ["e", "", null, false],
    ["Enter", "", null, false],
  ];
  it.each(rows)("%j with [%s]", (key, m, action, prevented) => {
    const outcome = windowKey(key, mods(m), { fromTextField: false });
    expect(outcome).toEqual({ action, preventDefault: prevented, stopPropagation: false, blurField: false });
  });
});

describe("window keys from a text field", () => {
  it.each(["/", "?", "c", "C", "z", "Enter", "a"])("leaves %j to the field, Ctrl or Cmd held or not", (key) => {
    for (const m of ["", "ctrl", "meta", "meta shift"]) {
      expect(windowKey(key, mods(m), { fromTextField: true }).action).toBeNull();
      expect(windowKey(key, mods(m), { fromTextField: true }).preventDefault).toBe(false);
    }
  });

  it("takes focus from the field on Escape and closes any open edit", () => {
    expect(windowKey("Escape", none, { fromTextField: true })).toEqual({
      action: { type: "escapeFromTextField" },
      preventDefault: false,
      stopPropagation: false,
      blurField: true,
    });
  });
});

describe("task row keys", () => {
  const ctx = { taskId: "T", isBeingEdited: false };
  const rows: Row[] = [
    ["Enter", "", { type: "toggleTask", taskId: "T" }, true],
    [" ", "ctrl", { type: "toggleTask", taskId: "T" }, true],
    ["ArrowRight", "", { type: "expandTask", taskId: "T" }, true],
    ["ArrowLeft", "", { type: "collapseTask", taskId: "T" }, true],
    ["ArrowUp", "alt", { type: "moveTask", taskId: "T", direction: "up" }, true],
    ["ArrowDown", "ctrl", { type: "moveTask", taskId: "T", direction: "down" }, true],
    ["ArrowUp", "", { type: "moveFocus", itemId: "T", direction: "up" }, true],
    ["ArrowDown", "shift meta", { type: "moveFocus", itemId: "T", direction: "down" }, true],
    ["e", "", { type: "beginEdit", itemId: "T" }, true],
    ["Backspace", "", { type: "deleteTask", taskId: "T" }, true],
    ["Delete", "", { type: "deleteTask", taskId: "T" }, true],
    ["s", "", { type: "openSubtaskInput", taskId: "T" }, true],
    ["a", "", { type: "openSubtaskInput", taskId: "T" }, true],
    ["E", "shift", null, false],
    ["S", "shift", null, false],
    ["A", "", null, false],
    ["c", "", null, false],
    ["z", "ctrl", null, false],
    ["Escape", "", null, false],
  ];
  it.each(rows)("%j with [%s]", (key, m, action, prevented) => {
    expect(taskRowKey(key, mods(m), ctx)).toEqual({
      action,
      preventDefault: prevented,
      stopPropagation: false,
      blurField: false,
    });
  });

  it("ignores every key while its task is being edited", () => {
    for (const [key] of rows) {
      expect(taskRowKey(key, none, { taskId: "T", isBeingEdited: true }).action).toBeNull();
      expect(taskRowKey(key, none, { taskId: "T", isBeingEdited: true }).preventDefault).toBe(false);
    }
  });
});

describe("subtask row keys", () => {
  const ctx = { taskId: "T", subtaskId: "S", isBeingEdited: false };
  const rows: Row[] = [
    ["Enter", "", { type: "toggleSubtask", taskId: "T", subtaskId: "S" }, true],
    [" ", "", { type: "toggleSubtask", taskId: "T", subtaskId: "S" }, true],
    ["ArrowUp", "ctrl", { type: "moveSubtask", taskId: "T", subtaskId: "S", direction: "up" }, true],
    ["ArrowDown", "alt", { type: "moveSubtask", taskId: "T", subtaskId: "S", direction: "down" }, true],
    ["ArrowUp", "", { type: "moveFocus", itemId: "S", direction: "up" }, true],
    ["ArrowDown", "", { type: "moveFocus", itemId: "S", direction: "down" }, true],
    ["e", "", { type: "beginEdit", itemId: "S" }, true],
    ["Backspace", "", { type: "deleteSubtask", taskId: "T", subtaskId: "S" }, true],
    ["Delete", "", { type: "deleteSubtask", taskId: "T", subtaskId: "S" }, true],
    ["ArrowLeft", "", null, false],
    ["ArrowRight", "", null, false],
    ["s", "", null, false],
    ["a", "", null, false],
    ["E", "shift", null, false],
    ["c", "", null, false],
  ];
  it.each(rows)("%j with [%s]", (key, m, action, prevented) => {
    expect(subtaskRowKey(key, mods(m), ctx)).toEqual({
      action,
      preventDefault: prevented,
      stopPropagation: prevented,
      blurField: false,
    });
  });

  it("ignores every key while its subtask is being edited", () => {
    for (const [key] of rows) {
      expect(subtaskRowKey(key, none, { ...ctx, isBeingEdited: true }).action).toBeNull();
    }
  });
});

describe("text field keys", () => {
  it.each([
    ["new-task input, Escape", newTaskInputKey("Escape", none), { type: "focusLastVisibleRow" }, true, true],
    ["new-task input, Enter (left to the form)", newTaskInputKey("Enter", none), null, false, false],
    [
      "subtask input, Escape",
      subtaskInputKey("Escape", none, { taskId: "T" }),
      { type: "focusTaskRow", taskId: "T" },
      true,
      true,
    ],
    ["subtask input, Enter (left to the form)", subtaskInputKey("Enter", none, { taskId: "T" }), null, false, false],
    [
      "edit field, Enter",
      editFieldKey("Enter", none, { itemId: "S", isSubtask: true, taskId: "T" }),
      { type: "commitEdit", itemId: "S", isSubtask: true, taskId: "T" },
      false,
      false,
    ],
    [
      "edit field, Escape",
      editFieldKey("Escape", none, { itemId: "S", isSubtask: true, taskId: "T" }),
      { type: "cancelEdit", itemId: "S" },
      false,
      false,
    ],
    ["edit field, a letter", editFieldKey("e", none, { itemId: "S", isSubtask: true }), null, false, false],
  ])("%s", (_name, outcome, action, prevented, blur) => {
    expect(outcome.action).toEqual(action);
    expect([outcome.preventDefault, outcome.blurField, outcome.stopPropagation]).toEqual([prevented, blur, false]);
  });
});

describe("focus over visible rows", () => {
  const list = parseList("A+(a1,a2) B(b1) C+ D+(d1)");

  it("lists tasks and the subtasks of expanded tasks only", () => {
    expect(visibleItemIds(list)).toEqual(["A", "a1", "a2", "B", "C", "D", "d1"]);
  });

  it.each([
    ["A", "down", "a1"],
    ["a2", "down", "B"],
    ["B", "down", "C"],
    ["B", "up", "a2"],
    ["D", "up", "C"],
    ["A", "up", null],
    ["d1", "down", null],
    ["b1", "down", null],
    ["missing", "up", null],
  ] as const)("from %s %s goes to %s", (from, direction, to) => {
    expect(moveFocus(list, from, direction)).toBe(to);
  });
});

describe("actions that depend on the present state", () => {
  function started(list: string) {
    const deps = testDeps({ [TODOS_KEY]: encodeTaskList(parseList(list)) });
    const store = createTaskStore(deps);
    return {
      store,
      shown: () => showList(store.getSnapshot().tasks),
      writes: () => deps.storage.writesOf(TODOS_KEY).length,
    };
  }

  it("ArrowRight opens only a closed panel and ArrowLeft closes only an open one", () => {
    const { store, shown, writes } = started("A B+");
    store.dispatch({ type: "expandTask", taskId: "B" });
    store.dispatch({ type: "collapseTask", taskId: "A" });
    expect([shown(), writes()]).toEqual(["A B+", 0]);
    store.dispatch({ type: "expandTask", taskId: "A" });
    store.dispatch({ type: "collapseTask", taskId: "B" });
    expect([shown(), writes()]).toEqual(["A+ B", 2]);
  });

  it('"s" on a collapsed task opens it (one entry) and focuses its input after 100 ms; on an open one only focuses', () => {
    const { store, shown, writes } = started("A B+");
    const expected = (taskId: string) => ({ target: { kind: "subtask-input", taskId }, delayMs: 100 });
    expect(store.dispatch({ type: "openSubtaskInput", taskId: "A" })).toEqual(expected("A"));
    expect(store.dispatch({ type: "openSubtaskInput", taskId: "B" })).toEqual(expected("B"));
    expect([shown(), writes()]).toEqual(["A+ B+", 1]);
  });

  it.each([
    ["a list", "A+(a1) B", { target: { kind: "row", itemId: "B" }, delayMs: null }],
    ["a last task with an open panel", "A B+(b1,b2)", { target: { kind: "row", itemId: "b2" }, delayMs: null }],
    ["an empty list", "", null],
  ])("Escape in the new-task input focuses the last visible row of %s", (_name, list, focus) => {
    expect(started(list).store.dispatch({ type: "focusLastVisibleRow" })).toEqual(focus);
  });

  it.each([
    [
      "moveFocus",
      { type: "moveFocus", itemId: "A", direction: "down" },
      { target: { kind: "row", itemId: "a1" }, delayMs: null },
    ],
    ["moveFocus at the end", { type: "moveFocus", itemId: "B", direction: "down" }, null],
    [
      "moveTask that moves",
      { type: "moveTask", taskId: "B", direction: "up" },
      { target: { kind: "row", itemId: "B" }, delayMs: 0 },
    ],
    ["moveTask at the top", { type: "moveTask", taskId: "A", direction: "up" }, null],
    [
      "moveSubtask that moves",
      { type: "moveSubtask", taskId: "A", subtaskId: "a1", direction: "down" },
      { target: { kind: "row", itemId: "a1" }, delayMs: 0 },
    ],
    ["moveSubtask at the end", { type: "moveSubtask", taskId: "A", subtaskId: "a2", direction: "down" }, null],
    [
      "deleteSubtask",
      { type: "deleteSubtask", taskId: "A", subtaskId: "a1" },
      { target: { kind: "row", itemId: "A" }, delayMs: 0 },
    ],
    [
      "Escape in a subtask input",
      { type: "focusTaskRow", taskId: "A" },
      { target: { kind: "row", itemId: "A" }, delayMs: null },
    ],
    ['"/"', { type: "focusNewTaskInput" }, { target: { kind: "new-task-input" }, delayMs: null }],
    ["toggleTask", { type: "toggleTask", taskId: "A" }, null],
    ["toggleSubtask", { type: "toggleSubtask", taskId: "A", subtaskId: "a1" }, null],
    ["deleteTask", { type: "deleteTask", taskId: "A" }, null],
    ["collapseAll", { type: "collapseAll" }, null],
    ["undo", { type: "undo" }, null],
  ] as Array<[string, EngineAction, unknown]>)("%s asks for this focus move", (_name, action, focus) => {
    expect(started("A+(a1,a2) B").store.dispatch(action)).toEqual(focus);
  });

  it('"e" begins editing with the item\'s present text', () => {
    const { store } = started("A+(a1)");
    store.dispatch({ type: "beginEdit", itemId: "a1" });
    expect(store.getSnapshot().editing).toMatchObject({ editingId: "a1", editText: "text a1" });
  });

  it('"?" opens and closes the shortcuts dialog', () => {
    const { store } = started("A");
    store.dispatch({ type: "toggleShortcutsDialog" });
    expect(store.getSnapshot().shortcutsDialogOpen).toBe(true);
    store.dispatch({ type: "toggleShortcutsDialog" });
    expect(store.getSnapshot().shortcutsDialogOpen).toBe(false);
  });

  it("holding Backspace deletes one task; the repeats, aimed at a gone row, do nothing", () => {
    const { store, shown, writes } = started("A B");
    for (let i = 0; i < 3; i++) store.dispatch({ type: "deleteTask", taskId: "A" });
    expect([shown(), writes()]).toEqual(["B", 1]);
  });
});
