// The card list: one card per task in list order, reorderable by dragging a
// card's grip, and the empty state while there are no tasks.
import { useContext, useMemo, useRef, useState } from "react";
import { AnimatePresence, LayoutGroup, LayoutGroupContext, m } from "motion/react";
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
  // The cards' presence contexts stay the same from one drawing to the next
  // (presence not affecting layout), so a list change draws only the cards
  // whose own props changed. A card taken out after its exit changes no other
  // card's props, though, so nothing would measure the cards below before it
  // leaves the DOM, and they would jump into its gap. AnimatePresence asks the
  // layout group to draw again when the exits complete, in the same call that
  // asks for the removal drawing; the LayoutGroup's own forceRender waits for
  // the next frame, after that drawing. This one draws the list again in the
  // removal drawing itself: the list measures itself before the DOM changes,
  // which has every member of the group, the cards included, measured too,
  // while the cards' own components are skipped as their props are unchanged.
  const group = useContext(LayoutGroupContext);
  const [, setExitsCompleted] = useState(0);
  const presenceGroup = useMemo(
    () => ({ ...group, forceRender: () => setExitsCompleted((count) => count + 1) }),
    [group],
  );
  return (
    <m.ul
      ref={listRef}
      layout="position"
      role="list"
      aria-label="Todo list"
      className="flex flex-1 flex-col gap-2.5 p-3 [overflow-anchor:none] sm:px-4 sm:pb-4"
    >
      {/* A card taken out after its exit lets the cards around it measure their
          places first, so that they slide into the gap. */}
      <LayoutGroupContext.Provider value={presenceGroup}>
        <AnimatePresence presenceAffectsLayout={false}>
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
      </LayoutGroupContext.Provider>
      {tasks.length === 0 && (
        <li role="none" className="py-12 text-center text-black/50 dark:text-white/50">
          <p className="text-lg font-light">All caught up.</p>
          <p className="mt-1 text-sm">Add a new task below to get started.</p>
        </li>
      )}
    </m.ul>
  );
}
