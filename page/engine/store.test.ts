import { describe, expect, it } from "vitest";
import { parseList, showList } from "./listNotation";
import { encodeTaskList } from "./model";
import { createTaskStore } from "./store";
import { TODOS_KEY } from "./storage";
import { testDeps } from "./testDoubles";
import type { EngineAction, FocusRequest } from "./types";

function started(list: string) {
  const deps = testDeps({ [TODOS_KEY]: encodeTaskList(parseList(list)) });
  return { deps, store: createTaskStore(deps) };
}

/** A focus request as "kind:id@delay" ("now" for at once), or null. */
function showFocus(request: FocusRequest | null): string | null {
  if (request === null) return null;
  const { target, delayMs } = request;
  const where =
    target.kind === "row"
      ? `row:${target.itemId}`
      : target.kind === "subtask-input"
        ? `subtask-input:${target.taskId}`
        : target.kind;
  return `${where}@${delayMs ?? "now"}`;
}

describe("actions on the list", () => {
  // Each row: list before, the actions in order, list after, and where the
  // last action sends focus.
  const table: Array<[string, string, EngineAction[], string, string | null]> = [
    ["toggling a task sinks it below the open ones", "A B", [{ type: "toggleTask", taskId: "A" }], "B A✓", null],
    [
      "completing the last open subtask completes its task",
      "A+(a1,a2✓) B",
      [{ type: "toggleSubtask", taskId: "A", subtaskId: "a1" }],
      "B A✓+(a1✓,a2✓)",
      null,
    ],
    ["toggling a panel", "A B", [{ type: "toggleExpanded", taskId: "A" }], "A+ B", null],
    ["a click on a row toggles its panel", "A+ B", [{ type: "clickTaskRow", taskId: "A" }], "A B", null],
    [
      "a click on the row being edited leaves it",
      "A B",
      [
        { type: "beginEdit", itemId: "A" },
        { type: "clickTaskRow", taskId: "A" },
      ],
      "A B",
      null,
    ],
    ["expanding an open task changes nothing", "A+ B", [{ type: "expandTask", taskId: "A" }], "A+ B", null],
    ["expanding a closed task", "A B", [{ type: "expandTask", taskId: "B" }], "A B+", null],
    ["collapsing an open task", "A+ B", [{ type: "collapseTask", taskId: "A" }], "A B", null],
    [
      "opening the subtask input opens the panel",
      "A B",
      [{ type: "openSubtaskInput", taskId: "A" }],
      "A+ B",
      "subtask-input:A@100",
    ],
    [
      "opening the subtask input of an open panel",
      "A+ B",
      [{ type: "openSubtaskInput", taskId: "A" }],
      "A+ B",
      "subtask-input:A@100",
    ],
    ["collapse all", "A+(a1) B+ C", [{ type: "collapseAll" }], "A(a1) B C", null],
    ["deleting a task", "A B(b1)", [{ type: "deleteTask", taskId: "B" }], "A", null],
    [
      "deleting a subtask sends focus to its task",
      "A+(a1,a2)",
      [{ type: "deleteSubtask", taskId: "A", subtaskId: "a1" }],
      "A+(a2)",
      "row:A@0",
    ],
    ["moving a task down", "A B C", [{ type: "moveTask", taskId: "A", direction: "down" }], "B A C", "row:A@0"],
    ["moving the top task up does nothing", "A B", [{ type: "moveTask", taskId: "A", direction: "up" }], "A B", null],
    [
      "moving a subtask down",
      "A+(a1,a2)",
      [{ type: "moveSubtask", taskId: "A", subtaskId: "a1", direction: "down" }],
      "A+(a2,a1)",
      "row:a1@0",
    ],
    [
      "moving the last subtask down does nothing",
      "A+(a1,a2)",
      [{ type: "moveSubtask", taskId: "A", subtaskId: "a2", direction: "down" }],
      "A+(a1,a2)",
      null,
    ],
    [
      "a drag swap with the neighbour",
      "A B C",
      [{ type: "reorderTasks", draggedId: "B", neighbourId: "C" }],
      "A C B",
      null,
    ],
    [
      "the daily clear keeps open tasks with all their subtasks",
      "A✓(a1) B(b1✓) C✓ D",
      [{ type: "clearCompletedTasks" }],
      "B(b1✓) D",
      null,
    ],
    [
      "a restored list replaces the present one",
      "A B",
      [{ type: "replaceList", list: parseList("C✓ D+(d1)") }],
      "C✓ D+(d1)",
      null,
    ],
    [
      "undo after a restore brings the list before it back",
      "A B",
      [{ type: "replaceList", list: parseList("C") }, { type: "undo" }],
      "A B",
      null,
    ],
    ["undo", "A B", [{ type: "toggleTask", taskId: "A" }, { type: "undo" }], "A B", null],
    ["redo", "A B", [{ type: "toggleTask", taskId: "A" }, { type: "undo" }, { type: "redo" }], "B A✓", null],
    [
      "focus down into an open panel",
      "A+(a1) B",
      [{ type: "moveFocus", itemId: "A", direction: "down" }],
      "A+(a1) B",
      "row:a1@now",
    ],
    ["focus up from the top row stays", "A B", [{ type: "moveFocus", itemId: "A", direction: "up" }], "A B", null],
    ["focus to the new-task input", "A", [{ type: "focusNewTaskInput" }], "A", "new-task-input@now"],
    ["focus to the last visible row", "A B+(b1)", [{ type: "focusLastVisibleRow" }], "A B+(b1)", "row:b1@now"],
    ["focus to the last visible row of an empty list", "", [{ type: "focusLastVisibleRow" }], "", null],
    ["focus from a subtask input to its task", "A+ B", [{ type: "focusTaskRow", taskId: "A" }], "A+ B", "row:A@now"],
    [
      "cancelling an edit sends focus back to its row",
      "A",
      [
        { type: "beginEdit", itemId: "A" },
        { type: "cancelEdit", itemId: "A" },
      ],
      "A",
      "row:A@0",
    ],
  ];

  it.each(table)("%s", (_name, before, actions, after, focus) => {
    const { store } = started(before);
    let last: FocusRequest | null = null;
    for (const action of actions) last = store.dispatch(action);
    expect(showList(store.getSnapshot().tasks)).toBe(after);
    expect(showFocus(last)).toBe(focus);
  });
});

