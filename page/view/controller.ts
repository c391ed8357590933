// The view's one handle on the engine: reads snapshots, sends actions and
// carries out the focus moves they ask for. Components reach it through
// ViewContext; it never changes for the life of the page, so memoized cards
// are not redrawn because of it.
import { createContext, useContext, useSyncExternalStore } from "react";
import type { EngineAction, EngineSnapshot, KeyOutcome, TaskStore } from "../engine";
import { createFocusRunner } from "./focus";
import { perfMark } from "./perfMarks";
import { applyMode, applyTheme } from "./themes";

export interface ViewController {
  readonly store: TaskStore;
  /** Runs an action and the focus moves it asks for. */
  dispatch(action: EngineAction): void;
  /** Applies a key table's answer to the event: default, propagation, blur, action. */
  handleKeyOutcome(event: KeyEventLike, outcome: KeyOutcome): void;
  setNewTaskDraft(text: string): void;
  setSubtaskDraft(taskId: string, text: string): void;
  setEditText(text: string): void;
  setFocusedTaskId(taskId: string | null): void;
  openShortcutsDialog(): void;
  closeShortcutsDialog(): void;
  dismissHint(): void;
  chooseTheme(themeId: string): void;
  toggleMode(): void;
  reorderTasks(draggedId: string, neighbourId: string): void;
}

/** The parts of a DOM or React keyboard event that a key outcome acts on. */
export interface KeyEventLike {
  readonly target: EventTarget | null;
  preventDefault(): void;
  stopPropagation(): void;
}

export function createViewController(store: TaskStore): ViewController {
  const runFocusRequest = createFocusRunner();
  const dispatch = (action: EngineAction) => {
    perfMark("action:start");
    runFocusRequest(store.dispatch(action));
    perfMark("action:end");
  };
  return {
    store,
    dispatch,
    handleKeyOutcome(event, outcome) {
      if (outcome.preventDefault) event.preventDefault();
      if (outcome.stopPropagation) event.stopPropagation();
      if (outcome.blurField && event.target instanceof HTMLElement) event.target.blur();
      if (outcome.action) dispatch(outcome.action);
    },
    setNewTaskDraft: (text) => store.setNewTaskDraft(text),
    setSubtaskDraft: (taskId, text) => store.setSubtaskDraft(taskId, text),
    setEditText: (text) => store.setEditText(text),
    setFocusedTaskId: (taskId) => store.setFocusedTaskId(taskId),
    openShortcutsDialog: () => store.setShortcutsDialogOpen(true),
    closeShortcutsDialog: () => store.setShortcutsDialogOpen(false),
    dismissHint: () => store.dismissHint(),
    chooseTheme: (themeId) => {
      perfMark("action:start");
      applyTheme(themeId, (id) => store.setThemeId(id));
      perfMark("action:end");
    },
    toggleMode: () => {
      perfMark("action:start");
      applyMode(!store.getSnapshot().preferences.darkMode, (dark) => store.setDarkMode(dark));
      perfMark("action:end");
    },
    reorderTasks: (draggedId, neighbourId) => store.reorderTasks(draggedId, neighbourId),
  };
}

export const ViewContext = createContext<ViewController | null>(null);

export function useController(): ViewController {
  const controller = useContext(ViewContext);
  if (!controller) throw new Error("The view is drawn outside its ViewContext");
  return controller;
}

/** A piece of the engine's snapshot; redraws only when that piece changes. */
export function useSnapshot<T>(select: (snapshot: EngineSnapshot) => T): T {
  const { store } = useController();
  return useSyncExternalStore(store.subscribe, () => select(store.getSnapshot()));
}
