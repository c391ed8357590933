// The engine as one store: it holds the edit history (with its storage write),
// the view state and the preferences, publishes snapshots to the view, and runs
// actions. What an action does is looked up in the action table (actions.ts);
// the store only carries out the outcome and says where focus goes.

import { runAction, type ActionEnv } from "./actions";
import { createDailyClear } from "./dailyClear";
import { initialEditingState } from "./editing";
import { createEditHistory } from "./history";
import { createItemIdSource } from "./model";
import { decodeRemotePatch, remotePatchRewriter } from "./remotePatch";
import { MODE_KEY, SafeStorage, THEME_KEY, TODOS_KEY, loadTaskList, loadViewPreferences, modeValue } from "./storage";
import type { EngineAction, EngineDeps, EngineSnapshot, FocusRequest, TaskList, ViewState } from "./types";

export interface TaskStore {
  /** Calls `listener` after every change of the snapshot; returns the unsubscribe function. */
  subscribe(listener: () => void): () => void;
  /** The current snapshot; the same object until something in it changes. */
  getSnapshot(): EngineSnapshot;
  /** Runs one action (from a key table or a view handler); returns where focus goes, or null. */
  dispatch(action: EngineAction): FocusRequest | null;
  /**
   * Right after the first drawing, once theme and mode are applied: writes
   * "app-theme", "theme-mode" and "tidra-todos" with the values in force,
   * each unless storage already holds exactly that value. The view then installs its window key handler and calls checkDailyClear.
   */
  persistStartupState(): void;
  /** Clears completed tasks when the stored clear date is not today; arms the midnight timer. */
  checkDailyClear(): void;
  /**
   * Clears completed tasks once if a local midnight passed since the last
   * clear, and arms the midnight timer again. The view calls it when the
   * window regains focus or the page is shown again.
   */
  checkForNewDay(): void;
  /**
   * Applies a change that arrived from the sync server (JSON text or parsed)
   * to the present list and every history entry, not as a step of the user;
   * the present list is stored as after any change. False, with nothing
   * changed, when it is not a valid patch.
   */
  applyRemotePatch(patch: unknown): boolean;
  /** Cancels the daily clear's timers; call when the view is torn down. */
  dispose(): void;
  /** The entries of the edit history and the position of the present one, for tests and benchmarks. */
  historyEntries(): { readonly entries: readonly TaskList[]; readonly position: number };
}

/** Reads the stored list (or the seed list) and the view preferences. */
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
  const env: ActionEnv = { newItemId: (list) => ids.newItemId(list) };

  let view: ViewState = {
    editing: initialEditingState,
    preferences: loadViewPreferences(storage),
    shortcutsDialogOpen: false,
    focusedTaskId: null,
  };
  const listeners = new Set<() => void>();

  const build = (): EngineSnapshot => ({
    tasks: history.present,
    canUndo: history.canUndo,
    canRedo: history.canRedo,
    ...view,
  });
  let snapshot = build();

  /** A new snapshot, and a call to every listener, only when something in it changed. */
  const publish = (): void => {
    const next = build();
    const changed = (Object.keys(next) as Array<keyof EngineSnapshot>).some((key) => next[key] !== snapshot[key]);
    if (!changed) return;
    snapshot = next;
    for (const listener of [...listeners]) listener();
  };

  const dispatch = (action: EngineAction): FocusRequest | null => {
    const outcome = runAction({ tasks: history.present, ...view }, action, env);
    const recorded = outcome.list !== undefined && history.setTaskList(outcome.list);
    if (outcome.step === "undo") history.undo();
    if (outcome.step === "redo") history.redo();
    for (const [key, value] of outcome.writes ?? []) storage.write(key, value);
    if (outcome.view) view = { ...view, ...outcome.view };
    publish();
    return (recorded ? outcome.focusIfRecorded : undefined) ?? outcome.focus ?? null;
  };

  const dailyClear = createDailyClear({
    clock: deps.clock,
    timers: deps.timers,
    storage,
    clear: () => dispatch({ type: "clearCompletedTasks" }),
  });

  return {
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    getSnapshot: () => snapshot,
    dispatch,
    persistStartupState() {
      // What storage already holds is not written again: at a thousand tasks
      // the list's text is a third of a megabyte, written in the task that
      // ends with the first frame.
      const held = (key: string, value: string) => storage.read(key) === value;
      const themeId = view.preferences.themeId;
      const mode = modeValue(view.preferences.darkMode);
      if (!held(THEME_KEY, themeId)) storage.write(THEME_KEY, themeId);
      if (!held(MODE_KEY, mode)) storage.write(MODE_KEY, mode);
      if (!held(TODOS_KEY, history.presentText)) writeList(history.presentText);
    },
    applyRemotePatch(value) {
      const patch = decodeRemotePatch(value);
      if (!patch) return false;
      history.rewriteEntries(remotePatchRewriter(patch, history.present));
      // An item renamed under an open edit or the focused row keeps them.
      const renamed = new Map(patch.changes.flatMap((c) => (c.op === "renameId" ? [[c.from, c.to] as const] : [])));
      const { editingId } = view.editing;
      if (editingId !== null && renamed.has(editingId)) {
        view = { ...view, editing: { ...view.editing, editingId: renamed.get(editingId)! } };
      }
      if (view.focusedTaskId !== null && renamed.has(view.focusedTaskId)) {
        view = { ...view, focusedTaskId: renamed.get(view.focusedTaskId)! };
      }
      publish();
      return true;
    },
    checkDailyClear: () => dailyClear.checkAtStart(),
    checkForNewDay: () => dailyClear.checkForNewDay(),
    dispose: () => dailyClear.dispose(),
    historyEntries: () => history.entries(),
  };
}
