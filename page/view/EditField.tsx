// The single-line field that replaces an item's text while it is edited. It
// takes focus when shown; Enter saves, Escape cancels, losing focus saves.
import { useController } from "./controller";
import { handleKeyOutcome } from "./keyOutcome";
import { editFieldKey } from "../engine";

interface EditFieldProps {
  readonly itemId: string;
  readonly text: string;
  /** For a subtask: its task's id. */
  readonly taskId?: string;
  readonly small?: boolean;
}

export function EditField({ itemId, text, taskId, small = false }: EditFieldProps) {
  const controller = useController();
  const isSubtask = taskId !== undefined;
  return (
    <input
      type="text"
      autoFocus
      value={text}
      onChange={(event) => controller.dispatch({ type: "setEditText", text: event.target.value })}
      onKeyDown={(event) =>
        handleKeyOutcome(controller, event, editFieldKey(event.key, event, { itemId, isSubtask, taskId }))
      }
      onBlur={() => controller.dispatch({ type: "commitEdit", itemId, isSubtask, taskId })}
      onClick={(event) => event.stopPropagation()}
      onDoubleClick={(event) => event.stopPropagation()}
      className={
        "min-w-0 flex-1 border-b border-accent/50 bg-transparent text-black outline-none transition-colors duration-150 " +
        "focus:border-accent dark:text-white " +
        (small ? "text-xs" : "text-sm")
      }
    />
  );
}
