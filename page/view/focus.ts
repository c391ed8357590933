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

export function runFocusRequest(request: FocusRequest | null): void {
  if (!request) return;
  if (request.delayMs === null) focusTarget(request.target);
  else window.setTimeout(() => focusTarget(request.target), request.delayMs);
}
