// Where the focusable rows and the subtask inputs on screen are found by id,
// so that keys and delayed focus moves reach what is drawn at that moment.
import { useCallback } from "react";

/** Rows of tasks and subtasks together, by item id. */
export const rowRegistry = new Map<string, HTMLElement>();

/** Subtask inputs of the open subtask panels, by task id. */
export const subtaskInputRegistry = new Map<string, HTMLInputElement>();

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

/**
 * Draws the card holding a row (task or subtask id) that is not drawn now,
 * then calls `then`. Set by the card list while it is mounted.
 */
export const cardReveal: { current: ((itemId: string, then: () => void) => void) | null } = { current: null };
