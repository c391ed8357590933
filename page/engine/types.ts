// The records of the document, the editing state around it, and the shapes the
// engine hands to the view. Everything here is plain data: the engine never
// touches the DOM, the view never edits a list.

/** A child item of exactly one task. Fields are kept in this order. */
export interface Subtask {
  readonly id: string;
  readonly text: string;
  readonly completed: boolean;
}

/** A top-level item. Fields are kept in this order. */
export interface Task {
  readonly id: string;
  readonly text: string;
  readonly completed: boolean;
  readonly expanded: boolean;
  readonly subtasks: readonly Subtask[];
}

/** The whole document: tasks in display order, top to bottom. Never changed in place. */
export type TaskList = readonly Task[];

export type Direction = "up" | "down";

/** Short-lived view state around edits; never recorded in the history, never stored. */
export interface EditingState {
  /** Text of the new-task input ("main-todo-input"). */
  readonly newTaskDraft: string;
  /** Text of each task's subtask input, by task id. Entries are never removed. */
  readonly subtaskDrafts: ReadonlyMap<string, string>;
  /** The one task or subtask whose text is being edited, or null. */
  readonly editingId: string | null;
  /** Text of the open edit field. */
  readonly editText: string;
  /** Set by Escape in the edit field: the commit attempt that follows saves nothing. */
  readonly cancelMark: boolean;
}

/** Theme id, mode and hint flag as read from storage at start and changed since. */
export interface ViewPreferences {
  /** Taken as stored, unchecked; "glass" when missing or empty. */
  readonly themeId: string;
  /** False only when the stored mode is exactly "light". */
  readonly darkMode: boolean;
  /** False once the hint was dismissed (stored "true"). */
  readonly hintVisible: boolean;
}

/** The engine's state apart from the edit history: the present list and the view state around it. */
export interface EngineState {
  /** The present list of the edit history. */
  readonly tasks: TaskList;
  readonly editing: EditingState;
  readonly preferences: ViewPreferences;
  /** Whether the shortcuts dialog is shown. */
  readonly shortcutsDialogOpen: boolean;
  /** Task whose row (or a control inside it) holds keyboard focus; drives the card highlight. */
  readonly focusedTaskId: string | null;
}

/** The view state: everything of EngineState that is not the document. */
export type ViewState = Omit<EngineState, "tasks">;

/** What the view renders from; a new object exactly when something in it changed. */
export interface EngineSnapshot extends EngineState {
  readonly canUndo: boolean;
  readonly canRedo: boolean;
}

/**
 * Where keyboard focus should go.
 * - row: the row registered under this task or subtask id;
 * - new-task-input: the element with id "main-todo-input";
 * - subtask-input: the element with id "subtask-input-" + taskId.
 */
export type FocusTarget =
  | { readonly kind: "row"; readonly itemId: string }
  | { readonly kind: "new-task-input" }
  | { readonly kind: "subtask-input"; readonly taskId: string };

/**
 * A focus move for the view to carry out. delayMs null means at once (in the
 * event handler); 0 or 100 means after a timer of that many milliseconds, with
 * the target looked up in the registries when the timer fires (nothing happens
 * if it is gone by then).
 */
export interface FocusRequest {
  readonly target: FocusTarget;
  readonly delayMs: 0 | 100 | null;
}

