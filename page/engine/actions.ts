// What every action does, in one table: action type → handler. A handler takes
// the engine's state and the action and returns what changes (a new list for
// the edit history, a step through it, view state, storage writes) and where
// focus goes. Handlers touch nothing themselves; the store carries out the
// outcome.

import {
  beginEditState,
  cancelEditState,
  escapeFromTextFieldState,
  planCommit,
  withEditText,
  withNewTaskDraft,
  withSubtaskDraft,
} from "./editing";
import { focusRequest, moveFocus, rowTarget, visibleItemIds } from "./focus";
import { trimText } from "./model";
import * as ops from "./operations";
import { HIDE_HINT_KEY, MODE_KEY, THEME_KEY, modeValue } from "./storage";
import type { ActionOf, EngineAction, EngineState, FocusRequest, TaskList, ViewPreferences, ViewState } from "./types";

/** What one action asks of the store. Every field is optional: nothing named, nothing done. */
export interface ActionOutcome {
  /** The new list, recorded through the edit history unless its text equals the present one's. */
  readonly list?: TaskList;
  /** One step back or forward through the edit history. */
  readonly step?: "undo" | "redo";
  /** View state that changes; fields left out stay. */
  readonly view?: Partial<ViewState>;
  /** Storage writes, in order: [key, value]. */
  readonly writes?: ReadonlyArray<readonly [string, string]>;
  /** Where focus goes, whether or not the list changed. */
  readonly focus?: FocusRequest;
  /** Where focus goes only if `list` was recorded. */
  readonly focusIfRecorded?: FocusRequest;
}

/** What a handler may ask of its surroundings besides the state. */
export interface ActionEnv {
  /** A fresh item id, distinct from every id of `list` and every id issued before. */
  newItemId(list: TaskList): string;
}

type Handler<T extends EngineAction["type"]> = (
  state: EngineState,
  action: ActionOf<T>,
  env: ActionEnv,
) => ActionOutcome;

const NOTHING: ActionOutcome = {};

const row = (itemId: string, delayMs: FocusRequest["delayMs"]): FocusRequest =>
  focusRequest(rowTarget(itemId), delayMs);

const findTask = (state: EngineState, taskId: string) => state.tasks.find((task) => task.id === taskId);

/** The preferences with one value set; the same object when it already holds that value. */
function withPreference<K extends keyof ViewPreferences>(
  preferences: ViewPreferences,
  key: K,
  value: ViewPreferences[K],
): ViewPreferences {
  return preferences[key] === value ? preferences : { ...preferences, [key]: value };
}

/** Opens or closes a task's panel when it is not already so. */
function setExpanded(state: EngineState, taskId: string, open: boolean): ActionOutcome {
  const task = findTask(state, taskId);
  return task && task.expanded !== open ? { list: ops.toggleExpanded(state.tasks, taskId) } : NOTHING;
}

