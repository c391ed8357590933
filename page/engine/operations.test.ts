import { describe, expect, it } from "vitest";
import { parseList, showList } from "./listNotation";
import { encodeTaskList, seedTaskList } from "./model";
import * as ops from "./operations";
import type { TaskList } from "./types";

type Case = [name: string, before: string, build: (list: TaskList) => TaskList, after: string];

const cases: Case[] = [
  // adding: appended at the very end, no partition, task flag never re-evaluated
  ["add appends below completed tasks", "A B✓", (l) => ops.addTask(l, "C", "text C"), "A B✓ C"],
  ["add to an empty list", "", (l) => ops.addTask(l, "A", "text A"), "A"],
  ["add subtask keeps a completed task completed", "A✓(a1✓)", (l) => ops.addSubtask(l, "A", "a2", "x"), "A✓(a1✓,a2)"],
  ["add subtask to an unknown task changes nothing", "A", (l) => ops.addSubtask(l, "Z", "z1", "x"), "A"],
  // task toggle and the stable partition
  ["completing a task sinks it below open ones", "A B C", (l) => ops.toggleTask(l, "A"), "B C A✓"],
  ["re-opening keeps relative order of both groups", "A B✓ C✓", (l) => ops.toggleTask(l, "C"), "A C B✓"],
  ["a task toggle re-sorts the whole list", "A✓ B C✓ D", (l) => ops.toggleTask(l, "D"), "B A✓ C✓ D✓"],
  ["a task toggle leaves its subtasks alone", "A(a1,a2)", (l) => ops.toggleTask(l, "A"), "A✓(a1,a2)"],
  ["re-opening a task whose subtasks are all done leaves it open", "A✓(a1✓)", (l) => ops.toggleTask(l, "A"), "A(a1✓)"],
  // subtask toggle, derived completion and partition
  [
    "completing the last open subtask completes the task",
    "A(a1✓,a2) B",
    (l) => ops.toggleSubtask(l, "A", "a2"),
    "B A✓(a1✓,a2✓)",
  ],
  ["re-opening a subtask re-opens the task", "B A✓(a1✓,a2✓)", (l) => ops.toggleSubtask(l, "A", "a1"), "B A(a1,a2✓)"],
  [
    "a subtask toggle that leaves the task open still partitions",
    "A B✓ C(c1,c2)",
    (l) => ops.toggleSubtask(l, "C", "c1"),
    "A C(c1✓,c2) B✓",
  ],
  [
    "an open task holding only done subtasks completes on the next subtask toggle",
    "A(a1✓,a2✓)",
    (l) => ops.toggleSubtask(ops.toggleSubtask(l, "A", "a1"), "A", "a1"),
    "A✓(a1✓,a2✓)",
  ],
  [
    "a completed task with an open subtask re-opens when another is toggled on",
    "A✓(a1,a2)",
    (l) => ops.toggleSubtask(l, "A", "a1"),
    "A(a1✓,a2)",
  ],
  ["an unknown subtask changes nothing", "A(a1)", (l) => ops.toggleSubtask(l, "A", "zz"), "A(a1)"],
  // panels
  ["toggleExpanded opens a panel without sorting", "A✓ B", (l) => ops.toggleExpanded(l, "A"), "A✓+ B"],
  ["collapseAll closes every panel", "A+(a1) B C+", (l) => ops.collapseAll(l), "A(a1) B C"],
  // edits
  ["setTaskText changes the text only", "A✓+(a1)", (l) => ops.setTaskText(l, "A", "new"), "A✓+(a1)"],
  [
    "setSubtaskText on an unknown subtask changes nothing",
    "A(a1)",
    (l) => ops.setSubtaskText(l, "A", "zz", "x"),
    "A(a1)",
  ],
  // deletes
  ["deleteTask keeps the order of the rest", "A B✓ C", (l) => ops.deleteTask(l, "B"), "A C"],
  [
    "deleting the only open subtask leaves the task open",
    "A(a1✓,a2)",
    (l) => ops.deleteSubtask(l, "A", "a2"),
    "A(a1✓)",
  ],
  // moves: no partition, nothing at the ends
  ["moveTask up passes one task and may lift a completed task", "A B✓", (l) => ops.moveTask(l, "B", "up"), "B✓ A"],
  [
    "moveTask down passes one task whatever its panel",
    "A+(a1,a2) B",
    (l) => ops.moveTask(l, "A", "down"),
    "B A+(a1,a2)",
  ],
  ["moveSubtask swaps within its task", "A(a1,a2,a3)", (l) => ops.moveSubtask(l, "A", "a3", "up"), "A(a1,a3,a2)"],
  // drag swap
  [
    "reorderTasks exchanges the dragged task and the one it passes",
    "A B✓ C",
    (l) => ops.reorderTasks(l, "A", "B"),
    "B✓ A C",
  ],
  // daily clear
  [
    "clearCompletedTasks keeps open tasks with their done subtasks",
    "A✓(a1) B(b1✓) C✓ D",
    (l) => ops.clearCompletedTasks(l),
    "B(b1✓) D",
  ],
];

