// An item's text with its strike line laid over it. Item texts are plain
// text: React writes them as text nodes, so markup characters show as typed.
import { strikeLineMotion, textBlockMotion } from "./elementMotion";
import { RestingSpan } from "./RestingSpan";

interface TextBlockProps {
  readonly text: string;
  readonly completed: boolean;
  /** A task's block fills the row; a subtask's is as wide as its text. */
  readonly variant: "task" | "subtask";
}

export function TextBlock({ text, completed, variant }: TextBlockProps) {
  const isTask = variant === "task";
  return (
    <RestingSpan
      values={textBlockMotion.resting(completed)}
      transition={textBlockMotion.transition}
      className={
        "relative block min-w-0 [overflow-wrap:anywhere] " +
        (isTask ? "flex-1 text-sm text-black dark:text-white" : "text-xs text-black/80 dark:text-white/80")
      }
    >
      {text}
      <RestingSpan
        aria-hidden="true"
        values={strikeLineMotion.resting(completed)}
        transition={strikeLineMotion.transition}
        className={
          "pointer-events-none absolute top-1/2 left-0 h-[1.5px] -translate-y-1/2 " +
          (isTask ? "bg-black/60 dark:bg-white/60" : "bg-black/50 dark:bg-white/50")
        }
      />
    </RestingSpan>
  );
}
