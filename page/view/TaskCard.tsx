// A task card: the task row and, while expanded, the subtask panel. Drawn
// again only when its own task record or its own view state changes.
import { memo } from "react";
import { AnimatePresence, m, useMotionValue } from "motion/react";
import type { Task } from "../engine";
import { CARD_ID_ATTRIBUTE, type CardDrag, type LiftState } from "./drag/useCardDrag";
import { LIFTED_SCALE, liftStyle } from "./drag/liftStyle";
import { cardMotion } from "./elementMotion";
import { SubtaskPanel } from "./SubtaskPanel";
import { TaskRow } from "./TaskRow";

interface TaskCardProps {
  readonly task: Task;
  /** Keyboard focus is in this task's row or one of its controls. */
  readonly focused: boolean;
  /** The task or subtask of this card being edited, or null. */
  readonly editingId: string | null;
  /** The edit text while an item of this card is edited (else empty). */
  readonly editText: string;
  readonly subtaskDraft: string;
  /** Lifted by a drag, settling back after one, or neither. */
  readonly lift: LiftState;
  readonly onGripPress: CardDrag["pressGrip"];
}

const CARD_LOOKS = {
  highlighted:
    "border-black/10 bg-white/34 shadow-[0_10px_24px_rgba(15,23,42,0.07)] " +
    "dark:border-white/14 dark:bg-white/8 dark:shadow-[0_10px_24px_rgba(0,0,0,0.18)]",
  resting:
    "border-black/6 bg-white/20 hover:border-black/10 hover:bg-white/28 " +
    "dark:border-white/8 dark:bg-white/4 dark:hover:border-white/12 dark:hover:bg-white/6",
};

export const TaskCard = memo(function TaskCard({
  task,
  focused,
  editingId,
  editText,
  subtaskDraft,
  lift,
  onGripPress,
}: TaskCardProps) {
  // The drag offset from the card's slot in the list.
  const y = useMotionValue(0);
  const resting = cardMotion.resting(task.completed);
  return (
    <m.li
      {...{ [CARD_ID_ATTRIBUTE]: task.id }}
      role="listitem"
      // Slides to a new place, except while dragged: then it stays under the pointer.
      layout={lift !== "lifted"}
      initial={cardMotion.initial}
      animate={lift === "lifted" ? { ...resting, scale: LIFTED_SCALE } : resting}
      exit={cardMotion.exit}
      transition={cardMotion.transition}
      style={{ y, ...liftStyle(lift) }}
      className={
        "group rounded-[20px] border transition-colors duration-300 " +
        (focused ? CARD_LOOKS.highlighted : CARD_LOOKS.resting)
      }
    >
      {/* The card's contents skip style, layout and paint while the card is
          far from the visible area. Until first drawn they hold the place of
          a one-line card (48 px inside the card's two 1 px borders), so the
          page's height, which the drag's edge scrolling reads, stays true
          for the usual list. A plain box rather than the rounded card holds
          them, so the row's corners still take presses. */}
      <div className="[content-visibility:auto] [contain-intrinsic-size:auto_48px]">
        <TaskRow
          task={task}
          focused={focused}
          editText={editingId === task.id ? editText : null}
          onGripPointerDown={(event) => onGripPress(task.id, event, y)}
        />
        {/* The panel leaves with the card, which goes once the panel has closed. */}
        <AnimatePresence initial={true} propagate>
          {task.expanded && (
            <SubtaskPanel key="panel" task={task} draft={subtaskDraft} editingId={editingId} editText={editText} />
          )}
        </AnimatePresence>
      </div>
    </m.li>
  );
});
