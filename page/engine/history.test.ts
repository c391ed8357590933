import { describe, expect, it, vi } from "vitest";
import { createEditHistory } from "./history";
import { parseList, showList } from "./listNotation";
import * as ops from "./operations";
import { createTaskStore } from "./store";
import { TODOS_KEY } from "./storage";
import { testDeps } from "./testDoubles";
import type { TaskList } from "./types";

function historyOf(start: string) {
  const replaced: string[] = [];
  const history = createEditHistory(parseList(start), (list) => replaced.push(showList(list)));
  return { history, replaced };
}

/** The recorded entries, read by undoing to the start and redoing to the end. */
function entriesOf(history: ReturnType<typeof createEditHistory>): string[] {
  let steps = 0;
  while (history.undo()) steps++;
  const entries = [showList(history.present)];
  while (history.redo()) entries.push(showList(history.present));
  for (let i = entries.length - 1; i > steps; i--) history.undo();
  return entries;
}

describe("edit history", () => {
  it("starts with one entry and neither undo nor redo", () => {
    const { history } = historyOf("A");
    expect([history.canUndo, history.canRedo, history.size]).toEqual([false, false, 1]);
  });

  it("drops the redo branch on a change: A, B, C, two undos, D leaves start, A, D", () => {
    const { history } = historyOf("S");
    for (const id of ["A", "B", "C"]) history.setTaskList((l) => ops.addTask(l, id, id));
    history.undo();
    history.undo();
    history.setTaskList((l) => ops.addTask(l, "D", "D"));
    expect(entriesOf(history)).toEqual(["S", "S A", "S A D"]);
    expect(history.canRedo).toBe(false);
  });

  it("records nothing for a change whose text equals the present list's and keeps the redo branch", () => {
    const { history, replaced } = historyOf("A B");
    history.setTaskList((l) => ops.toggleExpanded(l, "A"));
    history.undo();
    replaced.length = 0;
    expect(history.setTaskList(ops.collapseAll)).toBe(false);
    expect(history.setTaskList(parseList("A B"))).toBe(false); // equal content, other records
    expect(replaced).toEqual([]);
    expect(history.canRedo).toBe(true);
    history.redo();
    expect(showList(history.present)).toBe("A+ B");
  });

  it("compares with the present list only: toggling twice makes two entries", () => {
    const { history } = historyOf("A");
    history.setTaskList((l) => ops.toggleTask(l, "A"));
    history.setTaskList((l) => ops.toggleTask(l, "A"));
    expect(entriesOf(history)).toEqual(["A", "A✓", "A"]);
  });

  it("does nothing on undo at the first entry or redo at the last", () => {
    const { history, replaced } = historyOf("A");
    expect(history.undo()).toBe(false);
    expect(history.redo()).toBe(false);
    expect(replaced).toEqual([]);
  });

  it("restores snapshots exactly as recorded, without re-sorting", () => {
    const { history } = historyOf("A B✓");
    history.setTaskList((l) => ops.moveTask(l, "B", "up"));
    history.setTaskList((l) => ops.toggleExpanded(l, "A"));
    history.undo();
    history.undo();
    history.redo();
    expect(showList(history.present)).toBe("B✓ A");
  });

  it("takes a list or a function of the present list", () => {
    const { history } = historyOf("A");
    const seen: TaskList[] = [];
    history.setTaskList(parseList("A B"));
    history.setTaskList((present) => {
      seen.push(present);
      return ops.deleteTask(present, "A");
    });
    expect(showList(seen[0]!)).toBe("A B");
    expect(showList(history.present)).toBe("B");
  });

  it("keeps earlier entries intact and shares unchanged records between them", () => {
    const { history } = historyOf("A(a1) B(b1)");
    const start = history.present;
    history.setTaskList((l) => ops.toggleSubtask(l, "A", "a1"));
    expect(history.present.find((t) => t.id === "B")).toBe(start[1]);
    history.undo();
    expect(history.present).toBe(start);
    expect(showList(start)).toBe("A(a1) B(b1)");
  });

  it("encodes only a recorded candidate and the new present on a step", () => {
    const encoded: string[] = [];
    const encode = (list: TaskList) => {
      encoded.push(showList(list));
      return JSON.stringify(list);
    };
    const history = createEditHistory(parseList("A B"), () => {}, encode);
    encoded.length = 0;
    history.setTaskList((l) => ops.toggleTask(l, "A"));
    history.setTaskList((l) => ops.collapseAll(l)); // same list back: nothing to encode
    history.setTaskList(parseList("B A✓")); // equal text: not recorded
    history.undo();
    expect(encoded).toEqual(["B A✓", "A B"]);
    expect(history.presentText).toBe(JSON.stringify(parseList("A B")));
  });
});

describe("storage writes follow the present list", () => {
  function started(stored = "") {
    const deps = testDeps(stored ? { [TODOS_KEY]: stored } : {});
    const store = createTaskStore(deps);
    deps.storage.writes.length = 0;
    return { deps, store };
  }

  it("writes once per recorded change, undo and redo, and never otherwise", () => {
    const { deps, store } = started();
    const texts = () => deps.storage.writesOf(TODOS_KEY);
    store.dispatch({ type: "toggleExpanded", taskId: "1" });
    expect(texts()).toHaveLength(1);
    expect(texts()[0]).toContain('"expanded":true');
    store.dispatch({ type: "collapseAll" });
    store.dispatch({ type: "collapseAll" }); // nothing open any more: records nothing
    store.dispatch({ type: "moveTask", taskId: "1", direction: "up" }); // top task: records nothing
    expect(texts()).toHaveLength(2);
    store.dispatch({ type: "undo" });
    store.dispatch({ type: "redo" });
    expect(texts()).toHaveLength(4);
    store.dispatch({ type: "redo" }); // at the last entry
    store.dispatch({ type: "setNewTaskDraft", text: "typing is not a change" });
    store.dispatch({ type: "beginEdit", itemId: "1" });
    store.dispatch({ type: "cancelEdit", itemId: "1" });
    expect(texts()).toHaveLength(4);
    expect(texts()[3]).toBe(texts()[1]);
  });

  it("tells subscribers about every change and only about changes", () => {
    const { store } = started();
    const listener = vi.fn();
    const unsubscribe = store.subscribe(listener);
    const before = store.getSnapshot();
    store.dispatch({ type: "collapseAll" });
    expect(listener).not.toHaveBeenCalled();
    expect(store.getSnapshot()).toBe(before);
    store.dispatch({ type: "toggleTask", taskId: "3" });
    expect(listener).toHaveBeenCalledTimes(1);
    const after = store.getSnapshot();
    expect([after.canUndo, after.canRedo]).toEqual([true, false]);
    expect(after.tasks.map((t) => t.id)).toEqual(["1", "2", "3"]);
    unsubscribe();
    store.dispatch({ type: "undo" });
    expect(listener).toHaveBeenCalledTimes(1);
  });
});
