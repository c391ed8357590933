// Drafts and the one open edit: view state around changes, never recorded in
// the history and never stored. Pure transitions over an immutable state.

import { trimText } from "./model";
import type { EditingState } from "./types";

export const initialEditingState: EditingState = {
  newTaskDraft: "",
  subtaskDrafts: new Map(),
  editingId: null,
  editText: "",
  cancelMark: false,
};

export function withNewTaskDraft(state: EditingState, text: string): EditingState {
  return text === state.newTaskDraft ? state : { ...state, newTaskDraft: text };
}

/** Sets one task's subtask draft; the other entries stay. Entries are never removed. */
export function withSubtaskDraft(state: EditingState, taskId: string, text: string): EditingState {
  if (state.subtaskDrafts.get(taskId) === text) return state;
  const drafts = new Map(state.subtaskDrafts);
  drafts.set(taskId, text);
  return { ...state, subtaskDrafts: drafts };
}

export function withEditText(state: EditingState, text: string): EditingState {
  return text === state.editText ? state : { ...state, editText: text };
}

/** Opens the edit of one item with its present text; clears a leftover cancel mark. */
export function beginEditState(state: EditingState, itemId: string, text: string): EditingState {
  return { ...state, editingId: itemId, editText: text, cancelMark: false };
}

/** Escape in the edit field: close the edit and mark it so the commit that follows saves nothing. */
export function cancelEditState(state: EditingState): EditingState {
  return { ...state, editingId: null, cancelMark: true };
}

/** Escape from any text field at window level: the mark is set only while an edit is still open. */
export function escapeFromTextFieldState(state: EditingState): EditingState {
  if (state.editingId === null) return state;
  return { ...state, editingId: null, cancelMark: true };
}

export type CommitPlan =
  /** The edit ends without saving and focus stays where it is. */
  | { readonly kind: "discard"; readonly state: EditingState }
  /** Save `text` (trimmed, non-empty) into the item, then focus its row. */
  | { readonly kind: "save"; readonly state: EditingState; readonly text: string };

/**
 * What a commit attempt of `itemId` does. A cancel mark is cleared and nothing
 * saved; an attempt for an item that is not the one being edited (a late blur
 * of a field already closed) saves nothing either, so an edit text is never
 * written into another item; text empty after trimming closes the edit unsaved.
 */
export function planCommit(state: EditingState, itemId: string): CommitPlan {
  if (state.cancelMark) {
    return { kind: "discard", state: { ...state, cancelMark: false, editingId: null } };
  }
  if (state.editingId !== itemId) return { kind: "discard", state };
  const closed: EditingState = { ...state, editingId: null };
  const text = trimText(state.editText);
  return text === "" ? { kind: "discard", state: closed } : { kind: "save", state: closed, text };
}
