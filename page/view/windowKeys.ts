// The window-level key handler: global shortcuts, and Escape from text fields.
// Keys reach it last, after the focused text field and the row around it.
import { windowKey } from "../engine";
import type { ViewController } from "./controller";
import { handleKeyOutcome } from "./keyOutcome";

/** Any input element or text area: keys typed there belong to the field. */
export function isTextField(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
}

/** Installs the handler; returns its removal. */
export function installWindowKeyHandler(controller: ViewController): () => void {
  const onKeyDown = (event: KeyboardEvent) =>
    handleKeyOutcome(controller, event, windowKey(event.key, event, { fromTextField: isTextField(event.target) }));
  window.addEventListener("keydown", onKeyDown);
  return () => window.removeEventListener("keydown", onKeyDown);
}
