// Applying a change from the sync server at 1,000 tasks of 3 subtasks, with
// an edit history of 200 entries behind the present list: the patch rewrites
// the present list and every entry, then the present list is stored.

import { bench, describe } from "vitest";
import { bigList, storeWith } from "./fixtures";

const TASKS = 1_000;
const HISTORY = 200;

/** A store whose history holds `HISTORY` entries of the user's own steps: toggles, panels, moves and edits. */
function storeWithHistory() {
  const list = bigList(TASKS);
  const store = storeWith(list);
  for (let step = 1; store.historyEntries().entries.length < HISTORY; step++) {
    const task = list[(step * 37) % TASKS]!;
    switch (step % 4) {
      case 0:
        store.dispatch({ type: "toggleExpanded", taskId: task.id });
        break;
      case 1:
        store.dispatch({ type: "toggleSubtask", taskId: task.id, subtaskId: task.subtasks[2]!.id });
        break;
      case 2:
        store.dispatch({ type: "moveTask", taskId: task.id, direction: "up" });
        break;
      default:
        store.dispatch({ type: "beginEdit", itemId: task.id });
        store.dispatch({ type: "setEditText", text: `Edited ${step}` });
        store.dispatch({ type: "commitEdit", itemId: task.id, isSubtask: false });
    }
  }
  return { store, list };
}

describe(`${TASKS} tasks, ${HISTORY} history entries`, () => {
  const edit = storeWithHistory();
  const edited = edit.list[TASKS / 2]!;
  let round = 0;
  bench("one item's text (upsert)", () => {
    edit.store.applyRemotePatch({
      changes: [{ op: "upsert", id: edited.id, parent: null, text: `From the server ${round++}` }],
    });
  });

  const sub = storeWithHistory();
  const parent = sub.list[TASKS / 4]!;
  let done = false;
  bench("one subtask's completion (upsert)", () => {
    done = !done;
    sub.store.applyRemotePatch({
      changes: [{ op: "upsert", id: parent.subtasks[0]!.id, parent: parent.id, completed: done }],
    });
  });

  const add = storeWithHistory();
  let added = 0;
  bench("one new task and the tasks' order (upsert, order)", () => {
    const id = `remote-${added++}`;
    add.store.applyRemotePatch({
      changes: [
        { op: "upsert", id, parent: null, text: "Arrived", completed: false },
        { op: "order", parent: null, ids: [id, add.list[0]!.id] },
      ],
    });
  });

  const del = storeWithHistory();
  let deleted = 0;
  bench("one task deleted (delete)", () => {
    const task = del.list[deleted++ % TASKS]!;
    del.store.applyRemotePatch({ changes: [{ op: "delete", id: task.id }] });
  });
});
