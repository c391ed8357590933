// Keyboard focus over the list as one flat column of rows, and the focus
// requests the view carries out.

import type { Direction, FocusRequest, FocusTarget, TaskList } from "./types";

/** Ids of the visible rows in order: each task, then its subtasks while it is expanded. */
export function visibleItemIds(list: TaskList): string[] {
  const ids: string[] = [];
  for (const task of list) {
    ids.push(task.id);
    if (task.expanded) for (const subtask of task.subtasks) ids.push(subtask.id);
  }
  return ids;
}

/**
 * The row that focus moves to from `itemId`: the visible item just before (up)
 * or after (down); null when the id is not visible or at either end.
 */
export function moveFocus(list: TaskList, itemId: string, direction: Direction): string | null {
  const ids = visibleItemIds(list);
  const index = ids.indexOf(itemId);
  if (index < 0) return null;
  return ids[direction === "up" ? index - 1 : index + 1] ?? null;
}

export function rowTarget(itemId: string): FocusTarget {
  return { kind: "row", itemId };
}

export const NEW_TASK_INPUT_ID = "main-todo-input";
export const SUBTASK_INPUT_ID_PREFIX = "subtask-input-";

/** The element id of an input target; null for a row (rows are found in the row registry). */
export function focusTargetElementId(target: FocusTarget): string | null {
  switch (target.kind) {
    case "new-task-input":
      return NEW_TASK_INPUT_ID;
    case "subtask-input":
      return SUBTASK_INPUT_ID_PREFIX + target.taskId;
    case "row":
      return null;
  }
}

export function focusRequest(target: FocusTarget, delayMs: FocusRequest["delayMs"]): FocusRequest {
  return { target, delayMs };
}
