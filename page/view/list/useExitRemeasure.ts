// Re-measure after exits: the change that has the list slide its cards when
// a removed card, having played its exit in place, leaves the DOM.
//
// A card taken out after its exit changes no other card's props, so nothing
// would read the places of the cards below before it leaves the DOM, and they
// would jump into its gap. AnimatePresence asks the layout group context to
// draw again when the exits complete, in the same call that asks for the
// removal drawing; this context's forceRender draws the list again in the
// removal drawing itself, with a new change value, so the cards' places are
// read before the DOM changes.
//
// Cards the list stops drawing for scrolling leave at once and move no
// other card, so their going draws nothing again: that drawing could read
// the cards' places across the page's own scroll corrections.
import { useLayoutEffect, useMemo, useRef, useState } from "react";
import type { TaskList } from "../../engine";

/**
 * The layout group context for the list's presence, and the value the
 * cards' slides follow: it changes with the list and when exits complete.
 */
export function useExitRemeasure(tasks: TaskList, indexById: ReadonlyMap<string, number>) {
  const [exitsCompleted, setExitsCompleted] = useState(0);
  const removalPending = useRef(false);
  const layoutGroup = useMemo(
    () => ({
      forceRender: () => {
        if (!removalPending.current) return;
        removalPending.current = false;
        setExitsCompleted((count) => count + 1);
      },
    }),
    [],
  );
  const shownIds = useRef(indexById);
  useLayoutEffect(() => {
    for (const id of shownIds.current.keys()) {
      if (!indexById.has(id)) {
        removalPending.current = true;
        break;
      }
    }
    shownIds.current = indexById;
  }, [indexById]);
  const layoutChange = useMemo(() => ({ tasks, exitsCompleted }), [tasks, exitsCompleted]);
  return { layoutGroup, layoutChange };
}
