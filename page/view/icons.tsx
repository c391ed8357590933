// The outline icons of the view: 24 × 24 drawings, stroke width 2, round caps
// and joins, drawn in the surrounding text colour and hidden from assistive
// technology. The drawings are lucide's (ISC licence, lucide.dev), except the
// circle with tick, whose tick is drawn as its own short stroke pair. They are
// drawn by this small component rather than lucide-react's: the page uses
// only a size and a class, and lucide-react's general icon component (context,
// class merging, attribute building) cost two kilobytes of compressed script.
import type { ReactNode } from "react";

interface IconProps {
  /** Width and height in px (24 unless given). */
  readonly size?: number;
  readonly className?: string;
}

function icon(name: string, drawing: ReactNode) {
  return function Icon({ size = 24, className }: IconProps) {
    return (
      <svg
        xmlns="http://www.w3.org/2000/svg"
        width={size}
        height={size}
        viewBox="0 0 24 24"
        fill="none"
        stroke="currentColor"
        strokeWidth={2}
        strokeLinecap="round"
        strokeLinejoin="round"
        className={`lucide lucide-${name}${className ? ` ${className}` : ""}`}
        aria-hidden="true"
      >
        {drawing}
      </svg>
    );
  };
}

const dot = (cx: number, cy: number, r = 1) => <circle key={`${cx},${cy}`} cx={cx} cy={cy} r={r} />;
const line = (d: string) => <path key={d} d={d} />;

export const ChevronRight = icon("chevron-right", line("m9 18 6-6-6-6"));
export const ChevronsUp = icon("chevrons-up", [line("m17 11-5-5-5 5"), line("m17 18-5-5-5 5")]);
export const Circle = icon("circle", dot(12, 12, 10));
export const CircleTick = icon("circle-tick", [dot(12, 12, 10), line("m9 12 2 2 4-4")]);
export const GripVertical = icon("grip-vertical", [
  dot(9, 12),
  dot(9, 5),
  dot(9, 19),
  dot(15, 12),
  dot(15, 5),
  dot(15, 19),
]);
export const Keyboard = icon("keyboard", [
  ...["M10 8h.01", "M12 12h.01", "M14 8h.01", "M16 12h.01", "M18 8h.01", "M6 8h.01", "M7 16h10", "M8 12h.01"].map(line),
  <rect key="frame" width="20" height="16" x="2" y="4" rx="2" />,
]);
export const ListTree = icon(
  "list-tree",
  ["M8 5h13", "M13 12h8", "M13 19h8", "M3 10a2 2 0 0 0 2 2h3", "M3 5v12a2 2 0 0 0 2 2h3"].map(line),
);
export const Moon = icon(
  "moon",
  line(
    "M20.985 12.486a9 9 0 1 1-9.473-9.472c.405-.022.617.46.402.803a6 6 0 0 0 8.268 8.268c.344-.215.825-.004.803.401",
  ),
);
export const Palette = icon("palette", [
  line(
    "M12 22a1 1 0 0 1 0-20 10 9 0 0 1 10 9 5 5 0 0 1-5 5h-2.25a1.75 1.75 0 0 0-1.4 2.8l.3.4a1.75 1.75 0 0 1-1.4 2.8z",
  ),
  ...[
    [13.5, 6.5],
    [17.5, 10.5],
    [6.5, 12.5],
    [8.5, 7.5],
  ].map(([cx, cy]) => <circle key={`${cx},${cy}`} cx={cx} cy={cy} r={0.5} fill="currentColor" />),
]);
export const Plus = icon("plus", [line("M5 12h14"), line("M12 5v14")]);
export const Redo2 = icon("redo-2", [
  line("m15 14 5-5-5-5"),
  line("M20 9H9.5A5.5 5.5 0 0 0 4 14.5 5.5 5.5 0 0 0 9.5 20H13"),
]);
export const Sun = icon("sun", [
  dot(12, 12, 4),
  ...[
    "M12 2v2",
    "M12 20v2",
    "m4.93 4.93 1.41 1.41",
    "m17.66 17.66 1.41 1.41",
    "M2 12h2",
    "M20 12h2",
    "m6.34 17.66-1.41 1.41",
    "m19.07 4.93-1.41 1.41",
  ].map(line),
]);
export const Undo2 = icon("undo-2", [
  line("M9 14 4 9l5-5"),
  line("M4 9h10.5a5.5 5.5 0 0 1 5.5 5.5 5.5 5.5 0 0 1-5.5 5.5H11"),
]);
export const X = icon("x", [line("M18 6 6 18"), line("m6 6 12 12")]);
export const CloudCheck = icon("cloud-check", [
  line("m17 15-5.5 5.5L9 18"),
  line("M5 17.743A7 7 0 1 1 15.71 10h1.79a4.5 4.5 0 0 1 1.5 8.742"),
]);
export const CloudOff = icon("cloud-off", [
  line("m2 2 20 20"),
  line("M5.782 5.782A7 7 0 0 0 9 19h8.5a4.5 4.5 0 0 0 1.307-.193"),
  line("M21.532 16.5A4.5 4.5 0 0 0 17.5 10h-1.79A7.008 7.008 0 0 0 10 5.07"),
]);
export const CloudAlert = icon("cloud-alert", [
  line("M12 12v4"),
  line("M12 20h.01"),
  line("M17 18h.5a1 1 0 0 0 0-9h-1.79A7 7 0 1 0 7 16.93"),
]);
export const RefreshCw = icon("refresh-cw", [
  line("M3 12a9 9 0 0 1 9-9 9.75 9.75 0 0 1 6.74 2.74L21 8"),
  line("M21 3v5h-5"),
  line("M21 12a9 9 0 0 1-9 9 9.75 9.75 0 0 1-6.74-2.74L3 16"),
  line("M8 16H3v5"),
]);
