// One pure list builder per change of the document. Each copies only the path
// to what it changes (the list, the changed task, and for a subtask change that
// task's subtask list and the changed subtask) and shares every other record.
// A builder that changes nothing returns the list it was given.

import { makeSubtask, makeTask } from "./model";
import type { Direction, Subtask, Task, TaskList } from "./types";

function withTask(task: Task, changes: Partial<Task>): Task {
  return makeTask(
    task.id,
    changes.text ?? task.text,
    changes.completed ?? task.completed,
    changes.expanded ?? task.expanded,
    changes.subtasks ?? task.subtasks,
  );
}

function withSubtask(subtask: Subtask, changes: Partial<Subtask>): Subtask {
  return makeSubtask(subtask.id, changes.text ?? subtask.text, changes.completed ?? subtask.completed);
}

function replaceAt<T>(items: readonly T[], index: number, item: T): readonly T[] {
  const copy = items.slice();
  copy[index] = item;
  return copy;
}

function swap<T>(items: readonly T[], i: number, j: number): readonly T[] {
  const copy = items.slice();
  copy[i] = items[j]!;
  copy[j] = items[i]!;
  return copy;
}

function neighbourIndex(index: number, direction: Direction): number {
  return direction === "up" ? index - 1 : index + 1;
}

/** Replace one task by `change(task)`; the list itself when the id is unknown. */
function updateTask(list: TaskList, taskId: string, change: (task: Task) => Task): TaskList {
  const index = list.findIndex((task) => task.id === taskId);
  if (index < 0) return list;
  return replaceAt(list, index, change(list[index]!));
}

/** Stable partition: open tasks in their order, then completed tasks in theirs. */
export function partitionByCompletion(list: TaskList): TaskList {
  const open: Task[] = [];
  const done: Task[] = [];
  for (const task of list) (task.completed ? done : open).push(task);
  return open.concat(done);
}

/** Appends a task (open, collapsed, no subtasks) after the last task. No partition. */
export function addTask(list: TaskList, id: string, text: string): TaskList {
  return [...list, makeTask(id, text)];
}

/** Appends an open subtask to the task; the task's own flag stays as it is. */
export function addSubtask(list: TaskList, taskId: string, id: string, text: string): TaskList {
  return updateTask(list, taskId, (task) => withTask(task, { subtasks: [...task.subtasks, makeSubtask(id, text)] }));
}

/** Inverts the task's completion, then partitions the whole list. */
export function toggleTask(list: TaskList, taskId: string): TaskList {
  const toggled = updateTask(list, taskId, (task) => withTask(task, { completed: !task.completed }));
  return toggled === list ? list : partitionByCompletion(toggled);
}

/**
 * Inverts the subtask's completion, re-evaluates its task (completed when all
 * of a non-empty subtask list are done, re-opened when one is open and it was
 * completed), then partitions the whole list.
 */
export function toggleSubtask(list: TaskList, taskId: string, subtaskId: string): TaskList {
  const taskIndex = list.findIndex((task) => task.id === taskId);
  if (taskIndex < 0) return list;
  const task = list[taskIndex]!;
  const subIndex = task.subtasks.findIndex((subtask) => subtask.id === subtaskId);
  if (subIndex < 0) return list;
  const subtask = task.subtasks[subIndex]!;
  const subtasks = replaceAt(task.subtasks, subIndex, withSubtask(subtask, { completed: !subtask.completed }));
  const allDone = subtasks.length > 0 && subtasks.every((s) => s.completed);
  const anyOpen = subtasks.some((s) => !s.completed);
  let completed = task.completed;
  if (allDone && !task.completed) completed = true;
  else if (anyOpen && task.completed) completed = false;
  return partitionByCompletion(replaceAt(list, taskIndex, withTask(task, { subtasks, completed })));
}

/** Opens or closes the task's subtask panel. No partition. */
export function toggleExpanded(list: TaskList, taskId: string): TaskList {
  return updateTask(list, taskId, (task) => withTask(task, { expanded: !task.expanded }));
}

/** Closes every open panel; tasks already closed are shared as they are. */
export function collapseAll(list: TaskList): TaskList {
  if (!list.some((task) => task.expanded)) return list;
  return list.map((task) => (task.expanded ? withTask(task, { expanded: false }) : task));
}

/** Sets a task's text (already trimmed and non-empty). */
export function setTaskText(list: TaskList, taskId: string, text: string): TaskList {
  return updateTask(list, taskId, (task) => withTask(task, { text }));
}

/** Sets a subtask's text (already trimmed and non-empty). */
export function setSubtaskText(list: TaskList, taskId: string, subtaskId: string, text: string): TaskList {
  const task = list.find((t) => t.id === taskId);
  const subIndex = task ? task.subtasks.findIndex((s) => s.id === subtaskId) : -1;
  if (!task || subIndex < 0) return list;
  return updateTask(list, taskId, (t) =>
    withTask(t, { subtasks: replaceAt(t.subtasks, subIndex, withSubtask(t.subtasks[subIndex]!, { text })) }),
  );
}

/** Removes the task with all its subtasks; order of the rest kept. */
export function deleteTask(list: TaskList, taskId: string): TaskList {
  const index = list.findIndex((task) => task.id === taskId);
  if (index < 0) return list;
  return [...list.slice(0, index), ...list.slice(index + 1)];
}

/** Removes one subtask; the task's completion is not re-evaluated. */
export function deleteSubtask(list: TaskList, taskId: string, subtaskId: string): TaskList {
  const task = list.find((t) => t.id === taskId);
  if (!task || !task.subtasks.some((s) => s.id === subtaskId)) return list;
  return updateTask(list, taskId, (t) => withTask(t, { subtasks: t.subtasks.filter((s) => s.id !== subtaskId) }));
}

/** Exchanges the task with its neighbour above or below; the list itself at either end. */
export function moveTask(list: TaskList, taskId: string, direction: Direction): TaskList {
  const index = list.findIndex((task) => task.id === taskId);
  if (index < 0) return list;
  const target = neighbourIndex(index, direction);
  if (target < 0 || target >= list.length) return list;
  return swap(list, index, target);
}

/** Exchanges the subtask with its neighbour inside its task; the list itself at either end. */
export function moveSubtask(list: TaskList, taskId: string, subtaskId: string, direction: Direction): TaskList {
  const task = list.find((t) => t.id === taskId);
  if (!task) return list;
  const index = task.subtasks.findIndex((s) => s.id === subtaskId);
  if (index < 0) return list;
  const target = neighbourIndex(index, direction);
  if (target < 0 || target >= task.subtasks.length) return list;
  return updateTask(list, taskId, (t) => withTask(t, { subtasks: swap(t.subtasks, index, target) }));
}

/** The drag swap: exchanges the dragged task with the neighbour it passed. */
export function reorderTasks(list: TaskList, draggedId: string, neighbourId: string): TaskList {
  const from = list.findIndex((task) => task.id === draggedId);
  const to = list.findIndex((task) => task.id === neighbourId);
  if (from < 0 || to < 0 || from === to) return list;
  return swap(list, from, to);
}

/** Removes every completed task with all its subtasks; open tasks keep theirs. */
export function clearCompletedTasks(list: TaskList): TaskList {
  return list.some((task) => task.completed) ? list.filter((task) => !task.completed) : list;
}

/** Finds an item by id among tasks and subtasks. */
export function findItem(list: TaskList, itemId: string): { task: Task; subtask: Subtask | null } | null {
  for (const task of list) {
    if (task.id === itemId) return { task, subtask: null };
    for (const subtask of task.subtasks) if (subtask.id === itemId) return { task, subtask };
  }
  return null;
}
