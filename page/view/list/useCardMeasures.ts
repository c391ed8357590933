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
  const [seen] = useState(() => new WeakSet<Element>());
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
        // The first card already on screen before these measures: cards
        // drawn for the first time above it take or give room upward, so it
        // and everything after it stay where the reader sees them. Without
        // one, the top of the visible area is the mark.
        let anchorTop = 0;
        for (const drawn of Array.from(listRef.current?.children ?? [])) {
          if (!seen.has(drawn)) continue;
          const box = drawn.getBoundingClientRect();
          if (box.bottom > 0 && box.top < window.innerHeight) {
            anchorTop = Math.max(0, box.top);
            break;
          }
        }
        let changed = false;
        let scrollBy = 0;
        for (const entry of entries) {
          const card = entry.target as HTMLElement;
          const id = card.getAttribute(CARD_ID_ATTRIBUTE);
          const index = id === null ? undefined : indices.get(id);
          if (id === null || index === undefined || !card.isConnected) continue;
          const firstSight = !seen.has(card);
          seen.add(card);
          // Unrounded, as the layout places the cards: a rounded height per
          // card would add up to whole rows over a long list.
          const height = entry.borderBoxSize[0]?.blockSize ?? card.offsetHeight;
          // A card drawn for the first time may differ from the height its
          // space had.
          if (firstSight && card.getBoundingClientRect().top < anchorTop) {
            scrollBy += height - (used[index] ?? height);
          }
          const before = measures.get(id);
          if (before?.height === height && before.task === present[index] && before.width === listWidth) continue;
          measures.set(id, { task: present[index]!, width: listWidth, height });
          changed = true;
        }
        if (scrollBy !== 0) window.scrollTo({ top: window.scrollY + scrollBy, behavior: "instant" });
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
    [listRef, measures, seen, drawnIds],
  );
  useEffect(() => () => observer.current?.disconnect(), []);

  // Measures of tasks that left the list are dropped with them.
  useEffect(() => {
    for (const id of measures.keys()) if (!indexById.has(id)) measures.delete(id);
  }, [measures, indexById]);

  return { heights, track };
}
