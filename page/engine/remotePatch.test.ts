import { describe, expect, it } from "vitest";
import { parseList, showList } from "./listNotation";
import { encodeTaskList } from "./model";
import { applyRemotePatch, decodeRemotePatch, remotePatchRewriter, type RemoteChange } from "./remotePatch";
import { createTaskStore } from "./store";
import { TODOS_KEY } from "./storage";
import { testDeps } from "./testDoubles";
import type { EngineAction, TaskList } from "./types";

/** The list notation, with a text that is not the notation's own shown as `id="text"`. */
function show(list: TaskList): string {
  const texts = list.flatMap((task) => [task, ...task.subtasks]).filter((item) => item.text !== `text ${item.id}`);
  const base = showList(list);
  return texts.length === 0 ? base : `${base} | ${texts.map((item) => `${item.id}="${item.text}"`).join(" ")}`;
}

const patch = (...changes: RemoteChange[]) => decodeRemotePatch({ changes })!;

describe("decoding a patch", () => {
  const valid: Array<[string, unknown]> = [
    ["no changes", { changes: [] }],
    ["an upsert of some fields", { changes: [{ op: "upsert", id: "A", parent: null, text: "t" }] }],
    ["a new subtask", { changes: [{ op: "upsert", id: "a", parent: "A", text: "t", completed: true }] }],
    ["a delete", { changes: [{ op: "delete", id: "A" }] }],
    ["a rename", { changes: [{ op: "renameId", from: "A", to: "B" }] }],
    ["an order", { changes: [{ op: "order", parent: null, ids: ["B", "A"] }] }],
    ["the patch as JSON text", '{"changes":[{"op":"delete","id":"A"}]}'],
  ];
  it.each(valid)("takes %s", (_name, value) => {
    expect(decodeRemotePatch(value)).not.toBeNull();
  });

  const upsert = { op: "upsert", id: "A", parent: null };
  const invalid: Array<[string, unknown]> = [
    ["nothing", undefined],
    ["null", null],
    ["a list", []],
    ["text that is not JSON", "{changes"],
    ["changes that are not a list", { changes: {} }],
    ["a member besides changes", { changes: [], extra: 1 }],
    ["a change that is not a record", { changes: [7] }],
    ["an unknown op", { changes: [{ op: "move", id: "A" }] }],
    ["an upsert without parent", { changes: [{ op: "upsert", id: "A" }] }],
    ["an upsert with an empty id", { changes: [{ ...upsert, id: "" }] }],
    ["an upsert with a numeric id", { changes: [{ ...upsert, id: 5 }] }],
    ["an item that is its own parent", { changes: [{ ...upsert, parent: "A" }] }],
    ["a text that is not a string", { changes: [{ ...upsert, text: 3 }] }],
    ["completed that is not a boolean", { changes: [{ ...upsert, completed: "yes" }] }],
    ["an upsert of a local-only field", { changes: [{ ...upsert, expanded: true }] }],
    ["a delete without id", { changes: [{ op: "delete" }] }],
    ["a rename to itself", { changes: [{ op: "renameId", from: "A", to: "A" }] }],
    [
      "two renames to one id",
      {
        changes: [
          { op: "renameId", from: "A", to: "C" },
          { op: "renameId", from: "B", to: "C" },
        ],
      },
    ],
    [
      "a rename to an id another rename frees",
      {
        changes: [
          { op: "renameId", from: "A", to: "B" },
          { op: "renameId", from: "B", to: "C" },
        ],
      },
    ],
    ["an order without ids", { changes: [{ op: "order", parent: null }] }],
    ["an order naming an id twice", { changes: [{ op: "order", parent: null, ids: ["A", "A"] }] }],
    ["an order with a non-string id", { changes: [{ op: "order", parent: null, ids: ["A", 2] }] }],
    ["a valid change followed by an invalid one", { changes: [{ op: "delete", id: "A" }, { op: "delete" }] }],
  ];
  it.each(invalid)("refuses %s", (_name, value) => {
    expect(decodeRemotePatch(value)).toBeNull();
  });
});

