// The one table of keys. Each action the keyboard reaches carries its label,
// its keys as the user is shown them, the test that recognises a key press,
// and what it asks of the store at each level that handles it. The level
// handlers (keys.ts), the shortcuts dialog, the shortcuts hint and the
// toolbar's titles are all read from here.

import type { Direction, EngineAction, KeyModifiers } from "./types";

export interface TaskRowKeyContext {
  readonly taskId: string;
  /** This task is the one being edited: the row ignores every key. */
  readonly isBeingEdited: boolean;
}

export interface SubtaskRowKeyContext {
  readonly taskId: string;
  readonly subtaskId: string;
  /** This subtask is the one being edited: the row ignores every key. */
  readonly isBeingEdited: boolean;
}

export interface SubtaskInputKeyContext {
  readonly taskId: string;
}

export interface EditFieldKeyContext {
  readonly itemId: string;
  readonly isSubtask: boolean;
  /** For a subtask: its task's id. */
  readonly taskId?: string;
}

type NoContext = Readonly<Record<string, never>>;

/** The levels that handle keys, each with what its handlers are given. */
export interface KeyLevels {
  /** The window, for a key from outside any text field. */
  readonly window: NoContext;
  /** The window, for a key from a text field (after the field has seen it). */
  readonly windowFromTextField: NoContext;
  readonly taskRow: TaskRowKeyContext;
  readonly subtaskRow: SubtaskRowKeyContext;
  readonly newTaskInput: NoContext;
  readonly subtaskInput: SubtaskInputKeyContext;
  readonly editField: EditFieldKeyContext;
}
export type KeyLevel = keyof KeyLevels;

/**
 * Keys as they are shown: pieces pressed together (joined by " + "), each
 * piece one cap or several that are alternatives ("↑", "↓").
 */
export type ShownKeys = readonly (readonly string[])[];

export interface KeyAction {
  /** What the shortcuts dialog and the toolbar call it. */
  readonly label: string;
  readonly keys: ShownKeys;
  /** Its words in the shortcuts hint, for the actions the hint lists. */
  readonly hint?: string;
  /** Whether a key press, by the value it produces, is this action's. */
  readonly test: (key: string, mods: KeyModifiers) => boolean;
  /** What it asks of the store at each level that handles it. */
  readonly on: { readonly [L in KeyLevel]?: (context: KeyLevels[L], key: string) => EngineAction };
}

const isArrow = (key: string) => key === "ArrowUp" || key === "ArrowDown";
const direction = (key: string): Direction => (key === "ArrowUp" ? "up" : "down");
const isZ = (key: string) => key === "z" || key === "Z";
const ctrlOrCmd = (mods: KeyModifiers) => mods.ctrlKey || mods.metaKey;
const reorders = (mods: KeyModifiers) => mods.altKey || mods.ctrlKey;

