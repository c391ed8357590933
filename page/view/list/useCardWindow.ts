// Draws only the task cards near the visible part of the page (see
// ./cardWindow). Each job has its own hook: the cards' heights
// (./useCardMeasures), the stretch of the list in view (./useVisibleSpan),
// which cards play their entrance (./useCardEntrances) and bringing a card
// into the drawing for a focus move (./useCardReveal); this one plans the
// window from them.
import { useMemo, useState, type RefObject } from "react";
import { type TaskList } from "../../engine";
import { planCardWindow, type CardWindowPlan } from "./cardWindow";
import { useCardEntrances } from "./useCardEntrances";
import { useCardMeasures } from "./useCardMeasures";
import { useCardReveal } from "./useCardReveal";
import { useVisibleSpan } from "./useVisibleSpan";

/** What each drawn card takes from the window. Stable for the life of the list. */
export interface DrawnCardSupport {
  /** Ref callback for a card's element: measured while drawn. */
  readonly track: (element: HTMLElement | null) => (() => void) | undefined;
  /** Whether the card of this task, drawn now, plays its entrance (asked once, at mount). */
  readonly entering: (taskId: string) => boolean;
}

export interface CardWindow {
  readonly plan: CardWindowPlan;
  /** Each listed task's place in the list, by id. */
  readonly indexById: ReadonlyMap<string, number>;
  readonly cardSupport: DrawnCardSupport;
}

function sameIndices(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((index, k) => index === b[k]);
}

/**
 * `indices`, or the array returned last time while it holds the same ones:
 * the plan is made again only when the pinned places change.
 */
function useSameIndices(indices: readonly number[]): readonly number[] {
  const [kept, setKept] = useState(indices);
  if (sameIndices(kept, indices)) return kept;
  setKept(indices);
  return indices;
}

/**
 * The cards of `tasks` to draw in the list element of `listRef`, with the
 * tasks of `pinnedIds` drawn wherever they are (focus inside, dragged), and
 * every card between the task of `joinedId` and the visible part (the dragged
 * card: each swap takes the task next to it, however fast the page scrolls).
 */
export function useCardWindow(
  listRef: RefObject<HTMLElement | null>,
  tasks: TaskList,
  pinnedIds: readonly (string | null)[],
  joinedId: string | null = null,
): CardWindow {
  const indexById = useMemo(() => {
    const byId = new Map<string, number>();
    tasks.forEach((task, index) => byId.set(task.id, index));
    return byId;
  }, [tasks]);
  const { span, width } = useVisibleSpan(listRef);
  const { heights, track } = useCardMeasures(listRef, tasks, indexById, width);
  const entering = useCardEntrances(indexById);
  const revealedId = useCardReveal(tasks);

  // The first and last cards are always drawn: Tab from the header and
  // Shift+Tab from the new-task input reach the list's ends from the first
  // frame, wherever the page is scrolled and whether or not the drawing has
  // caught up with the scroll yet.
  const ends = tasks.length === 0 ? [] : [0, tasks.length - 1];
  const pinned = useSameIndices([
    ...ends,
    ...[...pinnedIds, revealedId].flatMap((id) => {
      const index = id === null ? undefined : indexById.get(id);
      return index === undefined ? [] : [index];
    }),
  ]);
  const joined = joinedId === null ? null : (indexById.get(joinedId) ?? null);
  const plan = useMemo(() => planCardWindow(heights, span, pinned, joined), [heights, span, pinned, joined]);

  const cardSupport = useMemo<DrawnCardSupport>(() => ({ track, entering }), [track, entering]);
  return { plan, indexById, cardSupport };
}
