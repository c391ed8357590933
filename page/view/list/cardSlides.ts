// Card slides: a card whose place in the list changed is drawn from where it
// was and slides to its new place with the cards' quick tween. The offset is
// the card's `translate`, which composes with the `transform` its own motions
// (fade and scale, the drag offset) write, so neither disturbs the other. The
// browser runs the slide on the compositor; where the page has no Web
// Animations it runs on animation frames along the same curve.
import { cubicBezier } from "motion/react";
import { cardMotion } from "../elementMotion";
import { cssCurve } from "../motion";

const { duration, ease } = cardMotion.transition;
const DURATION_MS = duration * 1000;
const easing = cubicBezier(...ease);
const cssEasing = cssCurve(ease);

/** Moves of less than this many pixels are not slid (rounding of the layout). */
export const MIN_SLIDE_PX = 0.5;

interface Slide {
  /** Offset at the start, px from the card's place. */
  readonly from: number;
  /** Time fraction of the slide done, 0 to 1. */
  progress(): number;
  cancel(): void;
}

const slides = new WeakMap<Element, Slide>();

/** The offset of `card` from its layout place now, px (0 when it is not sliding). */
export function slideOffset(card: Element): number {
  const slide = slides.get(card);
  if (!slide) return 0;
  const t = slide.progress();
  return t >= 1 ? 0 : slide.from * (1 - easing(t));
}

/** Draws `card` `from` px away from its place and slides it there. */
export function slideCard(card: HTMLElement, from: number): void {
  slides.get(card)?.cancel();
  const slide = typeof card.animate === "function" ? slideByAnimation(card, from) : slideByFrames(card, from);
  slides.set(card, slide);
}

function slideByAnimation(card: HTMLElement, from: number): Slide {
  const animation = card.animate([{ translate: `0 ${from}px` }, { translate: "0 0" }], {
    duration: DURATION_MS,
    easing: cssEasing,
  });
  animation.onfinish = () => {
    if (slides.get(card)?.from === from) slides.delete(card);
  };
  return {
    from,
    progress: () => Math.min(1, Number(animation.currentTime ?? 0) / DURATION_MS),
    cancel: () => animation.cancel(),
  };
}

function slideByFrames(card: HTMLElement, from: number): Slide {
  const start = performance.now();
  let request = 0;
  const progress = () => Math.min(1, Math.max(0, (performance.now() - start) / DURATION_MS));
  const draw = () => {
    const t = progress();
    card.style.translate = t >= 1 ? "" : `0 ${from * (1 - easing(t))}px`;
    request = t >= 1 ? 0 : requestAnimationFrame(draw);
  };
  draw();
  return {
    from,
    progress,
    cancel: () => {
      cancelAnimationFrame(request);
      card.style.translate = "";
    },
  };
}

/** Where a card is laid out and where it is drawn, px from its offset parent's top. */
export interface CardPlace {
  readonly laidOut: number;
  readonly drawn: number;
}

/**
 * The offset each card must start its slide from: its drawn place before the
 * change less its place after it. Cards that were not drawn before, and cards
 * whose layout place did not change (a slide they run goes on), get none.
 */
export function slideOffsets(
  before: ReadonlyMap<string, CardPlace>,
  after: ReadonlyMap<string, number>,
): Map<string, number> {
  const offsets = new Map<string, number>();
  for (const [id, laidOut] of after) {
    const was = before.get(id);
    if (was === undefined || Math.abs(was.laidOut - laidOut) < MIN_SLIDE_PX) continue;
    offsets.set(id, was.drawn - laidOut);
  }
  return offsets;
}
