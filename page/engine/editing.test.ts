import { describe, expect, it } from "vitest";
import { parseList, showList } from "./listNotation";
import { encodeTaskList } from "./model";
import { createTaskStore } from "./store";
import { TODOS_KEY } from "./storage";
import { testDeps } from "./testDoubles";

function started(list = "A B✓(b1) C+(c1,c2)") {
  const deps = testDeps({ [TODOS_KEY]: encodeTaskList(parseList(list)) });
  const store = createTaskStore(deps);
  const snap = () => store.getSnapshot();
  const entries = () => {
    let n = 1;
    while (snap().canUndo) {
      store.dispatch({ type: "undo" });
      n++;
    }
    for (let i = 1; i < n; i++) store.dispatch({ type: "redo" });
    return n;
  };
  const textOf = (id: string) => {
    for (const t of snap().tasks) {
      if (t.id === id) return t.text;
      for (const s of t.subtasks) if (s.id === id) return s.text;
    }
    return undefined;
  };
  return { store, snap, entries, textOf, deps };
}

describe("new-task draft", () => {
  it.each([
    ["  buy milk  ", "buy milk"],
    ["\u3000tea\u00a0", "tea"],
  ])("adds %j trimmed as %j at the end and empties the draft", (draft, text) => {
    const { store, snap } = started();
    store.dispatch({ type: "setNewTaskDraft", text: draft });
    expect(store.dispatch({ type: "addTask" })).toBeNull();
    const last = snap().tasks[snap().tasks.length - 1]!;
    expect([last.text, last.completed, last.expanded, last.subtasks]).toEqual([text, false, false, []]);
    expect(last.id).toMatch(/^[0-9]+$/);
    expect(snap().editing.newTaskDraft).toBe("");
  });

  it("adds nothing for a draft of only white space and keeps it as typed", () => {
    const { store, snap } = started();
    store.dispatch({ type: "setNewTaskDraft", text: " \t " });
    store.dispatch({ type: "addTask" });
    expect([snap().canUndo, snap().editing.newTaskDraft]).toEqual([false, " \t "]);
  });

  it("gives two tasks added in the same millisecond distinct ids", () => {
    const { store, snap } = started();
    for (const text of ["one", "two"]) {
      store.dispatch({ type: "setNewTaskDraft", text: text });
      store.dispatch({ type: "addTask" });
    }
    const ids = snap().tasks.map((t) => t.id);
    expect(new Set(ids).size).toBe(ids.length);
  });
});

describe("subtask drafts", () => {
  it("adds the trimmed draft, empties only that draft and asks for focus in the subtask input after 0 ms", () => {
    const { store, snap } = started();
    store.dispatch({ type: "setSubtaskDraft", taskId: "C", text: "  next  " });
    store.dispatch({ type: "setSubtaskDraft", taskId: "A", text: "other" });
    expect(store.dispatch({ type: "addSubtask", taskId: "C" })).toEqual({
      target: { kind: "subtask-input", taskId: "C" },
      delayMs: 0,
    });
    expect(
      snap()
        .tasks.find((t) => t.id === "C")!
        .subtasks.map((s) => s.text),
    ).toEqual(["text c1", "text c2", "next"]);
    expect([snap().editing.subtaskDrafts.get("C"), snap().editing.subtaskDrafts.get("A")]).toEqual(["", "other"]);
  });

  it.each([
    ["no draft", undefined],
    ["a blank draft", "   "],
  ])("does nothing with %s", (_name, draft) => {
    const { store, snap } = started();
    if (draft !== undefined) store.dispatch({ type: "setSubtaskDraft", taskId: "A", text: draft });
    expect(store.dispatch({ type: "addSubtask", taskId: "A" })).toBeNull();
    expect(snap().canUndo).toBe(false);
    expect(snap().editing.subtaskDrafts.get("A")).toBe(draft);
  });

  it("leaves a completed task completed when a subtask is added", () => {
    const { store, snap } = started();
    store.dispatch({ type: "setSubtaskDraft", taskId: "B", text: "more" });
    store.dispatch({ type: "addSubtask", taskId: "B" });
    expect(showList(snap().tasks).split(" ")[1]).toMatch(/^B✓\(b1,\d+\)$/);
  });

  it("outlive collapsing and deleting the task, and are there again after undo", () => {
    const { store, snap } = started();
    store.dispatch({ type: "setSubtaskDraft", taskId: "C", text: "half typed" });
    store.dispatch({ type: "collapseAll" });
    store.dispatch({ type: "deleteTask", taskId: "C" });
    store.dispatch({ type: "undo" });
    expect(snap().editing.subtaskDrafts.get("C")).toBe("half typed");
  });
});

