// The subtask panel of an expanded task: its subtask rows and the form that
// adds a subtask. The outer box clips, so its height can open and close.
import { AnimatePresence, m } from "motion/react";
import { SUBTASK_INPUT_ID_PREFIX, subtaskInputKey, type Task } from "../engine";
import { useController } from "./controller";
import { subtaskPanelMotion } from "./elementMotion";
import { ListTree } from "./icons";
import { handleKeyOutcome } from "./keyOutcome";
import { useRegistration } from "./registry";
import { SubtaskRow } from "./SubtaskRow";

interface SubtaskPanelProps {
  readonly task: Task;
  readonly draft: string;
  /** The item being edited in this card, or null. */
  readonly editingId: string | null;
  readonly editText: string;
}

export function SubtaskPanel({ task, draft, editingId, editText }: SubtaskPanelProps) {
  const controller = useController();
  const taskId = task.id;
  const inputId = SUBTASK_INPUT_ID_PREFIX + taskId;
  const inputRef = useRegistration(controller.subtaskInputs, taskId);
  return (
    <m.div {...subtaskPanelMotion} className="overflow-hidden">
      <div className="ml-8 border-t border-black/6 px-3 pt-1 pb-3 dark:border-white/8">
        {/* Each row brings 4 px of space above it; without rows the list keeps
            those 4 px itself, eased in and out with the rows' tween. */}
        <div
          role="list"
          aria-label={`Subtasks for ${task.text}`}
          className="mt-0.5 flex flex-col transition-[padding] duration-200 ease-[cubic-bezier(0,0,0.58,1)] empty:pb-1"
        >
          {/* Rows already there when the panel opens appear with it, not one by one;
              rows leave with the panel. */}
          <AnimatePresence initial={false} propagate>
            {task.subtasks.map((subtask, index) => (
              <SubtaskRow
                key={subtask.id}
                taskId={taskId}
                subtask={subtask}
                editText={editingId === subtask.id ? editText : null}
                place={index + 1}
                setSize={task.subtasks.length}
              />
            ))}
          </AnimatePresence>
        </div>
        <form
          className="mt-2 flex items-center gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            controller.dispatch({ type: "addSubtask", taskId });
          }}
        >
          <label htmlFor={inputId} className="sr-only">
            {`Add subtask to ${task.text}`}
          </label>
          <ListTree size={14} className="shrink-0 text-black/40 dark:text-white/40" />
          <input
            ref={inputRef}
            id={inputId}
            type="text"
            value={draft}
            placeholder="Add a subtask..."
            onChange={(event) => controller.dispatch({ type: "setSubtaskDraft", taskId, text: event.target.value })}
            onKeyDown={(event) => handleKeyOutcome(controller, event, subtaskInputKey(event.key, event, { taskId }))}
            className={
              "min-w-0 flex-1 bg-transparent text-xs text-black/80 outline-none placeholder:text-black/40 " +
              "dark:text-white/80 dark:placeholder:text-white/20"
            }
          />
        </form>
      </div>
    </m.div>
  );
}
