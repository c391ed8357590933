// Heap cost of one history entry, against a deep copy of the same list.
// Prints its figures; not a test of a threshold.

import { it } from "vitest";
import v8 from "node:v8";
import vm from "node:vm";
import { bigList, SIZES, storeWith } from "./fixtures";

v8.setFlagsFromString("--expose-gc");
const gc = vm.runInNewContext("gc") as () => void;

function heapUsed(): number {
  gc();
  gc();
  return process.memoryUsage().heapUsed;
}

const ENTRIES = 200;

for (const n of SIZES) {
  it(`history entry cost at ${n} tasks`, () => {
    const list = bigList(n);
    const before = heapUsed();
    const copy = structuredClone(list);
    const deepCopy = heapUsed() - before;

    const store = storeWith(list);
    const rows: string[] = [];
    const kinds: Array<[string, (i: number) => void]> = [
      [
        "toggle subtask",
        (i) => store.dispatch({ type: "toggleSubtask", taskId: list[i]!.id, subtaskId: list[i]!.subtasks[2]!.id }),
      ],
      [
        "rename task",
        (i) => {
          store.dispatch({ type: "beginEdit", itemId: list[i]!.id });
          store.dispatch({ type: "setEditText", text: `renamed ${i}` });
          store.dispatch({ type: "commitEdit", itemId: list[i]!.id, isSubtask: false });
        },
      ],
      ["move task", (i) => store.dispatch({ type: "moveTask", taskId: list[i]!.id, direction: "down" })],
    ];
    for (const [name, change] of kinds) {
      const start = heapUsed();
      for (let i = 0; i < ENTRIES; i++) change(i * 3 + 1);
      const perEntry = (heapUsed() - start) / ENTRIES;
      rows.push(`${name}: ${(perEntry / 1024).toFixed(1)} KiB per entry`);
    }
    console.log(`[${n} tasks] deep copy of the list: ${(deepCopy / 1024).toFixed(0)} KiB; ` + rows.join("; "));
    void copy;
  });
}
