// Card slides: a card whose place or height changed at a drawing is drawn in
// its old box and moves to its new one with the cards' quick tween, its offset
// and its height changing together. The card's `translate` and `scale` carry
// the slide; they compose with the `transform` its own motions write (fade and
// scale, the drag offset), so neither disturbs the other. The browser runs
// the slide on the compositor; where the page has no Web Animations it runs
// on animation frames along the same curve.
import { cubicBezier } from "motion/react";
import { cardMotion } from "../elementMotion";
import { cssCurve } from "../motion";

const { duration, ease } = cardMotion.transition;
const DURATION_MS = duration * 1000;
const easing = cubicBezier(...ease);
const cssEasing = cssCurve(ease);

/** Changes of less than this many pixels are not slid (rounding of the layout). */
export const MIN_SLIDE_PX = 0.5;

/** A card's box in the list: top from its offset parent's top, and height, px. */
export interface CardBox {
  readonly top: number;
  readonly height: number;
}

/** Where a card is laid out, and where it is drawn (mid-slide they differ). */
export interface CardPlace {
  readonly laidOut: CardBox;
  readonly drawn: CardBox;
}

/** Where a slide starts: its top's offset from the new place, px, and its height as a share of the new height. */
export interface SlideStart {
  readonly offset: number;
  readonly scale: number;
}

interface Slide extends SlideStart {
  /** The eased share of the way done, 0 to 1. */
  done(): number;
  cancel(): void;
}

const slides = new WeakMap<Element, Slide>();

/** Where `card`, laid out in `laidOut`, is drawn now. */
export function drawnBox(card: Element, laidOut: CardBox): CardBox {
  const slide = slides.get(card);
  if (!slide) return laidOut;
  const left = 1 - slide.done();
  return {
    top: laidOut.top + slide.offset * left,
    height: laidOut.height * (1 - (1 - slide.scale) * left),
  };
}

/**
 * Draws `card` (now `height` px high) in the box `start` gives and moves it to
 * its place. The scale works about the card's centre, so the translation also
 * makes up for the top edge the scale moves; both are linear in the eased
 * share of the way, so the two keyframes hold the whole path.
 */
export function slideCard(card: HTMLElement, start: SlideStart, height: number): void {
  slides.get(card)?.cancel();
  const from = {
    translate: `0 ${start.offset - (height / 2) * (1 - start.scale)}px`,
    scale: start.scale === 1 ? undefined : `1 ${start.scale}`,
  };
  const slide = typeof card.animate === "function" ? slideByAnimation(card, from) : slideByFrames(card, from);
  slides.set(card, { ...start, ...slide });
}

interface SlideFrom {
  readonly translate: string;
  readonly scale: string | undefined;
}

function slideByAnimation(card: HTMLElement, from: SlideFrom): Pick<Slide, "done" | "cancel"> {
  const keyframes: Keyframe[] = from.scale
    ? [
        { translate: from.translate, scale: from.scale },
        { translate: "0 0", scale: "1" },
      ]
    : [{ translate: from.translate }, { translate: "0 0" }];
  const animation = card.animate(keyframes, { duration: DURATION_MS, easing: cssEasing });
  const done = () => easing(Math.min(1, Number(animation.currentTime ?? 0) / DURATION_MS));
  animation.onfinish = () => {
    if (slides.get(card)?.done === done) slides.delete(card);
  };
  return { done, cancel: () => animation.cancel() };
}

function slideByFrames(card: HTMLElement, from: SlideFrom): Pick<Slide, "done" | "cancel"> {
  const start = performance.now();
  const [, y0 = 0] = from.translate.split(" ").map(parseFloat);
  const [, s0 = 1] = (from.scale ?? "1 1").split(" ").map(Number);
  let request = 0;
  const done = () => easing(Math.min(1, Math.max(0, (performance.now() - start) / DURATION_MS)));
  const draw = () => {
    const share = done();
    const finished = share >= 1;
    card.style.translate = finished ? "" : `0 ${y0 * (1 - share)}px`;
    card.style.scale = finished || s0 === 1 ? "" : `1 ${s0 + (1 - s0) * share}`;
    request = finished ? 0 : requestAnimationFrame(draw);
  };
  draw();
  return {
    done,
    cancel: () => {
      cancelAnimationFrame(request);
      card.style.translate = "";
      card.style.scale = "";
    },
  };
}

/**
 * Where each card's slide starts: from the box it was drawn in before the
 * change, to its box after it. Cards that were not drawn before, and cards
 * whose layout box did not change (a slide they run goes on), get none.
 */
export function slideStarts(
  before: ReadonlyMap<string, CardPlace>,
  after: ReadonlyMap<string, CardBox>,
): Map<string, SlideStart> {
  const starts = new Map<string, SlideStart>();
  for (const [id, box] of after) {
    const was = before.get(id);
    if (was === undefined || box.height <= 0) continue;
    const moved = Math.abs(was.laidOut.top - box.top) >= MIN_SLIDE_PX;
    const resized = Math.abs(was.laidOut.height - box.height) >= MIN_SLIDE_PX;
    if (!moved && !resized) continue;
    const scale = Math.abs(was.drawn.height - box.height) < MIN_SLIDE_PX ? 1 : was.drawn.height / box.height;
    starts.set(id, { offset: was.drawn.top - box.top, scale });
  }
  return starts;
}
