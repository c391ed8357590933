// Drag-to-reorder for the card list, on top of DragSession: pointer events
// from the grip, one drag update per animation frame, the cards' slots read
// from the DOM, each swap handed to the engine, and the snap-back on release.
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type RefObject } from "react";
import { animateSingleValue, type MotionValue } from "motion/react";
import { snapBackSpring, quickTween } from "../motion";
import { DragSession, type DragEnvironment } from "./dragSession";
import type { CardBox } from "./swapRule";
import { drawnCards } from "../list/cardIdentity";

/** How a card is drawn with respect to dragging. */
export type LiftState = "lifted" | "settling" | null;

export interface CardDrag {
  /** The card lifted or settling back, if any. */
  readonly heldId: string | null;
  /** The card being dragged, if any. */
  readonly liftedId: string | null;
  /** The lift state of one card. */
  liftOf(taskId: string): LiftState;
  /**
   * Pointer press on a card's grip. A press that moves 3 px becomes a drag;
   * one that doesn't stays a plain click on the task row.
   */
  pressGrip(taskId: string, event: PointerEvent | { nativeEvent: PointerEvent }, y: MotionValue<number>): void;
}

/** Top of `element`'s layout box within `container`, ignoring transforms. */
function layoutTopWithin(element: HTMLElement, container: HTMLElement): number {
  if (element.offsetParent === container) return element.offsetTop + container.clientTop;
  if (element.offsetParent === container.offsetParent) return element.offsetTop - container.offsetTop;
  // Different offset parents: fall back to drawn boxes.
  return element.getBoundingClientRect().top - container.getBoundingClientRect().top;
}

/**
 * Slots of the drawn cards next to each other in the present list around the
 * card `heldId`, in list order. Leaving cards are skipped, and so are cards
 * past an undrawn one: a neighbour in the drawing is then not the neighbour
 * in the list, and a swap takes only the task directly above or below.
 */
function measureCards(list: HTMLElement, placeById: ReadonlyMap<string, number>, heldId: string): CardBox[] {
  const boxes: CardBox[] = [];
  const places: number[] = [];
  for (const [id, child] of drawnCards(list)) {
    const place = placeById.get(id);
    if (place === undefined) continue;
    const top = layoutTopWithin(child, list);
    boxes.push({ id, top, bottom: top + child.offsetHeight });
    places.push(place);
  }
  const held = boxes.findIndex((box) => box.id === heldId);
  if (held < 0) return boxes;
  let first = held;
  while (first > 0 && places[first - 1] === places[first]! - 1) first--;
  let end = held + 1;
  while (end < boxes.length && places[end] === places[end - 1]! + 1) end++;
  return boxes.slice(first, end);
}

/** A click that a drag's release would otherwise deliver to the task row. */
function swallowNextClick(): void {
  const swallow = (event: MouseEvent) => {
    event.stopPropagation();
    event.preventDefault();
  };
  window.addEventListener("click", swallow, { capture: true, once: true });
  window.setTimeout(() => window.removeEventListener("click", swallow, { capture: true }), 0);
}

/**
 * Drag handling for the card list element in `listRef`. `taskIds` is the
 * present order; `swap` exchanges two tasks through the edit history.
 */
export function useCardDrag(
  listRef: RefObject<HTMLElement | null>,
  taskIds: readonly string[],
  swap: (draggedId: string, neighbourId: string) => void,
): CardDrag {
  const [lifted, setLifted] = useState<string | null>(null);
  const [settling, setSettling] = useState<string | null>(null);
  const session = useRef<DragSession | null>(null);
  const present = useRef<ReadonlyMap<string, number>>(new Map());
  const swapRef = useRef(swap);
  useLayoutEffect(() => {
    swapRef.current = swap;
  });

  // Every time the list is drawn anew, the dragged card is placed again from
  // its new slot before the frame is painted, and the next swap is allowed.
  useLayoutEffect(() => {
    present.current = new Map(taskIds.map((id, place) => [id, place]));
    session.current?.redrawn();
  }, [taskIds]);

  const pressGrip = useCallback<CardDrag["pressGrip"]>(
    (taskId, event, y) => {
      const pointer = "nativeEvent" in event ? event.nativeEvent : event;
      const list = listRef.current;
      if (!list || pointer.button !== 0 || session.current) return;
      const root = document.documentElement;
      let frameRequest = 0;

      const env: DragEnvironment = {
        listTop: () => list.getBoundingClientRect().top,
        viewportHeight: () => root.clientHeight,
        scrollTop: () => window.scrollY,
        scrollLimit: () => root.scrollHeight - root.clientHeight,
        scrollBy: (dy) => window.scrollTo({ top: window.scrollY + dy, behavior: "instant" }),
        cardBoxes: () => measureCards(list, present.current, taskId),
        setOffset: (offset) => y.set(offset),
        swap: (draggedId, neighbourId) => swapRef.current(draggedId, neighbourId),
        lift: () => {
          y.stop();
          root.style.userSelect = "none";
          setSettling(null);
          setLifted(taskId);
          const update = (time: number) => {
            current.frame(time);
            if (current.isDragging) frameRequest = requestAnimationFrame(update);
          };
          frameRequest = requestAnimationFrame(update);
        },
        drop: (offset) => {
          cancelAnimationFrame(frameRequest);
          root.style.userSelect = "";
          setLifted(null);
          setSettling(taskId);
          y.set(offset);
          const settled = animateSingleValue(y, 0, snapBackSpring);
          const lookReturned = new Promise((resolve) => window.setTimeout(resolve, quickTween.duration * 1000));
          void Promise.all([settled, lookReturned]).then(() => setSettling((id) => (id === taskId ? null : id)));
        },
      };

      const current = new DragSession(env, taskId, pointer.clientX, pointer.clientY, performance.now(), y.get());
      session.current = current;

      const onMove = (move: PointerEvent) => {
        if (move.pointerId !== pointer.pointerId) return;
        current.move(move.clientX, move.clientY);
      };
      const onEnd = (end: PointerEvent) => {
        if (end.pointerId !== pointer.pointerId) return;
        window.removeEventListener("pointermove", onMove);
        window.removeEventListener("pointerup", onEnd);
        window.removeEventListener("pointercancel", onEnd);
        session.current = null;
        if (current.release() && end.type === "pointerup") swallowNextClick();
      };
      window.addEventListener("pointermove", onMove);
      window.addEventListener("pointerup", onEnd);
      window.addEventListener("pointercancel", onEnd);
    },
    [listRef],
  );

  return useMemo(
    () => ({
      heldId: lifted ?? settling,
      liftedId: lifted,
      liftOf: (taskId: string): LiftState => (lifted === taskId ? "lifted" : settling === taskId ? "settling" : null),
      pressGrip,
    }),
    [lifted, settling, pressGrip],
  );
}
