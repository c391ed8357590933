// The visible span: the part of the list in view, widened by the overscan,
// followed through scrolling, resizing and every drawing of the list.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { LIST_PADDING_TOP } from "./cardHeights";
import { nextSpan, type Span } from "./cardWindow";

/**
 * The element's top on the page as laid out: the panel's entrance moves it
 * by a transform for a moment, which the cards' places do not follow.
 */
function layoutTop(element: HTMLElement): number {
  let top = 0;
  for (let at: Element | null = element; at instanceof HTMLElement; at = at.offsetParent) top += at.offsetTop;
  return top;
}

/** How far beyond the visible area cards are drawn, px. */
const overscan = () => Math.max(400, window.innerHeight / 2);

export interface VisibleSpan {
  /** The stretch of the list to draw, in list coordinates. */
  readonly span: Span;
  /** The window's width, which the cards' heights depend on. */
  readonly width: number;
}

/** The stretch of the list element of `listRef` to draw, checked again after each drawing. */
export function useVisibleSpan(listRef: RefObject<HTMLElement | null>): VisibleSpan {
  // The first drawing holds about the visible cards alone (the list begins
  // somewhere in the first screen); the ones beyond follow once it is shown.
  const [span, setSpan] = useState<Span>(() => ({ from: -window.innerHeight, to: window.innerHeight }));
  const [firstShown, setFirstShown] = useState(false);
  const [width, setWidth] = useState(() => window.innerWidth);

  // Where the first card's slot is on the page, and how far the page is
  // scrolled, as last read where the layout was already done: the scroll
  // position in scroll events, the list's place whenever the page's box
  // changes size (anything above the list that moves it changes the page's
  // height), in a resize observer, which runs after the frame's layout. A
  // drawing then reads no layout: reading the list's place in the drawing's
  // layout effect forced a style and layout pass into the key's task, which
  // the frame then had to run again for the motion it starts.
  const place = useRef({ listTop: 0, scrollY: 0 });
  const measureListTop = useCallback(() => {
    place.current.scrollY = window.scrollY;
    const list = listRef.current;
    if (list) place.current.listTop = layoutTop(list) + LIST_PADDING_TOP;
  }, [listRef]);

  // The part of the list in view, in list coordinates. The span last asked
  // for is kept beside the state, so a span that still covers the view asks
  // for nothing: an update of the state, even to the same value, would draw
  // the list once more in the key's task after each drawing.
  const askedSpan = useRef(span);
  const follow = useCallback(() => {
    const from = place.current.scrollY - place.current.listTop;
    const visible = { from, to: from + window.innerHeight };
    const next = nextSpan(askedSpan.current, visible, firstShown ? overscan() : 0);
    if (next === askedSpan.current) return;
    askedSpan.current = next;
    setSpan(next);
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

  // Each drawing may change what the span should hold (the first one is
  // planned before the list's place is known: its span already reaches a
  // window's height below the list's top).
  useLayoutEffect(() => {
    follow();
  });

  useEffect(() => {
    const scroll = () => {
      place.current.scrollY = window.scrollY;
      follow();
    };
    // A resize that moves the list changes the page's box too, and the
    // observer reads the place after the layout; the window's height is
    // taken here.
    const resize = () => {
      setWidth(window.innerWidth);
      follow();
    };
    const placeChanged = new ResizeObserver(() => {
      measureListTop();
      follow();
    });
    placeChanged.observe(document.documentElement);
    window.addEventListener("scroll", scroll, { passive: true });
    window.addEventListener("resize", resize);
    return () => {
      placeChanged.disconnect();
      window.removeEventListener("scroll", scroll);
      window.removeEventListener("resize", resize);
    };
  }, [follow, measureListTop]);

  return { span, width };
}
