// Inline style of a card while it is lifted by a drag and while it settles
// back: the lifted fill, border and shadow (the same in light and dark mode),
// changing with the quick tween both ways, and drawn above the other cards.
// Scale is animated by the card itself (1.02 while lifted).
import type { CSSProperties } from "react";
import { cssCurve, liftedLook, quickTween } from "../motion";
import type { LiftState } from "./useCardDrag";

const quick = `${quickTween.duration}s ${cssCurve(quickTween.ease)}`;
const lookTransition = ["background-color", "border-color", "box-shadow"].map((p) => `${p} ${quick}`).join(", ");

export function liftStyle(lift: LiftState): CSSProperties {
  if (lift === null) return {};
  const above: CSSProperties = { position: "relative", zIndex: 1, transition: lookTransition };
  if (lift === "settling") return above;
  return {
    ...above,
    backgroundColor: liftedLook.backgroundColor,
    borderColor: liftedLook.borderColor,
    boxShadow: liftedLook.boxShadow,
  };
}

/** The card's scale while lifted; otherwise its resting scale applies. */
export const LIFTED_SCALE = liftedLook.scale;
