// The engine as one store: the edit history with its storage write, the
// editing state, the view preferences, the daily clear and the midnight timer.
// The view subscribes to it, renders its snapshot and calls its methods; every
// method that implies a focus move returns it as a FocusRequest.

import { decideDailyClear, formatDateString, msUntilNextMidnight } from "./dailyClear";
import {
  beginEditState,
  cancelEditState,
  escapeFromTextFieldState,
  initialEditingState,
  planCommit,
  withEditText,
  withNewTaskDraft,
  withSubtaskDraft,
} from "./editing";
import { focusRequest, moveFocus, rowTarget, visibleItemIds } from "./focus";
import { createEditHistory, type ListUpdate } from "./history";
import { createItemIdSource, trimText } from "./model";
import * as ops from "./operations";
import {
  HIDE_HINT_KEY,
  LAST_CLEARED_KEY,
  MODE_KEY,
  SafeStorage,
  THEME_KEY,
  TODOS_KEY,
  loadTaskList,
  loadViewPreferences,
  modeValue,
} from "./storage";
import type {
  Direction,
  EditingState,
  EngineAction,
  EngineDeps,
  EngineSnapshot,
  FocusRequest,
  TaskList,
  TimerHandle,
  ViewPreferences,
} from "./types";

export type { ListUpdate };

export interface TaskStore {
  // ---- binding for the view (useSyncExternalStore) ----
  /** Calls `listener` after every change of the snapshot; returns the unsubscribe function. */
  subscribe(listener: () => void): () => void;
  /** The current snapshot; the same object until something in it changes. */
  getSnapshot(): EngineSnapshot;

  // ---- edit history ----
  /**
   * The single entry point of every change of the document: records `next`
   * (or `next(present)`) unless its JSON text equals the present list's, drops
   * the redo branch, stores it and notifies. True when recorded.
   */
  setTaskList(next: ListUpdate): boolean;
  /** Steps back one entry (and stores it); nothing at the first entry. */
  undo(): void;
  /** Steps forward one entry (and stores it); nothing at the last entry. */
  redo(): void;

  // ---- operations (each returns where focus goes, or null for "not moved") ----
  /** Adds the trimmed new-task draft as a task at the very end and empties the draft. */
  addTask(): FocusRequest | null;
  /** Adds the task's trimmed subtask draft as its last subtask; focus to its subtask input after 0 ms. */
  addSubtask(taskId: string): FocusRequest | null;
  toggleTask(taskId: string): FocusRequest | null;
  toggleSubtask(taskId: string, subtaskId: string): FocusRequest | null;
  toggleExpanded(taskId: string): FocusRequest | null;
  collapseAll(): FocusRequest | null;
  /** Opens the edit of an item with its current text. */
  beginEdit(itemId: string, text: string): FocusRequest | null;
  /** Ends the open edit, saving the trimmed edit text; focus to the item's row after 0 ms when saved. */
  commitEdit(itemId: string, isSubtask: boolean, taskId?: string): FocusRequest | null;
  /** Ends the edit without saving; focus to the item's row after 0 ms. */
  cancelEdit(itemId: string): FocusRequest | null;
  deleteTask(taskId: string): FocusRequest | null;
  /** Focus to the task's row after 0 ms. */
  deleteSubtask(taskId: string, subtaskId: string): FocusRequest | null;
  /** Focus to the moved task's row after 0 ms when it moved. */
  moveTask(taskId: string, direction: Direction): FocusRequest | null;
  moveSubtask(taskId: string, subtaskId: string, direction: Direction): FocusRequest | null;
  /** One drag swap of the dragged task with the neighbour it passed. True when recorded. */
  reorderTasks(draggedId: string, neighbourId: string): boolean;
  /** Removes every completed task (the daily clear). */
  clearCompletedTasks(): void;
  /** Runs one action (as produced by the key tables or the view's handlers). */
  dispatch(action: EngineAction): FocusRequest | null;

  // ---- typing (view state only) ----
  setNewTaskDraft(text: string): void;
  setSubtaskDraft(taskId: string, text: string): void;
  setEditText(text: string): void;