describe("applying a patch to one list", () => {
  // Each row: list before, the changes, list after.
  const table: Array<[string, string, RemoteChange[], string]> = [
    [
      "an edit sets only the fields named",
      "A B",
      [{ op: "upsert", id: "B", parent: null, text: "new" }],
      'A B | B="new"',
    ],
    ["a subtask's completion", "A(a1,a2)", [{ op: "upsert", id: "a2", parent: "A", completed: true }], "A(a1,a2✓)"],
    [
      "a panel stays open (expanded is local)",
      "A+ B",
      [{ op: "upsert", id: "A", parent: null, text: "x" }],
      'A+ B | A="x"',
    ],
    [
      "a new task is added collapsed after the last task",
      "A+",
      [{ op: "upsert", id: "N", parent: null, text: "n", completed: true }],
      'A+ N✓ | N="n"',
    ],
    [
      "a new subtask goes to its task",
      "A(a1) B",
      [{ op: "upsert", id: "n", parent: "A", text: "n", completed: false }],
      'A(a1,n) B | n="n"',
    ],
    [
      "a new subtask of an unknown task becomes a task",
      "A",
      [{ op: "upsert", id: "n", parent: "Z", text: "n", completed: false }],
      'A n | n="n"',
    ],
    ["a new item without its text is left out", "A", [{ op: "upsert", id: "N", parent: null, completed: false }], "A"],
    ["deleting a task deletes its subtasks", "A(a1,a2) B", [{ op: "delete", id: "A" }], "B"],
    ["deleting a subtask", "A(a1,a2) B", [{ op: "delete", id: "a1" }], "A(a2) B"],
    [
      "a rename gives the local item its new id",
      "A(a1)",
      [{ op: "renameId", from: "a1", to: "a9" }],
      'A(a9) | a9="text a1"',
    ],
    ["a rename to an id the list holds is skipped", "A B", [{ op: "renameId", from: "A", to: "B" }], "A B"],
    [
      "an id clash: the local item is renamed, the arriving one added",
      "A",
      [
        { op: "upsert", id: "A", parent: null, text: "theirs", completed: false },
        { op: "renameId", from: "A", to: "A2" },
      ],
      'A2 A | A2="text A" A="theirs"',
    ],
    [
      "renames come before deletes",
      "A",
      [
        { op: "delete", id: "A" },
        { op: "renameId", from: "A", to: "B" },
      ],
      'B | B="text A"',
    ],
    [
      "listed tasks take the slots listed tasks hold; local-only ones keep theirs",
      "A B C D",
      [{ op: "order", parent: null, ids: ["D", "Z", "A", "C"] }],
      "D B A C",
    ],
    [
      "subtasks are ordered within their task",
      "A(a1,a2,a3)",
      [{ op: "order", parent: "A", ids: ["a3", "a1"] }],
      "A(a3,a2,a1)",
    ],
    [
      "an order for an unknown task is skipped",
      "A(a1,a2)",
      [{ op: "order", parent: "Z", ids: ["a2", "a1"] }],
      "A(a1,a2)",
    ],
    [
      "orders come after upserts: a new task is placed",
      "A B",
      [
        { op: "order", parent: null, ids: ["N", "A", "B"] },
        { op: "upsert", id: "N", parent: null, text: "n", completed: false },
      ],
      'N A B | N="n"',
    ],
    ["a subtask moves to another task", "A(a1) B(b1)", [{ op: "upsert", id: "a1", parent: "B" }], "A B(b1,a1)"],
    ["a subtask becomes a task", "A(a1) B", [{ op: "upsert", id: "a1", parent: null }], "A B a1"],
    [
      "a task that becomes a subtask takes its subtasks along",
      "A(a1) B(b1)",
      [{ op: "upsert", id: "A", parent: "B" }],
      "B(b1,A,a1)",
    ],
  ];
  it.each(table)("%s", (_name, before, changes, after) => {
    expect(show(applyRemotePatch(parseList(before), patch(...changes)))).toBe(after);
  });

  it("shares every task it does not change, and returns the list itself when nothing changes", () => {
    const list = parseList("A(a1) B(b1) C");
    const changed = applyRemotePatch(list, patch({ op: "upsert", id: "b1", parent: "B", completed: true }));
    expect(changed[0]).toBe(list[0]);
    expect(changed[2]).toBe(list[2]);
    expect(changed[1]!.subtasks[0]!.completed).toBe(true);
    for (const nothing of [
      patch({ op: "delete", id: "Z" }),
      patch({ op: "upsert", id: "A", parent: null, text: "text A" }),
      patch({ op: "order", parent: null, ids: ["A", "B", "C"] }),
      patch({ op: "renameId", from: "Z", to: "Y" }),
    ]) {
      expect(applyRemotePatch(list, nothing)).toBe(list);
    }
  });
});

