// The outline icons of the view: 24 × 24 drawings, stroke width 2, round caps
// and joins, drawn in the surrounding text colour and hidden from assistive
// technology. All come from lucide except the circle with tick, whose tick is
// drawn as its own short stroke pair.
import { createLucideIcon } from "lucide-react";

export {
  ChevronRight,
  ChevronsUp,
  Circle,
  GripVertical,
  Keyboard,
  ListTree,
  Moon,
  Palette,
  Plus,
  Redo2,
  Sun,
  Undo2,
  X,
} from "lucide-react";

export const CircleTick = createLucideIcon("circle-tick", [
  ["circle", { cx: "12", cy: "12", r: "10", key: "circle" }],
  ["path", { d: "m9 12 2 2 4-4", key: "tick" }],
]);
