// Work the view may put off until the page has settled: it runs once no new
// work has been asked for during a short quiet spell (a burst of scrolling or
// of keys keeps putting it off), all of it in one low-priority update that a
// key press interrupts.
import { startTransition } from "react";

/** How long nothing new must have been asked for, ms: after a card's entrance and a panel's opening. */
export const SETTLE_MS = 400;

export interface SettledWork {
  /** Runs `work` once the page has settled; the returned function takes the request back. */
  whenSettled(work: () => void): () => void;
}

export function createSettledWork(): SettledWork {
  const waiting = new Set<() => void>();
  let timer: number | undefined;
  const runAll = () => {
    timer = undefined;
    const due = [...waiting];
    waiting.clear();
    startTransition(() => {
      for (const work of due) work();
    });
  };
  return {
    whenSettled(work) {
      waiting.add(work);
      window.clearTimeout(timer);
      timer = window.setTimeout(runAll, SETTLE_MS);
      return () => {
        waiting.delete(work);
      };
    },
  };
}