describe("a patch in the edit history", () => {
  // The id a task added by the user gets: the clock's time.
  const NOW = 1_765_700_000_000;
  const ADDED = String(NOW);

  function started(list: string) {
    const deps = testDeps({ [TODOS_KEY]: encodeTaskList(parseList(list)) }, NOW);
    const store = createTaskStore(deps);
    const run = (...actions: EngineAction[]) => actions.forEach((action) => store.dispatch(action));
    const present = () => show(store.getSnapshot().tasks);
    const flags = () => [store.getSnapshot().canUndo, store.getSnapshot().canRedo];
    const writes = () => deps.storage.writesOf(TODOS_KEY).length;
    return { store, run, present, flags, writes, deps };
  }

  it("is no step: undo takes back only the local step before it, redo never reverts it", () => {
    const s = started("A B");
    s.run({ type: "toggleExpanded", taskId: "A" });
    expect(s.store.applyRemotePatch({ changes: [{ op: "upsert", id: "B", parent: null, text: "theirs" }] })).toBe(true);
    expect(s.flags()).toEqual([true, false]);
    expect(s.present()).toBe('A+ B | B="theirs"');
    s.run({ type: "undo" });
    expect(s.present()).toBe('A B | B="theirs"');
    expect(s.flags()).toEqual([false, true]);
    s.run({ type: "redo" });
    expect(s.present()).toBe('A+ B | B="theirs"');
  });

  // Each row: list at start, the user's steps, how many of them are undone
  // before the patch arrives, the changes, and the present list at each
  // position of the history afterwards, oldest first.
  const table: Array<[string, string, EngineAction[], number, RemoteChange[], string[]]> = [
    [
      "a deleted task stays deleted in every entry",
      "A B",
      [{ type: "toggleTask", taskId: "B" }],
      0,
      [{ op: "delete", id: "B" }],
      ["A", "A"],
    ],
    [
      "an added task is in every entry, the redo branch included",
      "A B",
      [{ type: "toggleExpanded", taskId: "A" }],
      1,
      [{ op: "upsert", id: "N", parent: null, text: "n", completed: false }],
      ['A B N | N="n"', 'A+ B N | N="n"'],
    ],
    [
      "an entry older than a local item lacks it, and an edit of it skips that entry",
      "A",
      [{ type: "setNewTaskDraft", text: "mine" }, { type: "addTask" }],
      0,
      [{ op: "upsert", id: ADDED, parent: null, text: "theirs" }],
      ["A", `A ${ADDED} | ${ADDED}="theirs"`],
    ],
    [
      "a renamed item is renamed in every entry that holds it",
      "A(a1)",
      [{ type: "toggleSubtask", taskId: "A", subtaskId: "a1" }],
      1,
      [{ op: "renameId", from: "a1", to: "a9" }],
      ['A(a9) | a9="text a1"', 'A✓(a9✓) | a9="text a1"'],
    ],
  ];
  it.each(table)("%s", (_name, start, steps, undone, changes, entries) => {
    const s = started(start);
    s.run(...steps);
    for (let i = 0; i < undone; i++) s.run({ type: "undo" });
    const flags = s.flags();
    expect(s.store.applyRemotePatch({ changes })).toBe(true);
    expect(s.flags()).toEqual(flags);
    const history = s.store.historyEntries();
    expect(history.entries.map(show)).toEqual(entries);
    expect(history.position).toBe(steps.length > 0 ? entries.length - 1 - undone : 0);
  });

  it("stores the present list once when it changes, and not at all when it does not", () => {
    const s = started("A B");
    s.store.persistStartupState();
    const before = s.writes();
    s.store.applyRemotePatch({ changes: [{ op: "upsert", id: "A", parent: null, completed: true }] });
    expect(s.writes()).toBe(before + 1);
    expect(JSON.parse(s.deps.storage.values.get(TODOS_KEY)!)[0].completed).toBe(true);
    s.store.applyRemotePatch({ changes: [{ op: "upsert", id: "A", parent: null, completed: true }] });
    expect(s.writes()).toBe(before + 1);
  });

  it("refuses what is not a patch and changes nothing", () => {
    const s = started("A B");
    s.run({ type: "toggleExpanded", taskId: "A" });
    const snapshot = s.store.getSnapshot();
    const writes = s.writes();
    for (const value of [null, "nonsense", { changes: [{ op: "delete", id: "A" }, { op: "explode" }] }]) {
      expect(s.store.applyRemotePatch(value)).toBe(false);
    }
    expect(s.store.getSnapshot()).toBe(snapshot);
    expect(s.writes()).toBe(writes);
  });

  it("keeps an open edit on an item that is renamed", () => {
    const s = started("A B");
    s.run({ type: "beginEdit", itemId: "B" });
    s.store.applyRemotePatch({ changes: [{ op: "renameId", from: "B", to: "B2" }] });
    expect(s.store.getSnapshot().editing.editingId).toBe("B2");
  });
});

