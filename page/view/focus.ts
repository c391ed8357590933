// Carries out the engine's focus requests: at once, or after a 0 ms or 100 ms
// timer, looking the target up only when the timer fires so that it reaches
// the row or input drawn by then and does nothing if it is gone.
import { NEW_TASK_INPUT_ID, type FocusRequest, type FocusTarget } from "../engine";
import { rowRegistry, subtaskInputRegistry } from "./registry";


function findTarget(target: FocusTarget): HTMLElement | null {
  switch (target.kind) {
    case "row":
      return rowRegistry.get(target.itemId) ?? null;
    case "subtask-input":
      return subtaskInputRegistry.get(target.taskId) ?? null;
    case "new-task-input":
      return document.getElementById(NEW_TASK_INPUT_ID);
  }
}

function focusTarget(target: FocusTarget): void {
  const element = findTarget(target);
  if (element && element.isConnected) element.focus();
}

/**
 * Runs focus requests one after another. A request supersedes one still
 * waiting for its timer: the later action's focus move is the one that holds
 * (Enter in a subtask input, then Escape before the input's 0 ms move has
 * fired, leaves focus on the task row).
 */
export function createFocusRunner(): (request: FocusRequest | null) => void {
  let waiting: number | undefined;
  return (request) => {
    if (!request) return;
    window.clearTimeout(waiting);
    waiting = undefined;
    if (request.delayMs === null) {
      focusTarget(request.target);
      return;
    }
    waiting = window.setTimeout(() => {
      waiting = undefined;
      focusTarget(request.target);
    }, request.delayMs);
  };
}
