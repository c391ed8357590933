// The card list: one card per task in list order, reorderable by dragging a
// card's grip, and the empty state while there are no tasks.
import { useMemo, useRef } from "react";
import { AnimatePresence, LayoutGroup, motion } from "motion/react";
import type { EditingState, Task, TaskList as TaskListRecords } from "../engine";
import { useController } from "./controller";
import { useCardDrag } from "./drag/useCardDrag";
import { TaskCard } from "./TaskCard";

interface TaskListProps {
  readonly tasks: TaskListRecords;
  readonly editing: EditingState;
  readonly focusedTaskId: string | null;
}

/** The edited item's id if it is this task or one of its subtasks. */
function editingIdWithin(task: Task, editingId: string | null): string | null {
  if (editingId === null) return null;
  return task.id === editingId || task.subtasks.some((s) => s.id === editingId) ? editingId : null;
}

// The cards share one layout group, and the list takes part in it, so a
// drawing that moves cards lets each of them slide from its old box, the cards
// whose own records did not change included.
export function TaskList(props: TaskListProps) {
  return (
    <LayoutGroup>
      <CardList {...props} />
    </LayoutGroup>
  );
}

function CardList({ tasks, editing, focusedTaskId }: TaskListProps) {
  const controller = useController();
  const listRef = useRef<HTMLUListElement>(null);
  const taskIds = useMemo(() => tasks.map((task) => task.id), [tasks]);
  // Each drag swap exchanges the dragged card with the neighbour it passed.
  const drag = useCardDrag(listRef, taskIds, controller.reorderTasks);
  return (
    <motion.ul
      ref={listRef}
      layout="position"
      role="list"
      aria-label="Todo list"
      className="flex flex-1 flex-col gap-2.5 p-3 [overflow-anchor:none] sm:px-4 sm:pb-4"
    >
      {/* A card taken out after its exit lets the cards around it measure their
          places first, so that they slide into the gap. */}
      <AnimatePresence>
        {tasks.map((task) => {
          const editingId = editingIdWithin(task, editing.editingId);
          return (
            <TaskCard
              key={task.id}
              task={task}
              focused={task.id === focusedTaskId}
              editingId={editingId}
              editText={editingId === null ? "" : editing.editText}
              subtaskDraft={editing.subtaskDrafts.get(task.id) ?? ""}
              lift={drag.liftOf(task.id)}
              onGripPress={drag.pressGrip}
            />
          );
        })}
      </AnimatePresence>
      {tasks.length === 0 && (
        <li role="none" className="py-12 text-center text-black/50 dark:text-white/50">
          <p className="text-lg font-light">All caught up.</p>
          <p className="mt-1 text-sm">Add a new task below to get started.</p>
        </li>
      )}
    </motion.ul>
  );
}
