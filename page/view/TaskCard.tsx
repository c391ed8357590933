// A task card: the task row and, while expanded, the subtask panel. Drawn
// again only when its own task record or its own view state changes.
import { memo, useState } from "react";
import { AnimatePresence, m, useIsPresent, useMotionValue, usePresenceData } from "motion/react";
import type { Task } from "../engine";
import type { CardDrag, LiftState } from "./drag/useCardDrag";
import { CARD_ID_ATTRIBUTE } from "./list/cardIdentity";
import { LIFTED_SCALE, liftStyle } from "./drag/liftStyle";
import { cardMotion } from "./elementMotion";
import { SubtaskPanel } from "./SubtaskPanel";
import { TaskRow } from "./TaskRow";
import type { DrawnCardSupport } from "./list/useCardWindow";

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
  /** Space standing for undrawn cards just above this one, px. */
  readonly spaceBefore: number;
  readonly cardWindow: DrawnCardSupport;
}

const CARD_LOOKS = {
  highlighted:
    "border-black/10 bg-white/34 shadow-[0_10px_24px_rgba(15,23,42,0.07)] " +
    "dark:border-white/14 dark:bg-white/8 dark:shadow-[0_10px_24px_rgba(0,0,0,0.18)]",
  resting:
    "border-black/6 bg-white/20 hover:border-black/10 hover:bg-white/28 " +
    "dark:border-white/8 dark:bg-white/4 dark:hover:border-white/12 dark:hover:bg-white/6",
};

export const TaskCard = memo(function TaskCard(props: TaskCardProps) {
  const isPresent = useIsPresent();
  // The list hands its leaving cards the present list's task ids: a card the
  // list stops drawing while its task stays (scrolled far away) goes at once;
  // only a task's removal plays the exit.
  const listedIds = usePresenceData() as ReadonlyMap<string, unknown> | undefined;
  if (!isPresent && listedIds?.has(props.task.id)) return null;
  // A card put back while the list still held it as leaving is drawn anew,
  // so it asks again whether to enter (it does not: its task was listed).
  return <DrawnCard {...props} />;
});

const DrawnCard = memo(function DrawnCard({
  task,
  focused,
  editingId,
  editText,
  subtaskDraft,
  lift,
  onGripPress,
  spaceBefore,
  cardWindow,
}: TaskCardProps) {
  // The drag offset from the card's slot in the list.
  const y = useMotionValue(0);
  const [enters] = useState(() => cardWindow.entering(task.id));
  const resting = cardMotion.resting(task.completed);
  return (
    <m.li
      ref={cardWindow.track}
      {...{ [CARD_ID_ATTRIBUTE]: task.id }}
      role="listitem"
      initial={enters ? cardMotion.initial : false}
      animate={lift === "lifted" ? { ...resting, scale: LIFTED_SCALE } : resting}
      exit={cardMotion.exit}
      transition={cardMotion.transition}
      style={{ y, ...liftStyle(lift), marginTop: spaceBefore > 0 ? spaceBefore : undefined }}
      // Each card is composited on a layer of its own: a card sliding (the
      // list's slides), fading or scaling then moves its layer instead of
      // painting the list again, and a card's own motions keep their layers
      // within the card.
      className={
        "group rounded-[20px] border transition-colors duration-300 will-change-transform " +
        (focused ? CARD_LOOKS.highlighted : CARD_LOOKS.resting)
      }
    >
      <TaskRow
        task={task}
        focused={focused}
        editText={editingId === task.id ? editText : null}
        onGripPointerDown={(event) => onGripPress(task.id, event, y)}
      />
      {/* The panel leaves with the card, which goes once the panel has closed;
          it opens with a card that enters, not with one scrolled into view. */}
      <AnimatePresence initial={enters} propagate>
        {task.expanded && (
          <SubtaskPanel key="panel" task={task} draft={subtaskDraft} editingId={editingId} editText={editText} />
        )}
      </AnimatePresence>
    </m.li>
  );
});
