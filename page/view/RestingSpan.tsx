// A span drawn at the resting values of its state, which becomes a motion
// element once the page has settled after its drawing, or at once when that
// state changes first. A plain span costs far less to draw than a motion
// element: drawing the list, opening a panel or scrolling cards into view
// sets up no animation machinery on the way, and the machinery is in place
// by the time a key changes the state.
import { m, type Transition } from "motion/react";
import { useEffect, useState, type CSSProperties, type ReactNode } from "react";
import { useController } from "./controller";

/** Resting values: opacity, offsets in px, scale, rotation in degrees, and plain CSS values. */
export type RestingValues = Readonly<Record<string, number | string>>;

interface RestingSpanProps {
  readonly className?: string;
  readonly "aria-hidden"?: "true";
  readonly children?: ReactNode;
  /** The values of the present state; a change animates from the values before. */
  readonly values: RestingValues;
  readonly transition: Transition;
}

export function RestingSpan({ values, transition, ...rest }: RestingSpanProps) {
  const { settled } = useController();
  const [first] = useState(values);
  const [moved, setMoved] = useState(false);
  const movesNow = moved || !sameValues(first, values);
  // Recorded during the drawing, so the first change is already drawn by motion.
  if (movesNow && !moved) setMoved(true);
  useEffect(() => (moved ? undefined : settled.whenSettled(() => setMoved(true))), [moved, settled]);
  if (!movesNow) return <span {...rest} style={restingStyle(values)} />;
  return <m.span {...rest} initial={first} animate={values} transition={transition} />;
}

function sameValues(a: RestingValues, b: RestingValues): boolean {
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((key) => a[key] === b[key]);
}

// The transform functions in the order motion writes them, with their units.
const TRANSFORMS: readonly (readonly [string, string, string, number])[] = [
  ["x", "translateX", "px", 0],
  ["y", "translateY", "px", 0],
  ["scale", "scale", "", 1],
  ["rotate", "rotate", "deg", 0],
];

/** The style motion writes for `values` when it draws them without animating. */
export function restingStyle(values: RestingValues): CSSProperties {
  const style: Record<string, string | number> = {};
  let transform = "";
  for (const [key, name, unit, identity] of TRANSFORMS) {
    const value = values[key];
    if (value === undefined || value === identity) continue;
    transform += `${name}(${typeof value === "number" ? value + unit : value}) `;
  }
  for (const [key, value] of Object.entries(values))
    if (!TRANSFORMS.some(([transformKey]) => transformKey === key)) style[key] = value;
  if (TRANSFORMS.some(([key]) => key in values)) style.transform = transform ? transform.trimEnd() : "none";
  return style as CSSProperties;
}
