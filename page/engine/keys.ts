// The key handlers of each level: which action a key press asks for comes
// from the table of keys (keyActions.ts); what happens to the event comes
// from the level. The view only wires keydown events to these.
//
// Order of handling (the view's event bubbling gives it): the focused text
// field first, then the row around the focus, then the window. A task row lets
// its keys go on to the window (which handles none of them); a subtask row
// stops every key it handles.

import {
  keyActionAt,
  type EditFieldKeyContext,
  type KeyLevel,
  type KeyLevels,
  type SubtaskInputKeyContext,
  type SubtaskRowKeyContext,
  type TaskRowKeyContext,
} from "./keyActions";
import type { KeyModifiers, KeyOutcome } from "./types";

export type { EditFieldKeyContext, SubtaskInputKeyContext, SubtaskRowKeyContext, TaskRowKeyContext };

const NOT_HANDLED: KeyOutcome = { action: null, preventDefault: false, stopPropagation: false, blurField: false };

/** What each level does with the event of a key it handles. */
const LEVEL_EVENT: { readonly [L in KeyLevel]: Omit<KeyOutcome, "action"> } = {
  window: { preventDefault: true, stopPropagation: false, blurField: false },
  // Typing, Enter, Ctrl/Cmd+Z and "/", "?", "c" stay with the field; Escape
  // takes focus from it and closes any open edit.
  windowFromTextField: { preventDefault: false, stopPropagation: false, blurField: true },
  taskRow: { preventDefault: true, stopPropagation: false, blurField: false },
  subtaskRow: { preventDefault: true, stopPropagation: true, blurField: false },
  newTaskInput: { preventDefault: true, stopPropagation: false, blurField: true },
  subtaskInput: { preventDefault: true, stopPropagation: false, blurField: true },
  // Enter and Escape keep their default: the field's own handling follows.
  editField: { preventDefault: false, stopPropagation: false, blurField: false },
};

function outcomeAt<L extends KeyLevel>(level: L, key: string, mods: KeyModifiers, context: KeyLevels[L]): KeyOutcome {
  const action = keyActionAt(level, key, mods, context);
  return action ? { action, ...LEVEL_EVENT[level] } : NOT_HANDLED;
}

export interface WindowKeyContext {
  /** The key comes from a text field (any input element or text area). */
  readonly fromTextField: boolean;
}

/** Global shortcuts, and Escape from a text field. */
export function windowKey(key: string, mods: KeyModifiers, context: WindowKeyContext): KeyOutcome {
  return outcomeAt(context.fromTextField ? "windowFromTextField" : "window", key, mods, {});
}

/** Keys on a task row or a control inside it. Propagation is never stopped. */
export function taskRowKey(key: string, mods: KeyModifiers, context: TaskRowKeyContext): KeyOutcome {
  return context.isBeingEdited ? NOT_HANDLED : outcomeAt("taskRow", key, mods, context);
}

/** Keys on a subtask row or its check button. Every handled key goes no further. */
export function subtaskRowKey(key: string, mods: KeyModifiers, context: SubtaskRowKeyContext): KeyOutcome {
  return context.isBeingEdited ? NOT_HANDLED : outcomeAt("subtaskRow", key, mods, context);
}

/** Keys in the new-task input. Enter is left to the field: it submits the form (addTask). */
export function newTaskInputKey(key: string, mods: KeyModifiers): KeyOutcome {
  return outcomeAt("newTaskInput", key, mods, {});
}

/** Keys in a task's subtask input. Enter is left to the field: it submits the form (addSubtask). */
export function subtaskInputKey(key: string, mods: KeyModifiers, context: SubtaskInputKeyContext): KeyOutcome {
  return outcomeAt("subtaskInput", key, mods, context);
}

/** Keys in the edit field: Enter saves, Escape cancels, every other key edits the text. */
export function editFieldKey(key: string, mods: KeyModifiers, context: EditFieldKeyContext): KeyOutcome {
  return outcomeAt("editField", key, mods, context);
}
