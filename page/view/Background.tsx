// The background decoration: corner sheens and three blurred accent blobs,
// fixed behind the glass panel and clipped to the window; and the glass
// panel's frosted backdrop, drawn from the same shapes.
import { memo, useLayoutEffect, useRef } from "react";
import { blobGradients } from "./blobGradients";

/**
 * The three accent blobs over the box they are drawn in (the window), as
 * gradients that draw their blurred shapes (see blobGradients.ts), worked out
 * again whenever the box changes size. `extraBlur` blurs them further, as a
 * backdrop blur of that radius would.
 */
function Blobs({ extraBlur = 0 }: { extraBlur?: number }) {
  const box = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    const observer = new ResizeObserver(() => {
      element.style.backgroundImage = blobGradients(element.clientWidth, element.clientHeight, extraBlur);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [extraBlur]);
  return <div ref={box} data-blobs="" className="absolute inset-0" />;
}

/** The radius of the panel's frosted-glass blur, px. */
const GLASS_BLUR = 28;

export const Background = memo(function Background() {
  return (
    <div aria-hidden="true" className="pointer-events-none fixed inset-0 z-0 overflow-hidden">
      <div className="background-sheen absolute inset-0" />
      <Blobs />
    </div>
  );
});

/**
 * The glass panel's frosted look without a live backdrop filter. All the
 * panel shows through its glass is the fixed background, which never moves,
 * so the background is drawn here once already blurred, with the panel's
 * tint over it, in a window-sized layer that stays in view while the panel
 * scrolls. A live filter blurred the window-high region under the panel
 * again at every frame of every change.
 *
 * It is the panel's first child, behind the panel's content, and
 * fades and slides with the panel's entrance as the panel's own backdrop did.
 */
export const GlassBackdrop = memo(function GlassBackdrop() {
  return (
    <div aria-hidden="true" className="pointer-events-none absolute inset-0">
      <div className="glass-backdrop sticky top-0 h-screen overflow-hidden">
        <div className="absolute inset-0 bg-theme-bg">
          {/* Blurred once more, the sheens' straight ramps stay as they are but
              for their ends' softening of a few px; the blobs take the blur. */}
          <div className="background-sheen absolute inset-0" />
          <Blobs extraBlur={GLASS_BLUR} />
        </div>
        <div className="absolute inset-0 bg-white/12 dark:bg-black/16" />
      </div>
    </div>
  );
});
