// The edit history: whole snapshots of the list, one position in force, and
// the present list's JSON text kept so a change encodes only the candidate.
// Texts are compared task by task over the per-task text cache, which equals
// comparing the whole texts.

import { encodeTaskList, sameTaskListText } from "./model";
import type { TaskList } from "./types";

export type ListUpdate = TaskList | ((present: TaskList) => TaskList);

export interface EditHistory {
  readonly present: TaskList;
  /** JSON text of the present list. */
  readonly presentText: string;
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  /** Number of entries (for inspection and benchmarks). */
  readonly size: number;
  /** Every entry, oldest first, and the index of the present one (for inspection in tests). */
  entries(): { readonly entries: readonly TaskList[]; readonly position: number };
  /** Records the candidate unless its text equals the present one; true when recorded. */
  setTaskList(next: ListUpdate): boolean;
  /** Steps back one entry; true when the present list was replaced. */
  undo(): boolean;
  /** Steps forward one entry; true when the present list was replaced. */
  redo(): boolean;
  /**
   * Rewrites every entry, the present one included, without making a step:
   * the position and so canUndo and canRedo stay. For changes that are not
   * the user's own (a change from the sync server), which undo and redo must
   * neither revert nor bring back. True when the present list's text changed.
   */
  rewriteEntries(rewrite: (entry: TaskList) => TaskList): boolean;
}

/**
 * `onReplace` runs each time the present list is replaced by another snapshot
 * (a recorded change, an undo, a redo) with the new list and its text.
 */
export function createEditHistory(
  initial: TaskList,
  onReplace: (present: TaskList, text: string) => void = () => {},
  encode: (list: TaskList) => string = encodeTaskList,
  sameText: (a: TaskList, b: TaskList) => boolean = sameTaskListText,
): EditHistory {
  const entries: TaskList[] = [initial];
  let position = 0;
  let presentText = encode(initial);

  const moveTo = (index: number): void => {
    position = index;
    presentText = encode(entries[position]!);
    onReplace(entries[position]!, presentText);
  };

  return {
    get present() {
      return entries[position]!;
    },
    get presentText() {
      return presentText;
    },
    get canUndo() {
      return position > 0;
    },
    get canRedo() {
      return position < entries.length - 1;
    },
    get size() {
      return entries.length;
    },
    entries() {
      return { entries: [...entries], position };
    },
    setTaskList(next) {
      const present = entries[position]!;
      const candidate = typeof next === "function" ? next(present) : next;
      if (candidate === present) return false;
      if (sameText(candidate, present)) return false;
      const text = encode(candidate);
      entries.length = position + 1;
      entries.push(candidate);
      position = entries.length - 1;
      presentText = text;
      onReplace(candidate, text);
      return true;
    },
    undo() {
      if (position === 0) return false;
      moveTo(position - 1);
      return true;
    },
    redo() {
      if (position >= entries.length - 1) return false;
      moveTo(position + 1);
      return true;
    },
    rewriteEntries(rewrite) {
      const present = entries[position]!;
      for (let i = 0; i < entries.length; i++) entries[i] = rewrite(entries[i]!);
      const next = entries[position]!;
      if (next === present || sameText(next, present)) return false;
      moveTo(position);
      return true;
    },
  };
}
