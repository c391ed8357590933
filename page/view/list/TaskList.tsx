// The card list: one card per task in list order, reorderable by dragging a
// card's grip, and the empty state while there are no tasks. Only the cards
// near the visible area are drawn; space of their height stands for the rest.
import { useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type FocusEvent } from "react";
import { AnimatePresence, LayoutGroupContext } from "motion/react";
import type { Task } from "../../engine";
import { useController, useSnapshot } from "../controller";
import { useCardDrag } from "../drag/useCardDrag";
import { CARD_ID_ATTRIBUTE, drawnCards } from "./cardIdentity";
import { TaskCard } from "../TaskCard";
import { CardSlides } from "./CardSlides";
import { useCardWindow } from "./useCardWindow";
import { useExitRemeasure } from "./useExitRemeasure";

/** The edited item's id if it is this task or one of its subtasks. */
function editingIdWithin(task: Task, editingId: string | null): string | null {
  if (editingId === null) return null;
  return task.id === editingId || task.subtasks.some((s) => s.id === editingId) ? editingId : null;
}

// Written only when it differs: every drawing of the list (each key typed in
// an edit among them) would otherwise touch every drawn card.
function setAttributeIfChanged(element: Element, name: string, value: string): void {
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

export function TaskList() {
  const controller = useController();
  // The list's own pieces of the snapshot: typing in the new-task input does
  // not draw it again.
  const tasks = useSnapshot((s) => s.tasks);
  const focusedTaskId = useSnapshot((s) => s.focusedTaskId);
  const editingId = useSnapshot((s) => s.editing.editingId);
  const editText = useSnapshot((s) => s.editing.editText);
  const subtaskDrafts = useSnapshot((s) => s.editing.subtaskDrafts);
  const listRef = useRef<HTMLUListElement>(null);
  const taskIds = useMemo(() => tasks.map((task) => task.id), [tasks]);
  // Each drag swap exchanges the dragged card with the neighbour it passed.
  const drag = useCardDrag(listRef, taskIds, (draggedId, neighbourId) =>
    controller.dispatch({ type: "reorderTasks", draggedId, neighbourId }),
  );
  // The card holding keyboard focus stays drawn wherever the page scrolls.
  const [focusCardId, setFocusCardId] = useState<string | null>(null);
  const cardWindow = useCardWindow(listRef, tasks, [focusCardId, drag.heldId], drag.liftedId);
  const { plan, indexById } = cardWindow;
  const { layoutGroup, layoutChange } = useExitRemeasure(tasks, indexById);
  // What may move cards: the list and exits completing, and an edit (its
  // field can take another height than the text).
  const editing = useMemo(() => ({ editingId, editText }), [editingId, editText]);
  const spaces = {
    "--space-before": `${plan.drawn.length > 0 ? plan.spaceBefore[0] : 0}px`,
    "--space-after": `${plan.spaceAfter}px`,
  } as CSSProperties;
  // With only some cards drawn, each tells assistive technology its place in
  // the whole list. Set on the elements directly so no card is drawn again
  // when the cards above it change.
  useLayoutEffect(() => {
    const list = listRef.current;
    if (!list) return;
    for (const [id, card] of drawnCards(list)) {
      const index = indexById.get(id);
      if (index === undefined) continue;
      setAttributeIfChanged(card, "aria-posinset", String(index + 1));
      setAttributeIfChanged(card, "aria-setsize", String(tasks.length));
    }
  });
  const cardOf = (event: FocusEvent) =>
    event.target instanceof Element
      ? (event.target.closest(`[${CARD_ID_ATTRIBUTE}]`)?.getAttribute(CARD_ID_ATTRIBUTE) ?? null)
      : null;
  return (
    <LayoutGroupContext.Provider value={layoutGroup}>
      <ul
        ref={listRef}
        role="list"
        aria-label="Todo list"
        style={spaces}
        onFocus={(event) => setFocusCardId(cardOf(event))}
        onBlur={(event) => {
          const next = event.relatedTarget;
          if (!(next instanceof Node && event.currentTarget.contains(next))) setFocusCardId(null);
        }}
        className={
          "flex flex-1 flex-col gap-2.5 px-3 pt-[calc(0.75rem+var(--space-before))] pb-[calc(0.75rem+var(--space-after))] " +
          "[overflow-anchor:none] sm:px-4 sm:pb-[calc(1rem+var(--space-after))]"
        }
      >
        <AnimatePresence presenceAffectsLayout={false} custom={indexById}>
          {plan.drawn.map((index, drawnIndex) => {
            const task = tasks[index]!;
            const editingWithin = editingIdWithin(task, editingId);
            return (
              <TaskCard
                key={task.id}
                task={task}
                focused={task.id === focusedTaskId}
                editingId={editingWithin}
                editText={editingWithin === null ? "" : editText}
                subtaskDraft={subtaskDrafts.get(task.id) ?? ""}
                lift={drag.liftOf(task.id)}
                onGripPress={drag.pressGrip}
                spaceBefore={drawnIndex === 0 ? 0 : plan.spaceBefore[drawnIndex]!}
                cardWindow={cardWindow.cardSupport}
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
      </ul>
      <CardSlides
        listRef={listRef}
        change={layoutChange}
        editing={editing}
        tasks={tasks}
        indexById={indexById}
        heldId={drag.liftedId}
      />
    </LayoutGroupContext.Provider>
  );
}
