// A subtask row: check button and text (or edit field). Focusable, handles
// the subtask's keys (and stops them), begins an edit on double-click, and
// registers in the row registry under the subtask id.
import { m } from "motion/react";
import { subtaskRowKey, type Subtask } from "../engine";
import { CheckButton } from "./CheckButton";
import { useController } from "./controller";
import { EditField } from "./EditField";
import { subtaskRowMotion } from "./elementMotion";
import { handleKeyOutcome } from "./keyOutcome";
import { useRegistration } from "./registry";
import { TextBlock } from "./TextBlock";

/** "Subtask: Review PRs. Active." */
export function subtaskRowLabel(subtask: Subtask): string {
  return `Subtask: ${subtask.text}. ${subtask.completed ? "Completed" : "Active"}.`;
}

interface SubtaskRowProps {
  readonly taskId: string;
  readonly subtask: Subtask;
  /** The edit text while this subtask is being edited, else null. */
  readonly editText: string | null;
  /** Place in the task's subtasks (from 1) and their number, for assistive technology. */
  readonly place: number;
  readonly setSize: number;
}

export function SubtaskRow({ taskId, subtask, editText, place, setSize }: SubtaskRowProps) {
  const controller = useController();
  const subtaskId = subtask.id;
  const isBeingEdited = editText !== null;
  const rowRef = useRegistration(controller.rows, subtaskId);
  return (
    <m.div
      ref={rowRef}
      role="listitem"
      tabIndex={0}
      aria-label={subtaskRowLabel(subtask)}
      aria-posinset={place}
      aria-setsize={setSize}
      initial={subtaskRowMotion.initial}
      animate={subtaskRowMotion.resting(subtask.completed)}
      exit={subtaskRowMotion.exit}
      transition={subtaskRowMotion.transition}
      onKeyDown={(event) =>
        handleKeyOutcome(
          controller,
          event,
          subtaskRowKey(event.key, event, {
            taskId,
            subtaskId,
            isBeingEdited: isBeingEdited || event.target instanceof HTMLInputElement,
          }),
        )
      }
      onDoubleClick={() => controller.dispatch({ type: "beginEdit", itemId: subtaskId })}
      className={
        "-ml-1 box-content flex items-center gap-2.5 rounded-md px-1 outline-none transition-colors duration-150 " +
        "focus-within:bg-black/5 hover:bg-black/5 dark:focus-within:bg-white/5 dark:hover:bg-white/5"
      }
    >
      <CheckButton
        completed={subtask.completed}
        variant="subtask"
        onToggle={() => controller.dispatch({ type: "toggleSubtask", taskId, subtaskId })}
      />
      {isBeingEdited ? (
        <EditField itemId={subtaskId} taskId={taskId} text={editText} small />
      ) : (
        <TextBlock text={subtask.text} completed={subtask.completed} variant="subtask" />
      )}
    </m.div>
  );
}
