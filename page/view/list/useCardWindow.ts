// Draws only the task cards near the visible part of the page (see
// ./cardWindow): measures each drawn card, follows scrolling and resizing, and
// brings a card into the drawing when a focus move asks for one of its rows.
/* eslint-disable react-hooks/refs --
   measures live in refs that drawing reads (a wrapper in state tells React
   they changed). */
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from "react";
import { type Task, type TaskList } from "../../engine";
import { CARD_ID_ATTRIBUTE } from "../drag/useCardDrag";
import { estimateCardHeight, LIST_PADDING_TOP } from "./cardHeights";
import { nextSpan, planCardWindow, type CardWindowPlan, type Span } from "./cardWindow";
import { useCardReveal } from "./useCardReveal";

/** A drawn card's height, valid while its record and the list's width stay the same. */
interface Measure {
  readonly task: Task;
  readonly width: number;
  readonly height: number;
}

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

/**
 * `indices`, or the array returned last time while it holds the same ones:
 * the plan is made again only when the pinned places change.
 */
function useSameIndices(indices: readonly number[]): readonly number[] {
  const last = useRef(indices);
  const same = last.current.length === indices.length && last.current.every((index, k) => index === indices[k]);
  if (!same) last.current = indices;
  return last.current;
}

/** How far beyond the visible area cards are drawn, px. */
const overscan = () => Math.max(400, window.innerHeight / 2);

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
  const measures = useRef(new Map<string, Measure>()).current;
  // The measures, in a new wrapper whenever one changed, so the heights follow them.
  const [measured, setMeasured] = useState(() => ({ byId: measures as ReadonlyMap<string, Measure> }));
  // The first drawing holds about the visible cards alone (the list begins
  // somewhere in the first screen); the ones beyond follow once it is shown.
  const [span, setSpan] = useState<Span>(() => ({ from: -window.innerHeight, to: window.innerHeight }));
  const [firstShown, setFirstShown] = useState(false);
  const [width, setWidth] = useState(() => window.innerWidth);
  const revealedId = useCardReveal(tasks);

  const indexById = useMemo(() => {
    const byId = new Map<string, number>();
    tasks.forEach((task, index) => byId.set(task.id, index));
    return byId;
  }, [tasks]);

  // A drawn card keeps its measured height after its record changes: a panel
  // opening or closing changes the card's height frame by frame from the
  // height it had, and each frame's measure follows. Planning with the final
  // height at once would drop cards still on screen below it.
  const drawnIds = useRef(new Set<string>()).current;
  const heights = useMemo(() => {
    return tasks.map((task) => {
      const measure = measured.byId.get(task.id);
      const current = measure && measure.width === width && (measure.task === task || drawnIds.has(task.id));
      return current ? measure.height : estimateCardHeight(task, width);
    });
  }, [tasks, measured, width, drawnIds]);

  const pinned = useSameIndices(
    [...pinnedIds, revealedId].flatMap((id) => {
      const index = id === null ? undefined : indexById.get(id);
      return index === undefined ? [] : [index];
    }),
  );
  const joined = joinedId === null ? null : (indexById.get(joinedId) ?? null);
  const plan = useMemo(() => planCardWindow(heights, span, pinned, joined), [heights, span, pinned, joined]);

  // What the measuring and scrolling code reads between drawings.
  const latest = useRef({ tasks, indexById, heights });
  latest.current = { tasks, indexById, heights };

  // Where the first card's slot is on the page, read after each drawing so
  // that scrolling needs no layout read.
  const listTop = useRef(0);
  const measureListTop = useCallback(() => {
    const list = listRef.current;
    if (list) listTop.current = list.getBoundingClientRect().top + window.scrollY + LIST_PADDING_TOP;
  }, [listRef]);

  // The part of the list in view, in list coordinates.
  const follow = useCallback(() => {
    const from = window.scrollY - listTop.current;
    const visible = { from, to: from + window.innerHeight };
    setSpan((current) => nextSpan(current, visible, firstShown ? overscan() : 0));
  }, [firstShown]);
  useEffect(() => {
    let timer: number | undefined;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => setFirstShown(true), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(timer);
    };
  }, []);

  // Entrances play for the cards of the first drawing and for tasks added
  // since the last one, not for cards drawn because the page scrolled to them
  // or because a list change made room for them.
  const shownIndexById = useRef<ReadonlyMap<string, number> | null>(null);
  const entering = useCallback((taskId: string) => {
    const shown = shownIndexById.current;
    return shown === null || !shown.has(taskId);
  }, []);

  const observer = useRef<ResizeObserver | null>(null);
  const seen = useRef(new WeakSet<Element>()).current;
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

  useLayoutEffect(() => {
    shownIndexById.current = indexById;
    measureListTop();
    follow();
  });
  // Measures of tasks that left the list are dropped with them.
  useEffect(() => {
    for (const id of measures.keys()) if (!indexById.has(id)) measures.delete(id);
  }, [measures, indexById]);

  useEffect(() => {
    const resize = () => {
      setWidth(window.innerWidth);
      measureListTop();
      follow();
    };
    window.addEventListener("scroll", follow, { passive: true });
    window.addEventListener("resize", resize);
    return () => {
      window.removeEventListener("scroll", follow);
      window.removeEventListener("resize", resize);
    };
  }, [follow, measureListTop]);

  const cardSupport = useMemo<DrawnCardSupport>(() => ({ track, entering }), [track, entering]);
  return { plan, indexById, cardSupport };
}
