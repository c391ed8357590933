// The background decoration layer: corner sheens and three blurred accent
// blobs, fixed behind the glass panel and clipped to the window.
import { memo } from "react";

export const Background = memo(function Background() {
  return (
    <div aria-hidden="true" className="pointer-events-none fixed inset-0 z-0 overflow-hidden">
      <div className="background-sheen absolute inset-0" />
      <div className="absolute -top-[18%] -left-[8%] h-[46%] w-[46%] rounded-full bg-accent/12 blur-[120px]" />
      <div className="absolute -right-[8%] -bottom-[16%] h-[44%] w-[44%] rounded-full bg-accent/10 blur-[120px]" />
      <div className="absolute top-[42%] left-[62%] h-[28%] w-[28%] rounded-full bg-accent/6 blur-[100px]" />
    </div>
  );
});