export const actionHandlers: { readonly [T in EngineAction["type"]]: Handler<T> } = {
  // ---- changes of the list ----
  addTask(state, _action, env) {
    const text = trimText(state.editing.newTaskDraft);
    if (text === "") return NOTHING;
    return {
      list: ops.addTask(state.tasks, env.newItemId(state.tasks), text),
      view: { editing: withNewTaskDraft(state.editing, "") },
    };
  },
  addSubtask(state, { taskId }, env) {
    const draft = state.editing.subtaskDrafts.get(taskId);
    const text = draft === undefined ? "" : trimText(draft);
    if (text === "") return NOTHING;
    return {
      list: ops.addSubtask(state.tasks, taskId, env.newItemId(state.tasks), text),
      view: { editing: withSubtaskDraft(state.editing, taskId, "") },
      focus: focusRequest({ kind: "subtask-input", taskId }, 0),
    };
  },
  toggleTask: (state, { taskId }) => ({ list: ops.toggleTask(state.tasks, taskId) }),
  toggleSubtask: (state, { taskId, subtaskId }) => ({ list: ops.toggleSubtask(state.tasks, taskId, subtaskId) }),
  toggleExpanded: (state, { taskId }) => ({ list: ops.toggleExpanded(state.tasks, taskId) }),
  clickTaskRow: (state, { taskId }) =>
    state.editing.editingId === taskId ? NOTHING : { list: ops.toggleExpanded(state.tasks, taskId) },
  expandTask: (state, { taskId }) => setExpanded(state, taskId, true),
  collapseTask: (state, { taskId }) => setExpanded(state, taskId, false),
  openSubtaskInput: (state, { taskId }) => ({
    ...setExpanded(state, taskId, true),
    focus: focusRequest({ kind: "subtask-input", taskId }, 100),
  }),
  collapseAll: (state) => ({ list: ops.collapseAll(state.tasks) }),
  deleteTask: (state, { taskId }) => ({ list: ops.deleteTask(state.tasks, taskId) }),
  deleteSubtask: (state, { taskId, subtaskId }) => ({
    list: ops.deleteSubtask(state.tasks, taskId, subtaskId),
    focus: row(taskId, 0),
  }),
  moveTask: (state, { taskId, direction }) => ({
    list: ops.moveTask(state.tasks, taskId, direction),
    focusIfRecorded: row(taskId, 0),
  }),
  moveSubtask: (state, { taskId, subtaskId, direction }) => ({
    list: ops.moveSubtask(state.tasks, taskId, subtaskId, direction),
    focusIfRecorded: row(subtaskId, 0),
  }),
  reorderTasks: (state, { draggedId, neighbourId }) => ({
    list: ops.reorderTasks(state.tasks, draggedId, neighbourId),
  }),
  clearCompletedTasks: (state) => ({ list: ops.clearCompletedTasks(state.tasks) }),
  replaceList: (_state, action) => ({ list: action.list }),

  // ---- the edit history ----
  undo: () => ({ step: "undo" }),
  redo: () => ({ step: "redo" }),

  // ---- editing an item's text ----
  beginEdit(state, { itemId }) {
    const found = ops.findItem(state.tasks, itemId);
    if (!found) return NOTHING;
    return { view: { editing: beginEditState(state.editing, itemId, (found.subtask ?? found.task).text) } };
  },
  commitEdit(state, { itemId, isSubtask, taskId }) {
    const plan = planCommit(state.editing, itemId);
    if (plan.kind === "discard") return { view: { editing: plan.state } };
    return {
      list: isSubtask
        ? ops.setSubtaskText(state.tasks, taskId ?? "", itemId, plan.text)
        : ops.setTaskText(state.tasks, itemId, plan.text),
      view: { editing: plan.state },
      focus: row(itemId, 0),
    };
  },
  cancelEdit: (state, { itemId }) => ({ view: { editing: cancelEditState(state.editing) }, focus: row(itemId, 0) }),
  escapeFromTextField: (state) => ({ view: { editing: escapeFromTextFieldState(state.editing) } }),

  // ---- typing (view state only) ----
  setNewTaskDraft: (state, { text }) => ({ view: { editing: withNewTaskDraft(state.editing, text) } }),
  setSubtaskDraft: (state, { taskId, text }) => ({ view: { editing: withSubtaskDraft(state.editing, taskId, text) } }),
  setEditText: (state, { text }) => ({ view: { editing: withEditText(state.editing, text) } }),

  // ---- keyboard focus ----
  moveFocus(state, { itemId, direction }) {
    const target = moveFocus(state.tasks, itemId, direction);
    return target === null ? NOTHING : { focus: row(target, null) };
  },
  focusNewTaskInput: () => ({ focus: focusRequest({ kind: "new-task-input" }, null) }),
  focusLastVisibleRow(state) {
    const visible = visibleItemIds(state.tasks);
    const last = visible[visible.length - 1];
    return last === undefined ? NOTHING : { focus: row(last, null) };
  },
  focusTaskRow: (_state, { taskId }) => ({ focus: row(taskId, null) }),
  setFocusedTaskId: (_state, { taskId }) => ({ view: { focusedTaskId: taskId } }),

  // ---- overlays and preferences ----
  toggleShortcutsDialog: (state) => ({ view: { shortcutsDialogOpen: !state.shortcutsDialogOpen } }),
  setShortcutsDialogOpen: (_state, { open }) => ({ view: { shortcutsDialogOpen: open } }),
  setThemeId: (state, { themeId }) => ({
    writes: [[THEME_KEY, themeId]],
    view: { preferences: withPreference(state.preferences, "themeId", themeId) },
  }),
  setDarkMode: (state, { darkMode }) => ({
    writes: [[MODE_KEY, modeValue(darkMode)]],
    view: { preferences: withPreference(state.preferences, "darkMode", darkMode) },
  }),
  dismissHint: (state) => ({
    writes: [[HIDE_HINT_KEY, "true"]],
    view: { preferences: withPreference(state.preferences, "hintVisible", false) },
  }),
};

/** The outcome of one action: looks its handler up in the table. */
export function runAction(state: EngineState, action: EngineAction, env: ActionEnv): ActionOutcome {
  const handler = actionHandlers[action.type] as Handler<EngineAction["type"]>;
  return handler(state, action, env);
}
