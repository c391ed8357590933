// The task engine's public surface: the document's records and JSON text, the
// pure list builders, the action table, the edit history, storage and the daily
// clear, keyboard and focus rules, and the store that ties them together for
// the view.
//
// Usage from the view:
//   const store = createTaskStore({ storage: window.localStorage, clock: Date,
//     timers: { setTimeout: (f, ms) => window.setTimeout(f, ms), clearTimeout: (h) => window.clearTimeout(h as number) },
//     console });
//   const snapshot = useSyncExternalStore(store.subscribe, store.getSnapshot);
//   // after the first drawing: apply theme and mode, then
//   store.persistStartupState(); installWindowKeys(); store.checkDailyClear();
//   // on a key: const outcome = taskRowKey(event.key, event, { taskId, isBeingEdited });
//   //   if (outcome.preventDefault) event.preventDefault(); ... blurField ...;
//   //   const focus = outcome.action && store.dispatch(outcome.action); run focus request.
//   // Which action a key asks for: the table of keys in keyActions.ts; what an
//   // action does: actionHandlers[action.type] in actions.ts.

export type {
  ActionOf,
  Clock,
  Direction,
  EditingState,
  EngineAction,
  EngineConsole,
  EngineDeps,
  EngineSnapshot,
  EngineState,
  FocusRequest,
  FocusTarget,
  KeyModifiers,
  KeyOutcome,
  KeyValueStorage,
  Subtask,
  Task,
  TaskList,
  TimerHandle,
  Timers,
  ViewPreferences,
  ViewState,
} from "./types";

export {
  createItemIdSource,
  encodeTaskList,
  isTrimmedCodePoint,
  makeSubtask,
  makeTask,
  seedTaskList,
  trimText,
  type ItemIdSource,
} from "./model";
export { decodeTaskList, type DecodeResult } from "./decode";

/** Pure list builders: (list, args) → new list sharing every untouched record. */
export * as listOps from "./operations";

export { createEditHistory, type EditHistory, type ListUpdate } from "./history";
export {
  DEFAULT_THEME_ID,
  HIDE_HINT_KEY,
  LAST_CLEARED_KEY,
  MODE_KEY,
  THEME_KEY,
  TODOS_KEY,
  loadTaskList,
  loadViewPreferences,
  SafeStorage,
} from "./storage";
export { actionHandlers, runAction, type ActionEnv, type ActionOutcome } from "./actions";
export {
  createDailyClear,
  decideDailyClear,
  formatDateString,
  msUntilNextMidnight,
  type DailyClear,
  type DailyClearDeps,
} from "./dailyClear";
export { NEW_TASK_INPUT_ID, SUBTASK_INPUT_ID_PREFIX, focusTargetElementId, moveFocus, visibleItemIds } from "./focus";
export {
  KEY_ACTIONS,
  keyTitle,
  keysText,
  shortcutsDialogRows,
  shortcutsHintPieces,
  type KeyAction,
  type KeyActionName,
  type ShortcutRow,
  type ShownKeys,
} from "./keyActions";
export {
  editFieldKey,
  newTaskInputKey,
  subtaskInputKey,
  subtaskRowKey,
  taskRowKey,
  windowKey,
  type EditFieldKeyContext,
  type SubtaskInputKeyContext,
  type SubtaskRowKeyContext,
  type TaskRowKeyContext,
  type WindowKeyContext,
} from "./keys";
export { createTaskStore, type TaskStore } from "./store";
