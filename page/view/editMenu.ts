// The shell's Edit menu: Undo and Redo chosen there undo and redo the list
// when no text field has focus; in a text field the shell runs the field's
// own text undo instead. The page tells the shell when each item can act: the
// list has a step to undo or redo, or a text field has focus.
import { messageHandlers, pageFunctions } from "../shellContract";
import type { ViewController } from "./controller";
import { installPageFunction, postToShell } from "./shellBridge";
import { isTextField } from "./windowKeys";

/** Installs Undo and Redo for the menu and starts reporting; returns the removal. */
export function installEditMenu(controller: ViewController): () => void {
  const inTextField = () => isTextField(document.activeElement);
  // True when the list took the step; false leaves it to the text field.
  const step = (type: "undo" | "redo") => (): boolean => {
    if (inTextField()) return false;
    controller.dispatch({ type });
    return true;
  };

  let reported = "";
  const report = (): void => {
    const { canUndo, canRedo } = controller.store.getSnapshot();
    const field = inTextField();
    const state = JSON.stringify({ undo: canUndo || field, redo: canRedo || field });
    if (state === reported) return;
    reported = state;
    postToShell(messageHandlers.editState, state);
  };

  const removals = [
    installPageFunction(pageFunctions.editUndo, step("undo")),
    installPageFunction(pageFunctions.editRedo, step("redo")),
    controller.store.subscribe(report),
  ];
  // Focus leaving a field (to nothing, or to a row) and entering one.
  document.addEventListener("focusin", report);
  document.addEventListener("focusout", report);
  report();
  return () => {
    for (const remove of removals) remove();
    document.removeEventListener("focusin", report);
    document.removeEventListener("focusout", report);
  };
}
