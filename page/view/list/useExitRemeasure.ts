// Re-measure after exits: the card list's layout group, and the change that
// has the list measure its cards for their slides.
//
// The list and its cards share one layout group, so a drawing that moves
// cards lets each of them slide from its old box, the cards whose own
// records did not change included.
//
// The cards' presence contexts stay the same from one drawing to the next
// (presence not affecting layout), so a list change draws only the cards
// whose own props changed. A card taken out after its exit changes no other
// card's props, though, so nothing would measure the cards below before it
// leaves the DOM, and they would jump into its gap. AnimatePresence asks the
// layout group to draw again when the exits complete, in the same call that
// asks for the removal drawing; this group's forceRender draws the list
// again in the removal drawing itself: the list measures itself before the
// DOM changes, which has every member of the group, the cards included,
// measured too, while the cards' own components are skipped as their props
// are unchanged.
//
// Cards the list stops drawing for scrolling leave at once and move no
// other card, so their going draws nothing again: that drawing could
// measure the cards across the page's own scroll corrections.
import { useLayoutEffect, useMemo, useRef, useState } from "react";
import type { TaskList } from "../../engine";
import { cardLayoutGroup } from "./cardLayoutGroup";

/**
 * The layout group for the list and its cards, and the value the list's
 * layout depends on: it changes with the order and when exits complete.
 */
export function useExitRemeasure(tasks: TaskList, indexById: ReadonlyMap<string, number>) {
  const [group] = useState(cardLayoutGroup);
  const [exitsCompleted, setExitsCompleted] = useState(0);
  const removalPending = useRef(false);
  const layoutGroup = useMemo(
    () => ({
      group,
      forceRender: () => {
        if (!removalPending.current) return;
        removalPending.current = false;
        setExitsCompleted((count) => count + 1);
      },
    }),
    [group],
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
  // The list measures the cards for their slides when the order changes or
  // exits complete, not when scrolling draws other cards.
  const layoutChange = useMemo(() => ({ tasks, exitsCompleted }), [tasks, exitsCompleted]);
  return { layoutGroup, layoutChange };
}