  // ---- keyboard focus ----
  /** Ids of the visible rows of the present list, in order. */
  visibleItemIds(): string[];
  /** Focus request for the row before/after `itemId`, or null (not visible, or at an end). */
  moveFocus(itemId: string, direction: Direction): FocusRequest | null;
  setFocusedTaskId(taskId: string | null): void;

  // ---- overlays and preferences ----
  toggleShortcutsDialog(): void;
  setShortcutsDialogOpen(open: boolean): void;
  /** Sets the theme id and stores it under "app-theme". */
  setThemeId(themeId: string): void;
  /** Sets the mode and stores it under "theme-mode". */
  setDarkMode(darkMode: boolean): void;
  /** Hides the shortcuts hint for good: stores "true" under "hideShortcutsHint". */
  dismissHint(): void;

  // ---- start-up and teardown ----
  /**
   * Right after the first drawing, once theme and mode are applied: writes
   * "app-theme", "theme-mode" and "tidra-todos" with the values in force. The
   * view then installs its window key handler and calls checkDailyClear.
   */
  persistStartupState(): void;
  /** Clears completed tasks when the stored clear date is not today; arms the midnight timer. */
  checkDailyClear(): void;
  /** Arms (or re-arms) the one-shot timer for the next local midnight. */
  armMidnightTimer(): void;
  /** Cancels the midnight timer; call when the view is torn down. */
  dispose(): void;
  /** A fresh identifier, distinct from every id of the present list and every id issued before. */
  newItemId(): string;
}

