// Where the focusable rows and the subtask inputs on screen are found by id,
// so that keys and delayed focus moves reach what is drawn at that moment. The
// controller owns one set of registries for the life of the page.
import { useCallback } from "react";

export interface ViewRegistries {
  /** Rows of tasks and subtasks together, by item id. */
  readonly rows: Map<string, HTMLElement>;
  /** Subtask inputs of the open subtask panels, by task id. */
  readonly subtaskInputs: Map<string, HTMLInputElement>;
  /**
   * Draws the card holding a row (task or subtask id) that is not drawn now,
   * then calls `then`. Set by the card list while it is mounted.
   */
  readonly cardReveal: { current: ((itemId: string, then: () => void) => void) | null };
}

export function createRegistries(): ViewRegistries {
  return { rows: new Map(), subtaskInputs: new Map(), cardReveal: { current: null } };
}

/**
 * A ref callback that keeps `registry[key]` pointing at the element while it
 * is mounted and drops the entry when it goes (only if it is still ours: a
 * new element under the same key may have registered first).
 */
export function useRegistration<E extends HTMLElement>(registry: Map<string, E>, key: string) {
  return useCallback(
    (element: E | null): (() => void) | undefined => {
      if (!element) return undefined;
      registry.set(key, element);
      return () => {
        if (registry.get(key) === element) registry.delete(key);
      };
    },
    [registry, key],
  );
}
