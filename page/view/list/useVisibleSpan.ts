// The visible span: the part of the list in view, widened by the overscan,
// followed through scrolling, resizing and every drawing of the list.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { LIST_PADDING_TOP } from "./cardHeights";
import { nextSpan, type Span } from "./cardWindow";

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

  // The first drawing is planned without the list's place: its span already
  // reaches a window's height below the list's top, and reading the place
  // then would force a style and layout pass that the first frame, with the
  // theme and mode classes applied after the drawing, has to do again.
  const drawnBefore = useRef(false);
  useLayoutEffect(() => {
    if (drawnBefore.current) measureListTop();
    drawnBefore.current = true;
    follow();
  });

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

  return { span, width };
}