/** Every user-level action the view (or a key table) can ask of the store. */
export type EngineAction =
  | { readonly type: "addTask" }
  | { readonly type: "addSubtask"; readonly taskId: string }
  | { readonly type: "toggleTask"; readonly taskId: string }
  | { readonly type: "toggleSubtask"; readonly taskId: string; readonly subtaskId: string }
  | { readonly type: "toggleExpanded"; readonly taskId: string }
  /** A click on the task row: toggles the panel unless this task is being edited. */
  | { readonly type: "clickTaskRow"; readonly taskId: string }
  /** ArrowRight on a task row: open the panel if closed. */
  | { readonly type: "expandTask"; readonly taskId: string }
  /** ArrowLeft on a task row: close the panel if open. */
  | { readonly type: "collapseTask"; readonly taskId: string }
  /** "s" / "a" on a task row: open the panel if closed, focus its subtask input after 100 ms. */
  | { readonly type: "openSubtaskInput"; readonly taskId: string }
  | { readonly type: "collapseAll" }
  /** Begin editing an item; its present text is looked up in the present list. */
  | { readonly type: "beginEdit"; readonly itemId: string }
  | {
      readonly type: "commitEdit";
      readonly itemId: string;
      readonly isSubtask: boolean;
      /** For a subtask: its task's id. */
      readonly taskId?: string;
    }
  | { readonly type: "cancelEdit"; readonly itemId: string }
  | { readonly type: "deleteTask"; readonly taskId: string }
  | { readonly type: "deleteSubtask"; readonly taskId: string; readonly subtaskId: string }
  | { readonly type: "moveTask"; readonly taskId: string; readonly direction: Direction }
  | {
      readonly type: "moveSubtask";
      readonly taskId: string;
      readonly subtaskId: string;
      readonly direction: Direction;
    }
  | { readonly type: "moveFocus"; readonly itemId: string; readonly direction: Direction }
  | { readonly type: "undo" }
  | { readonly type: "redo" }
  /** "/": focus the new-task input at once. */
  | { readonly type: "focusNewTaskInput" }
  /** "?": open the shortcuts dialog if closed, close it if open. */
  | { readonly type: "toggleShortcutsDialog" }
  /** Escape in the new-task input: focus the last visible row at once (if any). */
  | { readonly type: "focusLastVisibleRow" }
  /** Escape in a subtask input: focus its task's row at once. */
  | { readonly type: "focusTaskRow"; readonly taskId: string }
  /** Escape reaching the window from a text field: close any open edit, marking it cancelled. */
  | { readonly type: "escapeFromTextField" }
  /** One drag swap: the dragged task changes places with the neighbour it passed. */
  | { readonly type: "reorderTasks"; readonly draggedId: string; readonly neighbourId: string }
  /** Removes every completed task (the daily clear). */
  | { readonly type: "clearCompletedTasks" }
  /** Puts a whole list in place of the present one, as one change (a restored snapshot). */
  | { readonly type: "replaceList"; readonly list: TaskList }
  /** Typing in the new-task input. */
  | { readonly type: "setNewTaskDraft"; readonly text: string }
  /** Typing in a task's subtask input. */
  | { readonly type: "setSubtaskDraft"; readonly taskId: string; readonly text: string }
  /** Typing in the open edit field. */
  | { readonly type: "setEditText"; readonly text: string }
  /** The task whose row (or a control in it) now holds keyboard focus, or null. */
  | { readonly type: "setFocusedTaskId"; readonly taskId: string | null }
  | { readonly type: "setShortcutsDialogOpen"; readonly open: boolean }
  /** Sets the theme id and stores it under "app-theme". */
  | { readonly type: "setThemeId"; readonly themeId: string }
  /** Sets the mode and stores it under "theme-mode". */
  | { readonly type: "setDarkMode"; readonly darkMode: boolean }
  /** Hides the shortcuts hint for good: stores "true" under "hideShortcutsHint". */
  | { readonly type: "dismissHint" };

/** The one action of the given type. */
export type ActionOf<T extends EngineAction["type"]> = Extract<EngineAction, { readonly type: T }>;

/** The keyboard modifiers a key table consults. */
export interface KeyModifiers {
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly shiftKey: boolean;
}

/**
 * The answer of a key table for one key press. action null means the key is
 * not handled at this level (preventDefault and stopPropagation are then false
 * unless stated). blurField asks the view to take focus from the text field the
 * event came from (before running the action's focus request).
 */
export interface KeyOutcome {
  readonly action: EngineAction | null;
  readonly preventDefault: boolean;
  readonly stopPropagation: boolean;
  readonly blurField: boolean;
}

/** Key-value storage as the page has it; any call may throw (quota, unavailable). */
export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

export interface Clock {
  /** Milliseconds since 1970-01-01 00:00:00 UTC. */
  now(): number;
}

export type TimerHandle = unknown;

export interface Timers {
  setTimeout(callback: () => void, delayMs: number): TimerHandle;
  clearTimeout(handle: TimerHandle): void;
}

export interface EngineConsole {
  warn(...args: unknown[]): void;
  error(...args: unknown[]): void;
}

/** Everything the engine needs from the platform, injected so it runs without a browser. */
export interface EngineDeps {
  readonly storage: KeyValueStorage;
  readonly clock: Clock;
  readonly timers: Timers;
  readonly console: EngineConsole;
}
