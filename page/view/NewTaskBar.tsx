// The new-task bar at the foot of the glass panel: the new-task input with
// its plus icon and add button.
import { NEW_TASK_INPUT_ID, newTaskInputKey, trimText } from "../engine";
import { useController, useSnapshot } from "./controller";
import { ChevronRight, Plus } from "./icons";
import { handleKeyOutcome } from "./keyOutcome";

export function NewTaskBar() {
  const controller = useController();
  const draft = useSnapshot((s) => s.editing.newTaskDraft);
  return (
    <div className="border-t border-black/8 bg-white/10 px-3 pt-2.5 pb-3 backdrop-blur-[24px] sm:px-4 sm:pb-4 dark:border-white/8 dark:bg-white/3">
      <form
        className="relative flex items-center"
        onSubmit={(event) => {
          event.preventDefault();
          controller.dispatch({ type: "addTask" });
        }}
      >
        <label htmlFor={NEW_TASK_INPUT_ID} className="sr-only">
          Add a new task
        </label>
        <Plus
          size={16}
          className="pointer-events-none absolute top-1/2 left-3.5 -translate-y-1/2 text-black/50 dark:text-white/50"
        />
        <input
          id={NEW_TASK_INPUT_ID}
          type="text"
          value={draft}
          placeholder="What needs to be done?"
          onChange={(event) => controller.dispatch({ type: "setNewTaskDraft", text: event.target.value })}
          onKeyDown={(event) => handleKeyOutcome(controller, event, newTaskInputKey(event.key, event))}
          className={
            "w-full rounded-[18px] border border-black/8 bg-white/46 py-3 pr-11 pl-10 text-sm text-black outline-none " +
            "transition-all duration-150 placeholder:text-black/45 focus:border-black/14 focus:bg-white/62 " +
            "dark:border-white/10 dark:bg-white/6 dark:text-white dark:placeholder:text-white/28 " +
            "dark:focus:border-white/16 dark:focus:bg-white/8"
          }
        />
        <button
          type="submit"
          disabled={trimText(draft) === ""}
          className={
            "absolute top-1/2 right-2.5 -translate-y-1/2 rounded-xl bg-black/8 p-1.5 text-black transition-colors duration-150 " +
            "hover:bg-black/14 disabled:opacity-50 disabled:hover:bg-black/8 " +
            "dark:bg-white/10 dark:text-white dark:hover:bg-white/16 dark:disabled:hover:bg-white/10"
          }
        >
          <ChevronRight size={14} />
        </button>
      </form>
    </div>
  );
}
