// Carries out the engine's focus requests: at once, or after a 0 ms or 100 ms
// timer, looking the target up only when the timer fires so that it reaches
// the row or input drawn by then and does nothing if it is gone.
import { NEW_TASK_INPUT_ID, type FocusRequest, type FocusTarget } from "../engine";
import type { ViewRegistries } from "./registry";
import { perfMark } from "./perfMarks";

function findTarget(registries: ViewRegistries, target: FocusTarget): HTMLElement | null {
  switch (target.kind) {
    case "row":
      return registries.rows.get(target.itemId) ?? null;
    case "subtask-input":
      return registries.subtaskInputs.get(target.taskId) ?? null;
    case "new-task-input":
      return document.getElementById(NEW_TASK_INPUT_ID);
  }
}

/** The item whose card must be drawn for the target to exist. */
function cardItemOf(target: FocusTarget): string | null {
  switch (target.kind) {
    case "row":
      return target.itemId;
    case "subtask-input":
      return target.taskId;
    case "new-task-input":
      return null;
  }
}

/**
 * Focuses the target. A row of a card the list has not drawn (far from the
 * visible area) is drawn first; `stillWanted` says whether no later request
 * has taken over by then.
 */
function focusTarget(registries: ViewRegistries, target: FocusTarget, stillWanted: () => boolean): void {
  const element = findTarget(registries, target);
  if (element && element.isConnected) {
    element.focus();
    return;
  }
  const itemId = cardItemOf(target);
  const reveal = registries.cardReveal.current;
  if (itemId === null || !reveal) return;
  reveal(itemId, () => {
    const drawn = findTarget(registries, target);
    if (drawn && drawn.isConnected && stillWanted()) drawn.focus();
  });
}

/**
 * Runs focus requests one after another. A request supersedes one still
 * waiting for its timer: the later action's focus move is the one that holds
 * (Enter in a subtask input, then Escape before the input's 0 ms move has
 * fired, leaves focus on the task row).
 */
export function createFocusRunner(registries: ViewRegistries): (request: FocusRequest | null) => void {
  let waiting: number | undefined;
  let latest = 0;
  return (request) => {
    if (!request) return;
    window.clearTimeout(waiting);
    waiting = undefined;
    const mine = ++latest;
    const stillWanted = () => mine === latest;
    if (request.delayMs === null) {
      focusTarget(registries, request.target, stillWanted);
      return;
    }
    waiting = window.setTimeout(() => {
      waiting = undefined;
      perfMark("focus:start");
      focusTarget(registries, request.target, stillWanted);
      perfMark("focus:end");
    }, request.delayMs);
  };
}
