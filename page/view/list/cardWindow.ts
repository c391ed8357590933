// Which task cards the list draws: those whose boxes meet the visible part of
// the list (widened above and below), plus pinned ones wherever they are. The
// cards left out are stood in for by empty space of their height, so the page
// keeps its full height and every drawn card sits where it would sit if all
// were drawn. Pure arithmetic over card heights; the list feeds it measures.

import { CARD_GAP } from "./cardHeights";

export { CARD_GAP };

/** Tops of the cards in list coordinates; one entry more than heights (the end). */
export function cardTops(heights: readonly number[], gap = CARD_GAP): Float64Array {
  const tops = new Float64Array(heights.length + 1);
  for (let i = 0; i < heights.length; i++) tops[i + 1] = tops[i]! + heights[i]! + gap;
  return tops;
}

/** A stretch of the list, px from the top of its first card. */
export interface Span {
  readonly from: number;
  readonly to: number;
}

export interface CardWindowPlan {
  /** Indices of the cards to draw, ascending. */
  readonly drawn: readonly number[];
  /** For each drawn card, the space standing for the undrawn cards just before it. */
  readonly spaceBefore: readonly number[];
  /** Space standing for the undrawn cards after the last drawn card. */
  readonly spaceAfter: number;
}

/** First index whose card ends below `y` (binary search over the tops). */
function firstEndingBelow(tops: Float64Array, heights: readonly number[], y: number): number {
  let low = 0;
  let high = heights.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (tops[mid]! + heights[mid]! > y) high = mid;
    else low = mid + 1;
  }
  return low;
}

/** First index whose card starts at or below `y`. */
function firstStartingAtOrBelow(tops: Float64Array, count: number, y: number): number {
  let low = 0;
  let high = count;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (tops[mid]! >= y) high = mid;
    else low = mid + 1;
  }
  return low;
}

/**
 * The cards to draw for the stretch `span` of the list, with `pinned` indices
 * (focused, dragged or asked for) drawn too, and with `joined` every card
 * from that index to the stretch (a dragged card and the cards it may pass on
 * its way to the pointer). Out-of-range indices are ignored.
 */
export function planCardWindow(
  heights: readonly number[],
  span: Span,
  pinned: Iterable<number> = [],
  joined: number | null = null,
  gap = CARD_GAP,
): CardWindowPlan {
  const count = heights.length;
  const tops = cardTops(heights, gap);
  let first = firstEndingBelow(tops, heights, span.from);
  let end = Math.max(first, firstStartingAtOrBelow(tops, count, span.to));
  if (joined !== null && Number.isInteger(joined) && joined >= 0 && joined < count) {
    first = Math.min(first, joined);
    end = Math.max(end, joined + 1);
  }
  const indices = new Set<number>();
  for (let i = first; i < end; i++) indices.add(i);
  for (const index of pinned) if (Number.isInteger(index) && index >= 0 && index < count) indices.add(index);
  const drawn = [...indices].sort((a, b) => a - b);

  // A run of undrawn cards a..b-1 takes tops[b] - tops[a]: every card with
  // the gap after it, which is the gap the box before the next card loses.
  const spaceBefore: number[] = [];
  let next = 0;
  for (const index of drawn) {
    spaceBefore.push(tops[index]! - tops[next]!);
    next = index + 1;
  }
  // With nothing drawn, the space has no gap after a drawn card to lean on.
  const spaceAfter = next >= count ? 0 : drawn.length === 0 ? tops[count]! - gap : tops[count]! - tops[next]!;
  return { drawn, spaceBefore, spaceAfter };
}

/** Whether `outer` holds all of `inner`. */
export function spanCovers(outer: Span, inner: Span): boolean {
  return outer.from <= inner.from && outer.to >= inner.to;
}

/**
 * The stretch to draw for a visible stretch: widened by `margin` on each side.
 * The list keeps its drawn stretch while it still covers the visible one
 * widened by half the margin, so scrolling draws anew only every so often.
 */
export function nextSpan(current: Span | null, visible: Span, margin: number): Span {
  const needed = { from: visible.from - margin / 2, to: visible.to + margin / 2 };
  if (current && spanCovers(current, needed)) return current;
  return { from: visible.from - margin, to: visible.to + margin };
}
