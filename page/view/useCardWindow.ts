// Draws only the task cards near the visible part of the page (see
// ./cardWindow): measures each drawn card, follows scrolling and resizing, and
// brings a card into the drawing when a focus move asks for one of its rows.
/* eslint-disable react-hooks/refs, react-hooks/set-state-in-effect --
   measures live in refs that drawing reads (a counter in state tells React
   they changed), and a reveal is a one-shot request cleared as it runs. */
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type RefObject } from "react";
import { listOps, type Task, type TaskList } from "../engine";
import { CARD_ID_ATTRIBUTE } from "./drag/useCardDrag";
import { nextSpan, planCardWindow, type CardWindowPlan, type Span } from "./cardWindow";
import { cardReveal } from "./registry";

/** The list's own space above its first card, px. */
const LIST_PADDING_TOP = 12;
/** A collapsed card with a one-line task: the row inside two 1 px borders. */
const ROW_CARD_HEIGHT = { narrow: 50, wide: 57 };
/** Where the wide layout, with its taller rows, begins (the sm breakpoint), px. */
const WIDE_FROM = 640;
/** An open subtask panel without rows: rule, paddings and the add-subtask form. */
const EMPTY_PANEL_HEIGHT = 47;
/** One one-line subtask row, and the gap between two rows. */
const SUBTASK_ROW_HEIGHT = 24;
const SUBTASK_GAP = 4;

/** A card's height before it has been drawn at this window width: one-line texts assumed. */
export function estimateCardHeight(task: Task, windowWidth: number): number {
  const card = windowWidth >= WIDE_FROM ? ROW_CARD_HEIGHT.wide : ROW_CARD_HEIGHT.narrow;
  if (!task.expanded) return card;
  const rows = task.subtasks.length;
  const rowsHeight = rows === 0 ? 0 : rows * SUBTASK_ROW_HEIGHT + (rows - 1) * SUBTASK_GAP;
  return card + EMPTY_PANEL_HEIGHT + rowsHeight;
}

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
  /** Whether a card drawn now should play its entrance (read once, at mount). */
  readonly entering: { readonly current: boolean };
}

export interface CardWindow {
  readonly plan: CardWindowPlan;
  /** Each listed task's place in the list, by id. */
  readonly indexById: ReadonlyMap<string, number>;
  readonly cardSupport: DrawnCardSupport;
}

/** How far beyond the visible area cards are drawn, px. */
const overscan = () => Math.max(400, window.innerHeight / 2);

/**
 * The cards of `tasks` to draw in the list element of `listRef`, with the
 * tasks of `pinnedIds` drawn wherever they are (focus inside, dragged).
 */
export function useCardWindow(
  listRef: RefObject<HTMLElement | null>,
  tasks: TaskList,
  pinnedIds: readonly (string | null)[],
): CardWindow {
  const measures = useRef(new Map<string, Measure>()).current;
  const [measured, setMeasured] = useState(0);
  // The first drawing holds about the visible cards alone (the list begins
  // somewhere in the first screen); the ones beyond follow once it is shown.
  const [span, setSpan] = useState<Span>(() => ({ from: -window.innerHeight, to: window.innerHeight }));
  const [firstShown, setFirstShown] = useState(false);
  const [revealed, setRevealed] = useState<{ taskId: string; then: () => void } | null>(null);
  const [width, setWidth] = useState(() => window.innerWidth);

  const indexById = useMemo(() => {
    const byId = new Map<string, number>();
    tasks.forEach((task, index) => byId.set(task.id, index));
    return byId;
  }, [tasks]);

  const heights = useMemo(() => {
    void measured; // measures changed
    return tasks.map((task) => {
      const measure = measures.get(task.id);
      const current = measure && measure.task === task && measure.width === width;
      return current ? measure.height : estimateCardHeight(task, width);
    });
  }, [tasks, measures, measured, width]);

  // The pinned cards' places, as a key of numbers: the plan changes when they do.
  const pinKey = [...pinnedIds, revealed?.taskId ?? null]
    .flatMap((id) => {
      const index = id === null ? undefined : indexById.get(id);
      return index === undefined ? [] : [index];
    })
    .join(",");
  const plan = useMemo(
    () => planCardWindow(heights, span, pinKey === "" ? [] : pinKey.split(",").map(Number)),
    [heights, span, pinKey],
  );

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

  // Entrances play for cards drawn for a list change (or the first drawing),
  // not for cards drawn because the page scrolled to them.
  const drawnTasks = useRef<TaskList | null>(null);
  const entering = useRef(true);
  entering.current = drawnTasks.current !== tasks;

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
          const height = card.offsetHeight;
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
        if (changed) setMeasured((count) => count + 1);
      });
      const cards = observer.current;
      cards.observe(element);
      return () => cards.unobserve(element);
    },
    [listRef, measures, seen],
  );
  useEffect(() => () => observer.current?.disconnect(), []);

  useLayoutEffect(() => {
    drawnTasks.current = tasks;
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

  // A focus move to a row of an undrawn card draws that card, then moves.
  useEffect(() => {
    cardReveal.current = (itemId, then) => {
      const found = listOps.findItem(latest.current.tasks, itemId);
      if (found) setRevealed({ taskId: found.task.id, then });
    };
    return () => {
      cardReveal.current = null;
    };
  }, []);
  useLayoutEffect(() => {
    if (!revealed) return;
    setRevealed(null);
    revealed.then();
  }, [revealed]);

  const cardSupport = useMemo<DrawnCardSupport>(() => ({ track, entering }), [track]);
  return { plan, indexById, cardSupport };
}
