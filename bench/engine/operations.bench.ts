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
      adding.setNewTaskDraft("A new task");
      adding.addTask();
    });

    const toggling = storeWith(list);
    bench("toggle task (with partition)", () => {
      toggling.toggleTask(middle.id);
    });

    const subToggling = storeWith(list);
    bench("toggle subtask (derived completion, partition)", () => {
      subToggling.toggleSubtask(middle.id, middle.subtasks[1]!.id);
    });

    const moving = storeWith(list);
    let up = true;
    bench("move task", () => {
      moving.moveTask(middle.id, up ? "up" : "down");
      up = !up;
    });

    const stepping = storeWith(list);
    stepping.toggleExpanded(middle.id);
    let back = true;
    bench("undo or redo (one step, alternating)", () => {
      if (back) stepping.undo();
      else stepping.redo();
      back = !back;
    });

    const unchanged = storeWith(list);
    bench("change that records nothing (collapse all twice)", () => {
      unchanged.collapseAll();
    });

    bench("load from storage (parse, check, first entry)", () => {
      createTaskStore(benchDeps({ "tidra-todos": text }));
    });
  });
}
