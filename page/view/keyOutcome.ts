// Carries out a key table's answer on the event it came from.
import type { KeyOutcome } from "../engine";
import type { ViewController } from "./controller";

/** The parts of a DOM or React keyboard event that a key outcome acts on. */
export interface KeyEventLike {
  readonly target: EventTarget | null;
  preventDefault(): void;
  stopPropagation(): void;
}

/** Default, propagation and blur as the outcome says, then its action. */
export function handleKeyOutcome(controller: ViewController, event: KeyEventLike, outcome: KeyOutcome): void {
  if (outcome.preventDefault) event.preventDefault();
  if (outcome.stopPropagation) event.stopPropagation();
  if (outcome.blurField && event.target instanceof HTMLElement) event.target.blur();
  if (outcome.action) controller.dispatch(outcome.action);
}