// Rows match the letters "e", "s" and "a" in lower case only, so with Shift
// or Caps Lock they do nothing there; the window's "c" and "z" match either.
export const KEY_ACTIONS = {
  toggleShortcuts: {
    label: "Toggle this menu",
    keys: [["?"]],
    hint: "shortcuts",
    test: (key) => key === "?",
    on: { window: () => ({ type: "toggleShortcutsDialog" }) },
  },
  collapseAll: {
    label: "Collapse all",
    keys: [["C"]],
    hint: "collapse all",
    test: (key) => key === "c" || key === "C",
    on: { window: () => ({ type: "collapseAll" }) },
  },
  undo: {
    label: "Undo",
    keys: [["Ctrl"], ["Z"]],
    test: (key, mods) => isZ(key) && ctrlOrCmd(mods) && !mods.shiftKey,
    on: { window: () => ({ type: "undo" }) },
  },
  redo: {
    label: "Redo",
    keys: [["Ctrl"], ["Shift"], ["Z"]],
    test: (key, mods) => isZ(key) && ctrlOrCmd(mods) && mods.shiftKey,
    on: { window: () => ({ type: "redo" }) },
  },
  focusNewTask: {
    label: "Focus new task input",
    keys: [["/"]],
    hint: "new task",
    test: (key) => key === "/",
    on: { window: () => ({ type: "focusNewTaskInput" }) },
  },
  navigate: {
    label: "Navigate list",
    keys: [["↑", "↓"]],
    hint: "navigate",
    test: (key, mods) => isArrow(key) && !reorders(mods),
    on: {
      taskRow: ({ taskId }, key) => ({ type: "moveFocus", itemId: taskId, direction: direction(key) }),
      subtaskRow: ({ subtaskId }, key) => ({ type: "moveFocus", itemId: subtaskId, direction: direction(key) }),
    },
  },
  reorder: {
    label: "Reorder item",
    keys: [["Alt"], ["↑", "↓"]],
    hint: "reorder",
    test: (key, mods) => isArrow(key) && reorders(mods),
    on: {
      taskRow: ({ taskId }, key) => ({ type: "moveTask", taskId, direction: direction(key) }),
      subtaskRow: ({ taskId, subtaskId }, key) => ({
        type: "moveSubtask",
        taskId,
        subtaskId,
        direction: direction(key),
      }),
    },
  },
  toggleComplete: {
    label: "Toggle complete",
    keys: [["Space"]],
    hint: "toggle",
    test: (key) => key === " " || key === "Enter",
    on: {
      taskRow: ({ taskId }) => ({ type: "toggleTask", taskId }),
      subtaskRow: ({ taskId, subtaskId }) => ({ type: "toggleSubtask", taskId, subtaskId }),
    },
  },
  openSubtasks: {
    label: "Open subtasks",
    keys: [["→"]],
    test: (key) => key === "ArrowRight",
    on: { taskRow: ({ taskId }) => ({ type: "expandTask", taskId }) },
  },
  closeSubtasks: {
    label: "Close subtasks",
    keys: [["←"]],
    test: (key) => key === "ArrowLeft",
    on: { taskRow: ({ taskId }) => ({ type: "collapseTask", taskId }) },
  },
  edit: {
    label: "Edit item",
    keys: [["E"]],
    hint: "edit",
    test: (key) => key === "e",
    on: {
      taskRow: ({ taskId }) => ({ type: "beginEdit", itemId: taskId }),
      subtaskRow: ({ subtaskId }) => ({ type: "beginEdit", itemId: subtaskId }),
    },
  },
  addSubtask: {
    label: "Add subtask",
    keys: [["S"]],
    hint: "add subtask",
    test: (key) => key === "s" || key === "a",
    on: { taskRow: ({ taskId }) => ({ type: "openSubtaskInput", taskId }) },
  },
  delete: {
    label: "Delete item",
    keys: [["Del"]],
    hint: "delete",
    test: (key) => key === "Delete" || key === "Backspace",
    on: {
      taskRow: ({ taskId }) => ({ type: "deleteTask", taskId }),
      subtaskRow: ({ taskId, subtaskId }) => ({ type: "deleteSubtask", taskId, subtaskId }),
    },
  },
  saveEdit: {
    label: "Save edit",
    keys: [["Enter"]],
    test: (key) => key === "Enter",
    on: {
      editField: ({ itemId, isSubtask, taskId }) => ({ type: "commitEdit", itemId, isSubtask, taskId }),
    },
  },
  // Enter in the new-task input and in a subtask input is left to the field:
  // it submits the field's form, whose handler adds the task or subtask.
  add: {
    label: "Add",
    keys: [["Enter"]],
    test: (key) => key === "Enter",
    on: {},
  },
  cancelEdit: {
    label: "Cancel edit",
    keys: [["Esc"]],
    test: (key) => key === "Escape",
    on: {
      editField: ({ itemId }) => ({ type: "cancelEdit", itemId }),
      newTaskInput: () => ({ type: "focusLastVisibleRow" }),
      subtaskInput: ({ taskId }) => ({ type: "focusTaskRow", taskId }),
      windowFromTextField: () => ({ type: "escapeFromTextField" }),
    },
  },
} as const satisfies Record<string, KeyAction>;

export type KeyActionName = keyof typeof KEY_ACTIONS;

/** The first action of the table that `level` handles and the key press is, and what it asks. */
export function keyActionAt<L extends KeyLevel>(
  level: L,
  key: string,
  mods: KeyModifiers,
  context: KeyLevels[L],
): EngineAction | null {
  for (const action of Object.values(KEY_ACTIONS) as KeyAction[]) {
    const handler = action.on[level];
    if (handler && action.test(key, mods)) return handler(context, key);
  }
  return null;
}

/** The shortcuts dialog, top to bottom: each row names its actions ("Undo / Redo") and shows the first one's keys. */
export const SHORTCUTS_DIALOG_ROWS: readonly (readonly KeyActionName[])[] = [
  ["toggleShortcuts"],
  ["collapseAll"],
  ["undo", "redo"],
  ["focusNewTask"],
  ["navigate"],
  ["reorder"],
  ["toggleComplete"],
  ["edit"],
  ["addSubtask"],
  ["delete"],
  ["saveEdit", "add"],
  ["cancelEdit"],
];

export interface ShortcutRow {
  readonly description: string;
  readonly keys: ShownKeys;
}

export function shortcutsDialogRows(): readonly ShortcutRow[] {
  return SHORTCUTS_DIALOG_ROWS.map((names) => ({
    description: names.map((name) => KEY_ACTIONS[name].label).join(" / "),
    keys: KEY_ACTIONS[names[0]!].keys,
  }));
}

/** The keys written as one text: pieces joined by "+", alternatives side by side ("Ctrl+Shift+Z", "Alt+↑↓"). */
export function keysText(keys: ShownKeys): string {
  return keys.map((piece) => piece.join("")).join("+");
}

/** A button's title for the action it shares with a key: "Undo (Ctrl+Z)". */
export function keyTitle(name: KeyActionName): string {
  const action = KEY_ACTIONS[name];
  return `${action.label} (${keysText(action.keys)})`;
}

/** The shortcuts hint's pieces, in the table's order: the key cap (upper case) and the words after it. */
export function shortcutsHintPieces(): readonly (readonly [cap: string, words: string])[] {
  return (Object.values(KEY_ACTIONS) as KeyAction[]).flatMap((action) =>
    action.hint === undefined ? [] : [[keysText(action.keys).toUpperCase(), action.hint] as const],
  );
}