describe("the undo stack after each action", () => {
  /** The history's entries oldest first, the present one in brackets. */
  function stackOf(store: ReturnType<typeof createTaskStore>): string {
    const { entries, position } = store.historyEntries();
    return entries.map((list, i) => (i === position ? `[${showList(list)}]` : showList(list))).join(" / ");
  }

  // Each row: an action and the stack right after it.
  const steps: Array<[EngineAction, string]> = [
    [{ type: "undo" }, "[A B]"],
    [{ type: "toggleTask", taskId: "A" }, "A B / [B A✓]"],
    [{ type: "toggleExpanded", taskId: "B" }, "A B / B A✓ / [B+ A✓]"],
    [{ type: "collapseAll" }, "A B / B A✓ / B+ A✓ / [B A✓]"],
    [{ type: "collapseAll" }, "A B / B A✓ / B+ A✓ / [B A✓]"],
    [{ type: "undo" }, "A B / B A✓ / [B+ A✓] / B A✓"],
    [{ type: "undo" }, "A B / [B A✓] / B+ A✓ / B A✓"],
    [{ type: "setNewTaskDraft", text: "typing is not a change" }, "A B / [B A✓] / B+ A✓ / B A✓"],
    [{ type: "redo" }, "A B / B A✓ / [B+ A✓] / B A✓"],
    [{ type: "deleteTask", taskId: "B" }, "A B / B A✓ / B+ A✓ / [A✓]"],
    [{ type: "redo" }, "A B / B A✓ / B+ A✓ / [A✓]"],
    [{ type: "moveTask", taskId: "A", direction: "up" }, "A B / B A✓ / B+ A✓ / [A✓]"],
    [{ type: "clearCompletedTasks" }, "A B / B A✓ / B+ A✓ / A✓ / []"],
    [{ type: "clearCompletedTasks" }, "A B / B A✓ / B+ A✓ / A✓ / []"],
  ];

  it("matches after every step, and the store writes the present list each time it changes", () => {
    const { store, deps } = started("A B");
    let written = 0;
    for (const [action, stack] of steps) {
      const before = store.getSnapshot().tasks;
      store.dispatch(action);
      expect({ action, stack: stackOf(store) }).toEqual({ action, stack });
      if (store.getSnapshot().tasks !== before) written++;
      expect(deps.storage.writesOf(TODOS_KEY)).toHaveLength(written);
      expect([store.getSnapshot().canUndo, store.getSnapshot().canRedo]).toEqual([
        stack.indexOf("[") > 0,
        !stack.endsWith("]"),
      ]);
    }
  });
});
