// The view's one handle on the engine: `dispatch` sends an action to the store
// and carries out the focus move it asks for, through the registries of the
// rows and inputs drawn now. Components reach it through ViewContext; it never
// changes for the life of the page, so memoized cards are not redrawn because
// of it.
import { createContext, useContext, useSyncExternalStore } from "react";
import type { EngineAction, EngineSnapshot, TaskStore } from "../engine";
import { createFocusRunner } from "./focus";
import { createRegistries, type ViewRegistries } from "./registry";
import { perfMark } from "./perfMarks";
import { createSettledWork, type SettledWork } from "./settledWork";

export interface ViewController extends ViewRegistries {
  readonly store: TaskStore;
  /** Drawing that waits until the page has settled (see ./settledWork). */
  readonly settled: SettledWork;
  /** Runs an action and the focus move it asks for. */
  dispatch(action: EngineAction): void;
}

export function createViewController(store: TaskStore): ViewController {
  const registries = createRegistries();
  const runFocusRequest = createFocusRunner(registries);
  const dispatch = (action: EngineAction) => {
    perfMark("action:start");
    runFocusRequest(store.dispatch(action));
    perfMark("action:end");
  };
  return {
    ...registries,
    store,
    settled: createSettledWork(),
    dispatch,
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
