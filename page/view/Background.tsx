// The background decoration: corner sheens and three blurred accent blobs,
// fixed behind the glass panel and clipped to the window; and the glass
// panel's frosted backdrop, drawn from the same shapes.
import { memo } from "react";

/**
 * The three accent blobs, laid out over the box they are drawn in (the
 * window). `extraBlur` blurs them further, as a backdrop blur of that radius
 * would: two Gaussian blurs make one whose radius is the root of the sum of
 * their squares.
 */
function Blobs({ extraBlur = 0 }: { extraBlur?: number }) {
  const blur = (radius: number) => ({ filter: `blur(${Math.hypot(radius, extraBlur).toFixed(1)}px)` });
  return (
    <>
      <div className="absolute -top-[18%] -left-[8%] h-[46%] w-[46%] rounded-full bg-accent/12" style={blur(120)} />
      <div className="absolute -right-[8%] -bottom-[16%] h-[44%] w-[44%] rounded-full bg-accent/10" style={blur(120)} />
      <div className="absolute top-[42%] left-[62%] h-[28%] w-[28%] rounded-full bg-accent/6" style={blur(100)} />
    </>
  );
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
