// Reveal: a focus move to a row of a card the list does not draw asks for
// that card first; the move runs once the card is drawn.
/* eslint-disable react-hooks/refs, react-hooks/immutability, react-hooks/set-state-in-effect --
   the reveal slot is the controller's mutable registry, the present list is
   read through a ref by a callback, and a reveal is a one-shot request
   cleared as it runs. */
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { listOps, type TaskList } from "../../engine";
import { useController } from "../controller";

/** The task whose card a focus move waits for, or null. */
export function useCardReveal(tasks: TaskList): string | null {
  const { cardReveal } = useController();
  const present = useRef(tasks);
  present.current = tasks;
  const [revealed, setRevealed] = useState<{ taskId: string; then: () => void } | null>(null);
  useEffect(() => {
    cardReveal.current = (itemId, then) => {
      const found = listOps.findItem(present.current, itemId);
      if (found) setRevealed({ taskId: found.task.id, then });
    };
    return () => {
      cardReveal.current = null;
    };
  }, [cardReveal]);
  useLayoutEffect(() => {
    if (!revealed) return;
    setRevealed(null);
    revealed.then();
  }, [revealed]);
  return revealed?.taskId ?? null;
}
