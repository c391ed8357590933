// The animation library runs every motion of the page in script, on its own
// frame loop, rather than handing opacity, filters and transforms to the
// engine's Web Animations. In WebKitGTK, where the page is measured, starting
// those animations costs the key's own work more than the script's frames do
// (most of all where many start at once: collapsing every panel, adding or
// deleting a task or a subtask). In script, springs also move by their own
// physics rather than a sampled curve, as the motion tests check them.
//
// The library takes Web Animations to be there only where `Element.prototype`
// has an `animate` of its own. The method moves down to the element kinds the
// page has, so every element can still call it (the card slides do).

export function runMotionInScript(): void {
  const animate = Object.getOwnPropertyDescriptor(Element.prototype, "animate");
  if (!animate) return;
  for (const kind of [HTMLElement.prototype, SVGElement.prototype]) {
    if (!Object.hasOwn(kind, "animate")) Object.defineProperty(kind, "animate", animate);
  }
  delete (Element.prototype as { animate?: unknown }).animate;
}
