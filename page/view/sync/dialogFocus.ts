// Keyboard handling shared by the sync overlays: focus moves in when one
// opens and back to where it was when it is left; Tab and Shift+Tab go round
// inside it; Escape leaves; no key reaches the list behind it.
import { useEffect, useRef, type KeyboardEvent, type RefObject } from "react";

const FOCUSABLE = "button:not(:disabled), input:not(:disabled)";

/** The panel's controls in Tab order: of a group of radio buttons only the checked one (or the first). */
function tabStops(panel: HTMLElement): HTMLElement[] {
  const radios = new Map<string, HTMLInputElement>();
  return [...panel.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((element) => {
    if (!(element instanceof HTMLInputElement) || element.type !== "radio") return true;
    const first = radios.get(element.name);
    const group = panel.querySelectorAll<HTMLInputElement>(`input[type=radio][name="${element.name}"]`);
    const checked = [...group].find((radio) => radio.checked);
    if (!first) radios.set(element.name, element);
    return checked ? checked === element : !first;
  });
}

/**
 * Focus handling for a modal panel. `initial` picks what gets focus first (the
 * first control when it finds nothing). Returns the leave function, which
 * gives focus back and then calls `onClose`, and the panel's key handler.
 */
export function useDialogFocus(
  panel: RefObject<HTMLElement | null>,
  onClose: () => void,
  initial?: (panel: HTMLElement) => HTMLElement | null,
): { leave: () => void; onKeyDown: (event: KeyboardEvent) => void } {
  const before = useRef<HTMLElement | null>(null);
  const pickInitial = useRef(initial);
  useEffect(() => {
    const element = panel.current;
    if (!element) return;
    // Run twice on a mount (as in React's strict mode), the second run finds
    // focus already inside.
    const active = document.activeElement;
    if (active instanceof HTMLElement && !element.contains(active)) before.current = active;
    (pickInitial.current?.(element) ?? tabStops(element)[0] ?? element).focus();
  }, [panel]);

  const leave = () => {
    const target = before.current;
    if (target?.isConnected && target !== document.body) target.focus();
    else if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    onClose();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    // The list's own keys stay with the list while the panel holds focus.
    event.stopPropagation();
    if (event.key === "Escape") {
      event.preventDefault();
      leave();
      return;
    }
    if (event.key !== "Tab" || !panel.current) return;
    const stops = tabStops(panel.current);
    if (stops.length === 0) return;
    const index = stops.indexOf(document.activeElement as HTMLElement);
    const wrapTo = event.shiftKey
      ? index <= 0
        ? stops.length - 1
        : -1
      : index === stops.length - 1 || index < 0
        ? 0
        : -1;
    if (wrapTo < 0) return;
    event.preventDefault();
    stops[wrapTo]!.focus();
  };

  return { leave, onKeyDown };
}
