// The key tables: for each level that handles keys, a pure function from the
// key, its modifiers and the level's context to the action to run and what to
// do with the event. The view only wires keydown events to these.
//
// Order of handling (the view's event bubbling gives it): the focused text
// field first, then the row around the focus, then the window. A task row lets
// its keys go on to the window (which handles none of them); a subtask row
// stops every key it handles.

import type { Direction, EngineAction, KeyModifiers, KeyOutcome } from "./types";

const NOT_HANDLED: KeyOutcome = { action: null, preventDefault: false, stopPropagation: false, blurField: false };

function handled(action: EngineAction | null, stopPropagation = false, blurField = false): KeyOutcome {
  return { action, preventDefault: true, stopPropagation, blurField };
}

export interface WindowKeyContext {
  /** The key comes from a text field (any input element or text area). */
  readonly fromTextField: boolean;
}

/** Global shortcuts, and Escape from a text field. */
export function windowKey(key: string, mods: KeyModifiers, context: WindowKeyContext): KeyOutcome {
  if (context.fromTextField) {
    // Typing, Enter, Ctrl/Cmd+Z and "/", "?", "c" stay with the field.
    return key === "Escape"
      ? { action: { type: "escapeFromTextField" }, preventDefault: false, stopPropagation: false, blurField: true }
      : NOT_HANDLED;
  }
  switch (key) {
    case "/":
      return handled({ type: "focusNewTaskInput" });
    case "?":
      return handled({ type: "toggleShortcutsDialog" });
    case "c":
    case "C":
      return handled({ type: "collapseAll" });
    case "z":
    case "Z":
      if (!mods.ctrlKey && !mods.metaKey) return NOT_HANDLED;
      return handled({ type: mods.shiftKey ? "redo" : "undo" });
    default:
      return NOT_HANDLED;
  }
}

function arrowDirection(key: string): Direction | null {
  return key === "ArrowUp" ? "up" : key === "ArrowDown" ? "down" : null;
}

export interface TaskRowKeyContext {
  readonly taskId: string;
  /** This task is the one being edited: the row ignores every key. */
  readonly isBeingEdited: boolean;
}

/** Keys on a task row or a control inside it. Propagation is never stopped. */
export function taskRowKey(key: string, mods: KeyModifiers, context: TaskRowKeyContext): KeyOutcome {
  if (context.isBeingEdited) return NOT_HANDLED;
  const { taskId } = context;
  const direction = arrowDirection(key);
  if (direction) {
    return handled(
      mods.altKey || mods.ctrlKey
        ? { type: "moveTask", taskId, direction }
        : { type: "moveFocus", itemId: taskId, direction },
    );
  }
  switch (key) {
    case "Enter":
    case " ":
      return handled({ type: "toggleTask", taskId });
    case "ArrowRight":
      return handled({ type: "expandTask", taskId });
    case "ArrowLeft":
      return handled({ type: "collapseTask", taskId });
    case "e":
      return handled({ type: "beginEdit", itemId: taskId });
    case "Backspace":
    case "Delete":
      return handled({ type: "deleteTask", taskId });
    case "s":
    case "a":
      return handled({ type: "openSubtaskInput", taskId });
    default:
      return NOT_HANDLED;
  }
}

export interface SubtaskRowKeyContext {
  readonly taskId: string;
  readonly subtaskId: string;
  /** This subtask is the one being edited: the row ignores every key. */
  readonly isBeingEdited: boolean;
}

/** Keys on a subtask row or its check button. Every handled key goes no further. */
export function subtaskRowKey(key: string, mods: KeyModifiers, context: SubtaskRowKeyContext): KeyOutcome {
  if (context.isBeingEdited) return NOT_HANDLED;
  const { taskId, subtaskId } = context;
  const direction = arrowDirection(key);
  if (direction) {
    return handled(
      mods.altKey || mods.ctrlKey
        ? { type: "moveSubtask", taskId, subtaskId, direction }
        : { type: "moveFocus", itemId: subtaskId, direction },
      true,
    );
  }
  switch (key) {
    case "Enter":
    case " ":
      return handled({ type: "toggleSubtask", taskId, subtaskId }, true);
    case "e":
      return handled({ type: "beginEdit", itemId: subtaskId }, true);
    case "Backspace":
    case "Delete":
      return handled({ type: "deleteSubtask", taskId, subtaskId }, true);
    default:
      return NOT_HANDLED;
  }
}

/**
 * Keys in the new-task input. Enter is left to the field: it submits the form,
 * whose submit handler dispatches addTask.
 */
export function newTaskInputKey(key: string, _mods: KeyModifiers): KeyOutcome {
  return key === "Escape" ? handled({ type: "focusLastVisibleRow" }, false, true) : NOT_HANDLED;
}

export interface SubtaskInputKeyContext {
  readonly taskId: string;
}

/**
 * Keys in a task's subtask input. Enter is left to the field: it submits the
 * form, whose submit handler dispatches addSubtask.
 */
export function subtaskInputKey(key: string, _mods: KeyModifiers, context: SubtaskInputKeyContext): KeyOutcome {
  return key === "Escape" ? handled({ type: "focusTaskRow", taskId: context.taskId }, false, true) : NOT_HANDLED;
}

export interface EditFieldKeyContext {
  readonly itemId: string;
  readonly isSubtask: boolean;
  /** For a subtask: its task's id. */
  readonly taskId?: string;
}

/** Keys in the edit field: Enter saves, Escape cancels, every other key edits the text. */
export function editFieldKey(key: string, _mods: KeyModifiers, context: EditFieldKeyContext): KeyOutcome {
  if (key === "Enter") {
    return {
      action: { type: "commitEdit", itemId: context.itemId, isSubtask: context.isSubtask, taskId: context.taskId },
      preventDefault: false,
      stopPropagation: false,
      blurField: false,
    };
  }
  if (key === "Escape") {
    return {
      action: { type: "cancelEdit", itemId: context.itemId },
      preventDefault: false,
      stopPropagation: false,
      blurField: false,
    };
  }
  return NOT_HANDLED;
}
