// Entrances: which cards play their entrance when they are drawn.
import { useCallback, useLayoutEffect, useRef } from "react";

/**
 * Whether the card of a task, drawn now, plays its entrance: the cards of the
 * first drawing and of tasks added since the last one do; cards drawn because
 * the page scrolled to them or because a list change made room for them do
 * not. Asked once, when a card mounts.
 */
export function useCardEntrances(indexById: ReadonlyMap<string, number>): (taskId: string) => boolean {
  const shownIndexById = useRef<ReadonlyMap<string, number> | null>(null);
  useLayoutEffect(() => {
    shownIndexById.current = indexById;
  });
  return useCallback((taskId: string) => {
    const shown = shownIndexById.current;
    return shown === null || !shown.has(taskId);
  }, []);
}