describe("rewriting a whole history", () => {
  // A history of the user's own steps over "A(a1,a2) B(b1) C D(d1) E": each
  // entry differs from the one before in a record or two, or in its length.
  function history(): TaskList[] {
    const s = createTaskStore(testDeps({ [TODOS_KEY]: encodeTaskList(parseList("A(a1,a2) B(b1) C D(d1) E")) }));
    const steps: EngineAction[] = [
      { type: "toggleExpanded", taskId: "C" },
      { type: "toggleSubtask", taskId: "A", subtaskId: "a1" },
      { type: "moveTask", taskId: "B", direction: "down" },
      { type: "deleteTask", taskId: "E" },
      { type: "toggleExpanded", taskId: "D" },
      { type: "toggleTask", taskId: "C" },
      { type: "moveSubtask", taskId: "A", subtaskId: "a2", direction: "up" },
      { type: "toggleExpanded", taskId: "B" },
      { type: "deleteSubtask", taskId: "D", subtaskId: "d1" },
      { type: "toggleExpanded", taskId: "A" },
    ];
    for (const step of steps) s.dispatch(step);
    return [...s.historyEntries().entries];
  }

  const patches: Array<[string, RemoteChange[]]> = [
    ["an edit", [{ op: "upsert", id: "B", parent: null, text: "x" }]],
    ["a subtask's edit", [{ op: "upsert", id: "a2", parent: "A", completed: true }]],
    ["a delete", [{ op: "delete", id: "E" }]],
    ["a rename", [{ op: "renameId", from: "C", to: "C2" }]],
    [
      "an added task placed first",
      [
        { op: "upsert", id: "N", parent: null, text: "n", completed: false },
        { op: "order", parent: null, ids: ["N", "A", "B", "C"] },
      ],
    ],
    [
      "a subtask moved and a task deleted",
      [
        { op: "upsert", id: "b1", parent: "D" },
        { op: "delete", id: "A" },
      ],
    ],
  ];
  it.each(patches)("gives each entry what the patch gives it alone: %s", (_name, changes) => {
    const entries = history();
    const present = entries[entries.length - 1]!;
    const shared = remotePatchRewriter(patch(...changes), present);
    const rewritten = entries.map(shared);
    const alone = entries.map((entry) => remotePatchRewriter(patch(...changes), present)(entry));
    expect(rewritten.map(show)).toEqual(alone.map(show));
    // Every task that holds no item the patch names is the same record as before.
    const named = new Set(
      changes.flatMap((c) =>
        c.op === "renameId"
          ? [c.from, c.to]
          : c.op === "order"
            ? [c.parent ?? "", ...c.ids]
            : [c.id, ...(c.op === "upsert" ? [c.parent ?? ""] : [])],
      ),
    );
    rewritten.forEach((entry, index) => {
      const untouched = entries[index]!.filter((task) => ![task, ...task.subtasks].some((item) => named.has(item.id)));
      expect(untouched.every((task) => entry.includes(task))).toBe(true);
    });
  });
});