/** Start-up steps 1 and 2: reads the stored list (or the seed list) and the view preferences. */
export function createTaskStore(deps: EngineDeps): TaskStore {
  const storage = new SafeStorage(deps.storage, deps.console);
  const ids = createItemIdSource(deps.clock);
  const loaded = loadTaskList(storage, deps.clock, deps.console);
  if (!loaded.mayOverwrite) {
    deps.console.warn(`"${TODOS_KEY}" is left as stored during this run; changes are kept in memory only.`);
  }
  const writeList = (text: string): void => {
    if (loaded.mayOverwrite) storage.write(TODOS_KEY, text);
  };
  const history = createEditHistory(loaded.list, (_present, text) => writeList(text));

  let editing: EditingState = initialEditingState;
  let preferences: ViewPreferences = loadViewPreferences(storage);
  let shortcutsDialogOpen = false;
  let focusedTaskId: string | null = null;
  let midnightTimer: TimerHandle | null = null;
  let disposed = false;
  const listeners = new Set<() => void>();

  const build = (): EngineSnapshot => ({
    tasks: history.present,
    canUndo: history.canUndo,
    canRedo: history.canRedo,
    editing,
    preferences,
    shortcutsDialogOpen,
    focusedTaskId,
  });
  let snapshot = build();

  const publish = (): void => {
    const next = build();
    const prev = snapshot;
    if (
      next.tasks === prev.tasks &&
      next.canUndo === prev.canUndo &&
      next.canRedo === prev.canRedo &&
      next.editing === prev.editing &&
      next.preferences === prev.preferences &&
      next.shortcutsDialogOpen === prev.shortcutsDialogOpen &&
      next.focusedTaskId === prev.focusedTaskId
    ) {
      return;
    }
    snapshot = next;
    for (const listener of [...listeners]) listener();
  };

  const setEditing = (next: EditingState): void => {
    if (next !== editing) {
      editing = next;
      publish();
    }
  };

  const apply = (next: ListUpdate): boolean => {
    const recorded = history.setTaskList(next);
    if (recorded) publish();
    return recorded;
  };

  const present = (): TaskList => history.present;
  const row = (itemId: string, delayMs: FocusRequest["delayMs"]): FocusRequest => focusRequest(rowTarget(itemId), delayMs);

  const store: TaskStore = {
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    getSnapshot: () => snapshot,

    setTaskList: apply,
    undo() {
      if (history.undo()) publish();
    },
    redo() {
      if (history.redo()) publish();
    },

    addTask() {
      const text = trimText(editing.newTaskDraft);
      if (text === "") return null;
      apply((list) => ops.addTask(list, ids.newItemId(list), text));
      setEditing(withNewTaskDraft(editing, ""));
      return null;
    },
    addSubtask(taskId) {
      const draft = editing.subtaskDrafts.get(taskId);
      const text = draft === undefined ? "" : trimText(draft);
      if (text === "") return null;
      apply((list) => ops.addSubtask(list, taskId, ids.newItemId(list), text));
      setEditing(withSubtaskDraft(editing, taskId, ""));
      return focusRequest({ kind: "subtask-input", taskId }, 0);
    },
    toggleTask(taskId) {
      apply((list) => ops.toggleTask(list, taskId));
      return null;
    },
    toggleSubtask(taskId, subtaskId) {
      apply((list) => ops.toggleSubtask(list, taskId, subtaskId));
      return null;
    },
    toggleExpanded(taskId) {
      apply((list) => ops.toggleExpanded(list, taskId));
      return null;
    },
    collapseAll() {
      apply(ops.collapseAll);
      return null;
    },
    beginEdit(itemId, text) {
      setEditing(beginEditState(editing, itemId, text));
      return null;
    },
    commitEdit(itemId, isSubtask, taskId) {
      const plan = planCommit(editing, itemId);
      if (plan.kind === "save") {
        apply((list) =>
          isSubtask
            ? ops.setSubtaskText(list, taskId ?? "", itemId, plan.text)
            : ops.setTaskText(list, itemId, plan.text),
        );
      }
      setEditing(plan.state);
      return plan.kind === "save" ? row(itemId, 0) : null;
    },
    cancelEdit(itemId) {
      setEditing(cancelEditState(editing));
      return row(itemId, 0);
    },
    deleteTask(taskId) {
      apply((list) => ops.deleteTask(list, taskId));
      return null;
    },
    deleteSubtask(taskId, subtaskId) {
      apply((list) => ops.deleteSubtask(list, taskId, subtaskId));
      return row(taskId, 0);
    },
    moveTask(taskId, direction) {
      return apply((list) => ops.moveTask(list, taskId, direction)) ? row(taskId, 0) : null;
    },
    moveSubtask(taskId, subtaskId, direction) {
      return apply((list) => ops.moveSubtask(list, taskId, subtaskId, direction)) ? row(subtaskId, 0) : null;
    },
    reorderTasks(draggedId, neighbourId) {
      return apply((list) => ops.reorderTasks(list, draggedId, neighbourId));
    },
    clearCompletedTasks() {
      apply(ops.clearCompletedTasks);
    },
    dispatch(action) {
      return runAction(action);
    },

    setNewTaskDraft(text) {
      setEditing(withNewTaskDraft(editing, text));
    },
    setSubtaskDraft(taskId, text) {
      setEditing(withSubtaskDraft(editing, taskId, text));
    },
    setEditText(text) {
      setEditing(withEditText(editing, text));
    },

    visibleItemIds: () => visibleItemIds(present()),
    moveFocus(itemId, direction) {
      const target = moveFocus(present(), itemId, direction);
      return target === null ? null : row(target, null);
    },
    setFocusedTaskId(taskId) {
      if (taskId !== focusedTaskId) {
        focusedTaskId = taskId;
        publish();
      }
    },

    toggleShortcutsDialog() {
      store.setShortcutsDialogOpen(!shortcutsDialogOpen);
    },
    setShortcutsDialogOpen(open) {
      if (open !== shortcutsDialogOpen) {
        shortcutsDialogOpen = open;
        publish();
      }
    },
    setThemeId(themeId) {
      storage.write(THEME_KEY, themeId);
      if (themeId !== preferences.themeId) {
        preferences = { ...preferences, themeId };
        publish();
      }
    },
    setDarkMode(darkMode) {
      storage.write(MODE_KEY, modeValue(darkMode));
      if (darkMode !== preferences.darkMode) {
        preferences = { ...preferences, darkMode };
        publish();
      }
    },
    dismissHint() {
      storage.write(HIDE_HINT_KEY, "true");
      if (preferences.hintVisible) {
        preferences = { ...preferences, hintVisible: false };
        publish();
      }
    },

    persistStartupState() {
      storage.write(THEME_KEY, preferences.themeId);
      storage.write(MODE_KEY, modeValue(preferences.darkMode));
      writeList(history.presentText);
    },
    checkDailyClear() {
      const today = formatDateString(deps.clock.now());
      const decision = decideDailyClear(storage.read(LAST_CLEARED_KEY), today);
      if (decision === "clear") store.clearCompletedTasks();
      if (decision !== "same-day") storage.write(LAST_CLEARED_KEY, today);
      store.armMidnightTimer();
    },
    armMidnightTimer() {
      if (disposed) return;
      if (midnightTimer !== null) deps.timers.clearTimeout(midnightTimer);
      const delay = msUntilNextMidnight(deps.clock.now());
      midnightTimer = deps.timers.setTimeout(
        () => {
          midnightTimer = null;
          store.clearCompletedTasks();
          storage.write(LAST_CLEARED_KEY, formatDateString(deps.clock.now()));
          store.armMidnightTimer();
        },
        // A clock that gives no usable time must not make the timer spin.
        Number.isFinite(delay) && delay > 0 ? delay : 24 * 60 * 60 * 1000,
      );
    },
    dispose() {
      disposed = true;
      if (midnightTimer !== null) deps.timers.clearTimeout(midnightTimer);
      midnightTimer = null;
    },
    newItemId: () => ids.newItemId(present()),
  };

  function runAction(action: EngineAction): FocusRequest | null {
    switch (action.type) {
      case "addTask":
        return store.addTask();
      case "addSubtask":
        return store.addSubtask(action.taskId);
      case "toggleTask":
        return store.toggleTask(action.taskId);
      case "toggleSubtask":
        return store.toggleSubtask(action.taskId, action.subtaskId);
      case "toggleExpanded":
        return store.toggleExpanded(action.taskId);
      case "clickTaskRow":
        return editing.editingId === action.taskId ? null : store.toggleExpanded(action.taskId);
      case "expandTask":
      case "collapseTask": {
        const task = present().find((t) => t.id === action.taskId);
        const wantOpen = action.type === "expandTask";
        return task && task.expanded !== wantOpen ? store.toggleExpanded(action.taskId) : null;
      }
      case "openSubtaskInput": {
        const task = present().find((t) => t.id === action.taskId);
        if (task && !task.expanded) store.toggleExpanded(action.taskId);
        return focusRequest({ kind: "subtask-input", taskId: action.taskId }, 100);
      }
      case "collapseAll":
        return store.collapseAll();
      case "beginEdit": {
        const found = ops.findItem(present(), action.itemId);
        if (!found) return null;
        return store.beginEdit(action.itemId, (found.subtask ?? found.task).text);
      }
      case "commitEdit":
        return store.commitEdit(action.itemId, action.isSubtask, action.taskId);
      case "cancelEdit":
        return store.cancelEdit(action.itemId);
      case "deleteTask":
        return store.deleteTask(action.taskId);
      case "deleteSubtask":
        return store.deleteSubtask(action.taskId, action.subtaskId);
      case "moveTask":
        return store.moveTask(action.taskId, action.direction);
      case "moveSubtask":
        return store.moveSubtask(action.taskId, action.subtaskId, action.direction);
      case "moveFocus":
        return store.moveFocus(action.itemId, action.direction);
      case "undo":
        store.undo();
        return null;
      case "redo":
        store.redo();
        return null;
      case "focusNewTaskInput":
        return focusRequest({ kind: "new-task-input" }, null);
      case "toggleShortcutsDialog":
        store.toggleShortcutsDialog();
        return null;
      case "focusLastVisibleRow": {
        const visible = visibleItemIds(present());
        const last = visible[visible.length - 1];
        return last === undefined ? null : row(last, null);
      }
      case "focusTaskRow":
        return row(action.taskId, null);
      case "escapeFromTextField":
        setEditing(escapeFromTextFieldState(editing));
        return null;
    }
  }

  return store;
}
