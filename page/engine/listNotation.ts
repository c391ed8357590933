// A compact way to write lists in tests and benchmarks:
// "A B✓ C+(c1✓,c2)" is task A open, B completed, C expanded holding subtask c1
// (completed) and c2. Texts are "text <id>".

import { makeSubtask, makeTask } from "./model";
import type { TaskList } from "./types";

const TASK = /^([^✓+()]+)(✓)?(\+)?(?:\((.*)\))?$/;
const SUBTASK = /^([^✓]+)(✓)?$/;

export function parseList(notation: string): TaskList {
  const words = notation.trim() === "" ? [] : notation.trim().split(/\s+/);
  return words.map((word) => {
    const match = TASK.exec(word);
    if (!match) throw new Error(`bad task "${word}"`);
    const [, id, done, open, subs] = match;
    const subtasks = (subs ? subs.split(",") : []).map((sub) => {
      const subMatch = SUBTASK.exec(sub);
      if (!subMatch) throw new Error(`bad subtask "${sub}"`);
      return makeSubtask(subMatch[1]!, `text ${subMatch[1]}`, subMatch[2] !== undefined);
    });
    return makeTask(id!, `text ${id}`, done !== undefined, open !== undefined, subtasks);
  });
}

export function showList(list: TaskList): string {
  return list
    .map((task) => {
      const subs = task.subtasks.length
        ? `(${task.subtasks.map((s) => s.id + (s.completed ? "✓" : "")).join(",")})`
        : "";
      return task.id + (task.completed ? "✓" : "") + (task.expanded ? "+" : "") + subs;
    })
    .join(" ");
}
