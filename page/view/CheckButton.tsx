// The round check button of a task or subtask: a check mark layer and an
// empty circle layer on the same square, swapped by the completed flag.
import { checkLayerMotion } from "./elementMotion";
import { Circle, CircleTick } from "./icons";
import { RestingSpan } from "./RestingSpan";

interface CheckButtonProps {
  readonly completed: boolean;
  readonly variant: "task" | "subtask";
  readonly onToggle: () => void;
}

export function CheckButton({ completed, variant, onToggle }: CheckButtonProps) {
  const isTask = variant === "task";
  const size = isTask ? 20 : 14;
  const label = isTask
    ? completed
      ? "Mark as incomplete"
      : "Mark as complete"
    : completed
      ? "Mark subtask as incomplete"
      : "Mark subtask as complete";
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={completed}
      aria-label={label}
      onClick={(event) => {
        event.stopPropagation();
        onToggle();
      }}
      className={
        "relative shrink-0 rounded-full outline-none focus-visible:ring-2 focus-visible:ring-accent " +
        (isTask
          ? "size-5 text-black/50 transition-all duration-200 hover:scale-110 hover:text-black/80 active:scale-95 dark:text-white/50 dark:hover:text-white/70"
          : "size-3.5 text-black/40 transition-colors duration-150 hover:text-black/80 dark:text-white/40 dark:hover:text-white/60")
      }
    >
      <RestingSpan
        values={checkLayerMotion.mark(completed)}
        transition={checkLayerMotion.transition}
        className={"absolute inset-0 " + (isTask ? "check-mark" : "check-mark-small")}
      >
        <CircleTick size={size} />
      </RestingSpan>
      <RestingSpan
        values={checkLayerMotion.circle(completed)}
        transition={checkLayerMotion.transition}
        className="absolute inset-0"
      >
        <Circle size={size} />
      </RestingSpan>
    </button>
  );
}
