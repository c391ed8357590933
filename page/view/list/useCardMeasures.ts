// Measures: each drawn card's height as its ResizeObserver reports it, and
// the height the window plans with for every card of the list.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from "react";
import { type Task, type TaskList } from "../../engine";
import { CARD_ID_ATTRIBUTE } from "./cardIdentity";
import { estimateCardHeight } from "./cardHeights";

/** A drawn card's height, valid while its record and the list's width stay the same. */
interface Measure {
  readonly task: Task;
  readonly width: number;
  readonly height: number;
}

export interface CardMeasures {
  /** Each listed card's height, measured or estimated, in list order. */
  readonly heights: readonly number[];
  /** Ref callback for a card's element: measured while drawn. */
  readonly track: (element: HTMLElement | null) => (() => void) | undefined;
}

/**
 * Scrolls by the change of height of the cards above the anchor, so the
 * anchor keeps its distance from the top of the window. The anchor is the
 * first card the reader already saw that reached into the view before
 * `changes` were laid out; cards drawn for the first time stood for space
 * and take or give room upward. With no such card in view, the top of the
 * view is the mark. Called from the resize observer, after the layout and
 * before the paint of the frame that shows the new heights, so no frame
 * shows the list moved. Before the changes, a card sat higher by the changes
 * of the cards before it, and its bottom also by its own.
 */
function keepAnchorInPlace(
  list: Element,
  changes: ReadonlyMap<Element, number>,
  firstSight: ReadonlySet<Element>,
  rest: { px: number },
): void {
  let shift = 0;
  let shiftAboveView: number | null = null;
  for (const card of Array.from(list.children)) {
    if (!card.hasAttribute(CARD_ID_ATTRIBUTE)) continue;
    const change = changes.get(card) ?? 0;
    const box = card.getBoundingClientRect();
    const bottomBefore = box.bottom - shift - change;
    if (bottomBefore > 0) {
      shiftAboveView ??= shift;
      if (box.top - shift >= window.innerHeight) break;
      if (!firstSight.has(card)) {
        correctScroll(shift, rest);
        return;
      }
    }
    shift += change;
  }
  correctScroll(shiftAboveView ?? shift, rest);
}

function correctScroll(by: number, rest: { px: number }): void {
  const wanted = by + rest.px;
  if (wanted === 0) return;
  const from = window.scrollY;
  window.scrollTo({ top: from + wanted, behavior: "instant" });
  rest.px = wanted - (window.scrollY - from);
  // A correction the page could not take at all (at either end) is not carried on.
  if (Math.abs(rest.px) >= 1) rest.px = 0;
}

/** The heights of the cards of `tasks` in the list element of `listRef`, at the list's `width`. */
export function useCardMeasures(
  listRef: RefObject<HTMLElement | null>,
  tasks: TaskList,
  indexById: ReadonlyMap<string, number>,
  width: number,
): CardMeasures {
  // The measures and the ids of the cards drawn now live for the life of the
  // list; `measured` is a new wrapper whenever a measure changed, so the
  // heights follow them.
  const [measures] = useState(() => new Map<string, Measure>());
  const [drawnIds] = useState(() => new Set<string>());
  // Each drawn card's height as last laid out, and the part of a scroll
  // correction the page could not take (it scrolls by whole pixels).
  const [shownHeights] = useState(() => new WeakMap<Element, number>());
  const [scrollRest] = useState(() => ({ px: 0 }));
  const [measured, setMeasured] = useState(() => ({ byId: measures as ReadonlyMap<string, Measure> }));

  // A drawn card keeps its measured height after its record changes: a panel
  // opening or closing changes the card's height frame by frame from the
  // height it had, and each frame's measure follows. Planning with the final
  // height at once would drop cards still on screen below it.
  const heights = useMemo(() => {
    return tasks.map((task) => {
      const measure = measured.byId.get(task.id);
      const current = measure && measure.width === width && (measure.task === task || drawnIds.has(task.id));
      return current ? measure.height : estimateCardHeight(task, width);
    });
  }, [tasks, measured, width, drawnIds]);

  // What the observer reads: the list and the heights of the last drawing
  // (observations come after the drawing's layout effects).
  const latest = useRef({ tasks, indexById, heights });
  useLayoutEffect(() => {
    latest.current = { tasks, indexById, heights };
  });

  const observer = useRef<ResizeObserver | null>(null);
  const track = useCallback(
    (element: HTMLElement | null) => {
      if (!element) return undefined;
      observer.current ??= new ResizeObserver((entries) => {
        const { tasks: present, indexById: indices, heights: used } = latest.current;
        const listWidth = window.innerWidth;
        // How much each card's height changed: against its last measure, or,
        // for a card drawn for the first time, against the space it took.
        const changes = new Map<Element, number>();
        const firstSight = new Set<Element>();
        let changed = false;
        for (const entry of entries) {
          const card = entry.target as HTMLElement;
          const id = card.getAttribute(CARD_ID_ATTRIBUTE);
          const index = id === null ? undefined : indices.get(id);
          if (id === null || index === undefined || !card.isConnected) continue;
          // Unrounded, as the layout places the cards: a rounded height per
          // card would add up to whole rows over a long list.
          const height = entry.borderBoxSize[0]?.blockSize ?? card.offsetHeight;
          const shown = shownHeights.get(card);
          if (shown === undefined) firstSight.add(card);
          const previous = shown ?? used[index] ?? height;
          shownHeights.set(card, height);
          if (height !== previous) changes.set(card, height - previous);
          const before = measures.get(id);
          if (before?.height === height && before.task === present[index] && before.width === listWidth) continue;
          measures.set(id, { task: present[index]!, width: listWidth, height });
          changed = true;
        }
        const list = listRef.current;
        if (list && changes.size > 0) keepAnchorInPlace(list, changes, firstSight, scrollRest);
        if (changed) setMeasured({ byId: measures });
      });
      const cards = observer.current;
      const id = element.getAttribute(CARD_ID_ATTRIBUTE);
      if (id !== null) drawnIds.add(id);
      cards.observe(element);
      return () => {
        if (id !== null) drawnIds.delete(id);
        cards.unobserve(element);
      };
    },
    [listRef, measures, shownHeights, scrollRest, drawnIds],
  );
  useEffect(() => () => observer.current?.disconnect(), []);

  // Measures of tasks that left the list are dropped with them.
  useEffect(() => {
    for (const id of measures.keys()) if (!indexById.has(id)) measures.delete(id);
  }, [measures, indexById]);

  return { heights, track };
}