describe("list builders", () => {
  it.each(cases)("%s", (_name, before, build, after) => {
    const list = parseList(before);
    const frozen = encodeTaskList(list);
    expect(showList(build(list))).toBe(after);
    expect(encodeTaskList(list)).toBe(frozen); // the input list is never changed
  });

  it.each<[string, string, (l: TaskList) => TaskList]>([
    ["move top task up", "A+(a1,a2) B✓", (l) => ops.moveTask(l, "A", "up")],
    ["move bottom task down", "A+(a1,a2) B✓", (l) => ops.moveTask(l, "B", "down")],
    ["move first subtask up", "A+(a1,a2) B✓", (l) => ops.moveSubtask(l, "A", "a1", "up")],
    ["move last subtask down", "A+(a1,a2) B✓", (l) => ops.moveSubtask(l, "A", "a2", "down")],
    ["move an unknown task", "A B", (l) => ops.moveTask(l, "Z", "up")],
    ["delete an unknown task", "A B", (l) => ops.deleteTask(l, "Z")],
    ["delete an unknown subtask", "A(a1)", (l) => ops.deleteSubtask(l, "A", "zz")],
    ["drag onto itself", "A B", (l) => ops.reorderTasks(l, "A", "A")],
    ["collapse all with nothing open", "A(a1) B", (l) => ops.collapseAll(l)],
    ["clear with nothing completed", "A(a1✓) B", (l) => ops.clearCompletedTasks(l)],
  ])("give back the very same list when there is nothing to change: %s", (_name, notation, build) => {
    const list = parseList(notation);
    expect(build(list)).toBe(list);
  });

  it("completes Morning Routine in the seed list and moves it below the others", () => {
    let list = seedTaskList();
    list = ops.toggleSubtask(list, "1", "1-2");
    list = ops.toggleSubtask(list, "1", "1-3");
    expect(list.map((t) => [t.text, t.completed])).toEqual([
      ["Deep Work Session", false],
      ["Evening Walk", false],
      ["Morning Routine", true],
    ]);
  });

  it("puts a task added below completed ones above them at the next toggle that leaves it open", () => {
    let list = parseList("A(a1,a2) B✓");
    list = ops.addTask(list, "C", "text C");
    expect(showList(list)).toBe("A(a1,a2) B✓ C");
    list = ops.toggleSubtask(list, "A", "a1");
    expect(showList(list)).toBe("A(a1✓,a2) C B✓");
  });
});

describe("structural sharing", () => {
  const list = parseList("A+(a1,a2,a3) B(b1) C✓");
  const [A, B, C] = list as [TaskList[0], TaskList[0], TaskList[0]];

  // Each row: the change, the task that must be a fresh copy (or none), and
  // for a subtask change the subtask that must be a fresh copy.
  const sharing: Array<[string, (l: TaskList) => TaskList, string | null, string | null]> = [
    ["toggleTask", (l) => ops.toggleTask(l, "B"), "B", null],
    ["toggleSubtask", (l) => ops.toggleSubtask(l, "A", "a2"), "A", "a2"],
    ["toggleExpanded", (l) => ops.toggleExpanded(l, "B"), "B", null],
    ["collapseAll", (l) => ops.collapseAll(l), "A", null],
    ["setTaskText", (l) => ops.setTaskText(l, "C", "x"), "C", null],
    ["setSubtaskText", (l) => ops.setSubtaskText(l, "A", "a3", "x"), "A", "a3"],
    ["addTask", (l) => ops.addTask(l, "D", "x"), null, null],
    ["addSubtask", (l) => ops.addSubtask(l, "A", "a4", "x"), "A", null],
    ["deleteTask", (l) => ops.deleteTask(l, "B"), null, null],
    ["deleteSubtask", (l) => ops.deleteSubtask(l, "A", "a1"), "A", null],
    ["moveTask", (l) => ops.moveTask(l, "B", "up"), null, null],
    ["moveSubtask", (l) => ops.moveSubtask(l, "A", "a1", "down"), "A", null],
    ["reorderTasks", (l) => ops.reorderTasks(l, "B", "C"), null, null],
    ["clearCompletedTasks", (l) => ops.clearCompletedTasks(l), null, null],
  ];

  it.each(sharing)("%s copies only the path to the change", (_name, build, changedTask, changedSub) => {
    const next = build(list);
    expect(next).not.toBe(list);
    for (const before of [A, B, C]) {
      const after = next.find((t) => t.id === before.id);
      if (!after) continue;
      if (before.id === changedTask) {
        expect(after, before.id).not.toBe(before);
        expect(Object.keys(after)).toEqual(["id", "text", "completed", "expanded", "subtasks"]);
        for (const sub of before.subtasks) {
          const subAfter = after.subtasks.find((s) => s.id === sub.id);
          if (!subAfter) continue;
          if (sub.id === changedSub) {
            expect(subAfter).not.toBe(sub);
            expect(Object.keys(subAfter)).toEqual(["id", "text", "completed"]);
          } else expect(subAfter, sub.id).toBe(sub);
        }
      } else {
        expect(after, before.id).toBe(before);
      }
    }
  });

  it("keeps the subtask list itself when only task fields change", () => {
    expect(ops.toggleTask(list, "A").find((t) => t.id === "A")!.subtasks).toBe(A.subtasks);
    expect(ops.setTaskText(list, "A", "x")[0]!.subtasks).toBe(A.subtasks);
  });
});
