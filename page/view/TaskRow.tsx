// The task row: grip, check button, text (or edit field), arrow hint and
// expand button. The row itself is focusable, handles the task's keys and
// its clicks, and registers in the row registry under the task id.
import { useRef, type PointerEvent as ReactPointerEvent } from "react";
import { taskRowKey, type Task } from "../engine";
import { CheckButton } from "./CheckButton";
import { useController } from "./controller";
import { EditField } from "./EditField";
import { chevronMotion } from "./elementMotion";
import { ChevronRight, GripVertical } from "./icons";
import { handleKeyOutcome } from "./keyOutcome";
import { useRegistration } from "./registry";
import { RestingSpan } from "./RestingSpan";
import { TextBlock } from "./TextBlock";

/** "Task: Evening Walk. Active. 0 subtasks." */
export function taskRowLabel(task: Task): string {
  return `Task: ${task.text}. ${task.completed ? "Completed" : "Active"}. ${task.subtasks.length} subtasks.`;
}

interface TaskRowProps {
  readonly task: Task;
  readonly focused: boolean;
  /** The edit text while this task is being edited, else null. */
  readonly editText: string | null;
  readonly onGripPointerDown: (event: ReactPointerEvent) => void;
}

export function TaskRow({ task, focused, editText, onGripPointerDown }: TaskRowProps) {
  const controller = useController();
  const taskId = task.id;
  const isBeingEdited = editText !== null;
  // Pressing on the row takes focus from the open edit field, which closes the
  // edit before the click arrives; the click still belongs to the edited task.
  const pressedWhileEditing = useRef(false);
  const rowRef = useRegistration(controller.rows, taskId);
  return (
    <div
      ref={rowRef}
      role="button"
      tabIndex={0}
      aria-pressed={focused}
      aria-label={taskRowLabel(task)}
      onKeyDown={(event) =>
        handleKeyOutcome(
          controller,
          event,
          taskRowKey(event.key, event, {
            taskId,
            // Keys typed into the edit field belong to the field.
            isBeingEdited: isBeingEdited || event.target instanceof HTMLInputElement,
          }),
        )
      }
      onFocus={() => controller.dispatch({ type: "setFocusedTaskId", taskId })}
      onBlur={() => controller.dispatch({ type: "setFocusedTaskId", taskId: null })}
      onPointerDown={() => {
        pressedWhileEditing.current = isBeingEdited;
      }}
      onClick={() => {
        if (pressedWhileEditing.current) pressedWhileEditing.current = false;
        else controller.dispatch({ type: "clickTaskRow", taskId });
      }}
      onDoubleClick={() => controller.dispatch({ type: "beginEdit", itemId: taskId })}
      className="flex cursor-pointer items-center gap-2.5 p-3.5 outline-none sm:gap-3"
    >
      <span
        onPointerDown={onGripPointerDown}
        className={
          "shrink-0 cursor-grab touch-none text-black/30 transition-colors duration-150 hover:text-black/60 " +
          "active:cursor-grabbing dark:text-white/30 dark:hover:text-white/40"
        }
      >
        <GripVertical size={16} />
      </span>
      <CheckButton
        completed={task.completed}
        variant="task"
        onToggle={() => controller.dispatch({ type: "toggleTask", taskId })}
      />
      {isBeingEdited ? (
        <EditField itemId={taskId} text={editText} />
      ) : (
        <TextBlock text={task.text} completed={task.completed} variant="task" />
      )}
      <div className="opacity-0 transition-opacity duration-150 group-hover:opacity-100">
        <span className="hidden rounded border border-black/10 px-1 py-0.5 font-mono text-[9px] text-black/50 sm:inline-block dark:border-white/10 dark:text-white/50">
          {task.expanded ? "←" : "→"}
        </span>
      </div>
      <button
        type="button"
        aria-expanded={task.expanded}
        aria-label={task.expanded ? "Collapse subtasks" : "Expand subtasks"}
        onClick={(event) => {
          event.stopPropagation();
          controller.dispatch({ type: "toggleExpanded", taskId });
        }}
        className={
          "shrink-0 rounded-md text-black/50 outline-none transition-colors duration-150 hover:text-black/80 " +
          "focus-visible:ring-2 focus-visible:ring-accent dark:text-white/50 dark:hover:text-white/70"
        }
      >
        <RestingSpan
          className="block"
          values={chevronMotion.resting(task.expanded)}
          transition={chevronMotion.transition}
        >
          <ChevronRight size={16} />
        </RestingSpan>
      </button>
    </div>
  );
}
