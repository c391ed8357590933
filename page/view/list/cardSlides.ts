// Card slides: a card whose place or height changed at a drawing is drawn in
// its old box and moves to its new one with the cards' quick tween, its offset
// and its height changing together. The card's `translate` and `scale` carry
// the slide; they compose with the `transform` its own motions write (fade and
// scale, the drag offset), so neither disturbs the other. The browser runs
// the slide on the compositor; where the page has no Web Animations it runs
// on animation frames along the same curve.
import { cubicBezier } from "motion/react";
import type { Task } from "../../engine";
import { cardMotion } from "../elementMotion";
import { cssCurve } from "../motion";

const { duration, ease } = cardMotion.transition;
const DURATION_MS = duration * 1000;
const easing = cubicBezier(...ease);
const cssEasing = cssCurve(ease);

/** Changes of less than this many pixels are not slid (rounding of the layout). */
const MIN_SLIDE_PX = 0.5;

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

/** Where a slide's translation and vertical scale start; both end at rest (0 px, 1). */
interface SlideFrom {
  readonly y: number;
  readonly scaleY: number;
}

/** The slides the cards of one list run. */
export interface CardSlider {
  /** Where `card`, laid out in `laidOut`, is drawn now. */
  drawnBox(card: Element, laidOut: CardBox): CardBox;
  /** Draws `card` (now `height` px high) in the box `start` gives and moves it to its place. */
  slide(card: HTMLElement, start: SlideStart, height: number): void;
}

export function createCardSlider(): CardSlider {
  const slides = new WeakMap<Element, Slide>();
  return {
    drawnBox(card, laidOut) {
      const slide = slides.get(card);
      if (!slide) return laidOut;
      const left = 1 - slide.done();
      return {
        top: laidOut.top + slide.offset * left,
        height: laidOut.height * (1 - (1 - slide.scale) * left),
      };
    },
    slide(card, start, height) {
      slides.get(card)?.cancel();
      // The scale works about the card's centre, so the translation also
      // makes up for the top edge the scale moves; both are linear in the
      // eased share of the way, so the two keyframes hold the whole path.
      const from = { y: start.offset - (height / 2) * (1 - start.scale), scaleY: start.scale };
      const run = typeof card.animate === "function" ? slideByAnimation(card, from) : slideByFrames(card, from);
      const slide = { ...start, ...run };
      slides.set(card, slide);
      run.finished.then(
        () => {
          if (slides.get(card) === slide) slides.delete(card);
        },
        () => {},
      );
    },
  };
}

type SlideRun = Pick<Slide, "done" | "cancel"> & { readonly finished: Promise<unknown> };

function slideByAnimation(card: HTMLElement, from: SlideFrom): SlideRun {
  const translate = [`0 ${from.y}px`, "0 0"];
  const keyframes = from.scaleY === 1 ? { translate } : { translate, scale: [`1 ${from.scaleY}`, "1"] };
  const animation = card.animate(keyframes, { duration: DURATION_MS, easing: cssEasing });
  return {
    done: () => easing(Math.min(1, Number(animation.currentTime ?? 0) / DURATION_MS)),
    cancel: () => animation.cancel(),
    finished: animation.finished,
  };
}

function slideByFrames(card: HTMLElement, from: SlideFrom): SlideRun {
  const start = performance.now();
  let request = 0;
  let finish = () => {};
  const finished = new Promise<void>((resolve) => (finish = resolve));
  const done = () => easing(Math.min(1, Math.max(0, (performance.now() - start) / DURATION_MS)));
  const draw = () => {
    const share = done();
    const over = share >= 1;
    card.style.translate = over ? "" : `0 ${from.y * (1 - share)}px`;
    card.style.scale = over || from.scaleY === 1 ? "" : `1 ${from.scaleY + (1 - from.scaleY) * share}`;
    if (over) finish();
    else request = requestAnimationFrame(draw);
  };
  draw();
  return {
    done,
    cancel: () => {
      cancelAnimationFrame(request);
      card.style.translate = "";
      card.style.scale = "";
    },
    finished,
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

/**
 * Whether a task's record changed a text drawn on its card: the task's or a
 * subtask's. A text can wrap to another number of lines, so its card can
 * change height the moment it is drawn; every other change of a card's
 * height runs through a motion of its own.
 */
export function textChanged(before: Task, after: Task): boolean {
  if (before === after) return false;
  if (before.text !== after.text) return true;
  if (before.subtasks === after.subtasks) return false;
  const textById = new Map(before.subtasks.map((subtask) => [subtask.id, subtask.text]));
  return after.subtasks.some((subtask) => {
    const text = textById.get(subtask.id);
    return text !== undefined && text !== subtask.text;
  });
}

/**
 * Whether a card drawn before a change may sit elsewhere after it, given the
 * drawn cards' ids in order before and after, and the cards that may have
 * changed height at once. A card keeps its place while every card above it
 * is the one that was there and kept its height; cards drawn for the first
 * time have no place to slide from.
 */
export function mayHaveMoved(
  before: readonly string[],
  after: readonly string[],
  resized: ReadonlySet<string>,
): boolean {
  let same = 0;
  while (same < after.length && after[same] === before[same] && !resized.has(after[same]!)) same++;
  const drawnBefore = new Set(before);
  return after.slice(same).some((id) => drawnBefore.has(id));
}