describe("editing an item", () => {
  // Each row: the item, whether it is a subtask (and its task), the typed text,
  // the text it ends with, whether a history entry was made, and whether focus
  // goes back to its row.
  const commits: Array<[string, string, string | undefined, string, string, boolean, boolean]> = [
    ["a task, trimmed", "A", undefined, "  new name ", "new name", true, true],
    ["a subtask", "c2", "C", "renamed", "renamed", true, true],
    ["with only spaces: kept as it was", "A", undefined, "   ", "text A", false, false],
    ["with the same text: nothing recorded, focus still back", "A", undefined, "text A", "text A", false, true],
  ];

  it.each(commits)("saves %s", (_name, itemId, taskId, typed, after, recorded, focused) => {
    const { store, snap, textOf } = started();
    store.dispatch({ type: "beginEdit", itemId: itemId });
    expect(snap().editing.editingId).toBe(itemId);
    store.dispatch({ type: "setEditText", text: typed });
    const focus = store.dispatch({
      type: "commitEdit",
      itemId: itemId,
      isSubtask: taskId !== undefined,
      taskId: taskId,
    });
    expect(textOf(itemId)).toBe(after);
    expect(snap().canUndo).toBe(recorded);
    expect(focus).toEqual(focused ? { target: { kind: "row", itemId }, delayMs: 0 } : null);
    expect(snap().editing.editingId).toBeNull();
  });

  it("cancel keeps the text, records nothing, and the blur that follows saves nothing", () => {
    const { store, snap, textOf } = started();
    store.dispatch({ type: "beginEdit", itemId: "A" });
    store.dispatch({ type: "setEditText", text: "discarded" });
    expect(store.dispatch({ type: "cancelEdit", itemId: "A" })).toEqual({
      target: { kind: "row", itemId: "A" },
      delayMs: 0,
    });
    expect(store.dispatch({ type: "commitEdit", itemId: "A", isSubtask: false })).toBeNull(); // the field closing loses focus
    expect([textOf("A"), snap().canUndo, snap().editing.cancelMark]).toEqual(["text A", false, false]);
  });

  it("after a cancel, the next edit saved with Enter is saved", () => {
    const { store, textOf } = started();
    store.dispatch({ type: "beginEdit", itemId: "A" });
    store.dispatch({ type: "cancelEdit", itemId: "A" });
    store.dispatch({ type: "beginEdit", itemId: "A" });
    store.dispatch({ type: "setEditText", text: "second try" });
    store.dispatch({ type: "commitEdit", itemId: "A", isSubtask: false });
    expect(textOf("A")).toBe("second try");
  });

  it("a cancel mark left without a commit does not spoil the next edit", () => {
    const { store, textOf } = started();
    store.dispatch({ type: "beginEdit", itemId: "c1" });
    store.dispatch({ type: "cancelEdit", itemId: "c1" }); // the field went away without a blur
    store.dispatch({ type: "beginEdit", itemId: "A" });
    store.dispatch({ type: "setEditText", text: "saved" });
    store.dispatch({ type: "commitEdit", itemId: "A", isSubtask: false });
    expect(textOf("A")).toBe("saved");
  });

  it("Escape in the new-task input does not set the mark, so a later edit is saved", () => {
    const { store, textOf } = started();
    store.dispatch({ type: "escapeFromTextField" });
    store.dispatch({ type: "beginEdit", itemId: "A" });
    store.dispatch({ type: "setEditText", text: "kept" });
    store.dispatch({ type: "commitEdit", itemId: "A", isSubtask: false });
    expect(textOf("A")).toBe("kept");
  });

  it("Escape reaching the window while an edit is open closes it unsaved", () => {
    const { store, snap, textOf } = started();
    store.dispatch({ type: "beginEdit", itemId: "A" });
    store.dispatch({ type: "setEditText", text: "lost" });
    store.dispatch({ type: "escapeFromTextField" });
    expect(snap().editing.editingId).toBeNull();
    store.dispatch({ type: "commitEdit", itemId: "A", isSubtask: false });
    expect(textOf("A")).toBe("text A");
  });

  it("a late commit for an item that is no longer being edited never writes the edit text into it", () => {
    const { store, textOf } = started();
    store.dispatch({ type: "beginEdit", itemId: "A" });
    store.dispatch({ type: "setEditText", text: "for A" });
    store.dispatch({ type: "commitEdit", itemId: "A", isSubtask: false });
    store.dispatch({ type: "beginEdit", itemId: "c1" });
    store.dispatch({ type: "setEditText", text: "for c1" });
    store.dispatch({ type: "commitEdit", itemId: "A", isSubtask: false }); // a stray blur of A's old field
    expect([textOf("A"), textOf("c1")]).toEqual(["for A", "text c1"]);
  });

  it("saving an item deleted meanwhile changes nothing", () => {
    const { store, snap } = started();
    store.dispatch({ type: "beginEdit", itemId: "b1" });
    store.dispatch({ type: "deleteTask", taskId: "B" });
    store.dispatch({ type: "setEditText", text: "orphan" });
    const before = snap().tasks;
    store.dispatch({ type: "commitEdit", itemId: "b1", isSubtask: true, taskId: "B" });
    expect(snap().tasks).toBe(before);
  });

  it("undo and redo leave drafts and an open edit as they are", () => {
    const { store, snap } = started();
    store.dispatch({ type: "toggleTask", taskId: "A" });
    store.dispatch({ type: "setNewTaskDraft", text: "draft" });
    store.dispatch({ type: "beginEdit", itemId: "C" });
    store.dispatch({ type: "setEditText", text: "typing" });
    const editing = snap().editing;
    store.dispatch({ type: "undo" });
    store.dispatch({ type: "redo" });
    expect(snap().editing).toBe(editing);
  });

  it("a click on the row of the task being edited does not toggle its panel", () => {
    const { store, snap, entries } = started();
    store.dispatch({ type: "beginEdit", itemId: "A" });
    store.dispatch({ type: "clickTaskRow", taskId: "A" });
    expect(entries()).toBe(1);
    store.dispatch({ type: "clickTaskRow", taskId: "B" });
    expect(snap().tasks.find((t) => t.id === "B")!.expanded).toBe(true);
  });
});
