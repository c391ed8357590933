// Time per operation through the store (build the list, compare JSON texts,
// record, write to storage, notify) at 1,000 and 10,000 tasks of 3 subtasks.

import { bench, describe } from "vitest";
import { encodeTaskList } from "../../page/engine/model";
import { createTaskStore } from "../../page/engine/store";
import { benchDeps, bigList, SIZES, storeWith } from "./fixtures";

for (const n of SIZES) {
  describe(`${n} tasks`, () => {
    const list = bigList(n);
    const middle = list[Math.floor(n / 2)]!;
    const text = encodeTaskList(list);

    const adding = storeWith(list);
    bench("add task", () => {
      adding.dispatch({ type: "setNewTaskDraft", text: "A new task" });
      adding.dispatch({ type: "addTask" });
    });

    const toggling = storeWith(list);
    bench("toggle task (with partition)", () => {
      toggling.dispatch({ type: "toggleTask", taskId: middle.id });
    });

    const subToggling = storeWith(list);
    bench("toggle subtask (derived completion, partition)", () => {
      subToggling.dispatch({ type: "toggleSubtask", taskId: middle.id, subtaskId: middle.subtasks[1]!.id });
    });

    const moving = storeWith(list);
    let up = true;
    bench("move task", () => {
      moving.dispatch({ type: "moveTask", taskId: middle.id, direction: up ? "up" : "down" });
      up = !up;
    });

    const stepping = storeWith(list);
    stepping.dispatch({ type: "toggleExpanded", taskId: middle.id });
    let back = true;
    bench("undo or redo (one step, alternating)", () => {
      stepping.dispatch({ type: back ? "undo" : "redo" });
      back = !back;
    });

    const unchanged = storeWith(list);
    bench("change that records nothing (collapse all twice)", () => {
      unchanged.dispatch({ type: "collapseAll" });
    });

    bench("load from storage (parse, check, first entry)", () => {
      createTaskStore(benchDeps({ "tidra-todos": text }));
    });
  });
}
