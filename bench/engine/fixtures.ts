// Lists of n tasks with 3 subtasks each, and a store over in-memory storage
// that keeps only the latest value per key (so the benchmark measures the
// engine, not a growing log of written texts).

import { encodeTaskList, makeSubtask, makeTask } from "../../page/engine/model";
import { createTaskStore } from "../../page/engine/store";
import type { EngineDeps, TaskList } from "../../page/engine/types";

export const SIZES = [1_000, 10_000] as const;

/** n tasks, every third one completed, every fifth one expanded; ids are digits. */
export function bigList(n: number): TaskList {
  const base = 1_700_000_000_000;
  return Array.from({ length: n }, (_, i) => {
    const id = String(base + i * 4);
    const subtasks = [1, 2, 3].map((k) => makeSubtask(String(base + i * 4 + k), `Subtask ${k} of task ${i}`, k === 1));
    return makeTask(id, `Task number ${i} with a short title`, i % 3 === 2, i % 5 === 0, subtasks);
  });
}

export function benchDeps(stored: Record<string, string>): EngineDeps {
  const values = new Map(Object.entries(stored));
  let now = 1_765_700_000_000;
  return {
    storage: {
      getItem: (key) => values.get(key) ?? null,
      setItem: (key, value) => void values.set(key, value),
      removeItem: (key) => void values.delete(key),
    },
    clock: { now: () => now++ },
    timers: { setTimeout: () => 0, clearTimeout: () => {} },
    console: { warn: () => {}, error: () => {} },
  };
}

export function storeWith(list: TaskList) {
  return createTaskStore(benchDeps({ "tidra-todos": encodeTaskList(list) }));
}
