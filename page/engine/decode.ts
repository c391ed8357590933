// Reading a stored list. Stored text is outside our control: a value that is
// not a list fails like text that is not JSON, and a list whose entries are
// incomplete or of the wrong types is repaired into complete records, with
// every repair named so the caller can keep the original text aside.

import { createItemIdSource, makeSubtask, makeTask, type ItemIdSource } from "./model";
import type { Clock, Subtask, Task, TaskList } from "./types";

export type DecodeResult =
  | {
      readonly ok: true;
      readonly list: TaskList;
      /** What had to be changed to make complete records; empty when taken as stored. */
      readonly repairs: readonly string[];
    }
  | { readonly ok: false; readonly error: unknown };

const TASK_MEMBERS = new Set(["id", "text", "completed", "expanded", "subtasks"]);
const SUBTASK_MEMBERS = new Set(["id", "text", "completed"]);

type Raw = Record<string, unknown>;

function isRecord(value: unknown): value is Raw {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

interface Draft {
  id: string | null;
  text: string;
  completed: boolean;
}

type Where = () => string;

function readCommon(entry: Raw, where: Where, members: ReadonlySet<string>, repairs: string[]): Draft | null {
  let text: string;
  if (typeof entry.text === "string") text = entry.text;
  else if (typeof entry.text === "number" || typeof entry.text === "boolean") {
    text = String(entry.text);
    repairs.push(`${where()}: text made a string`);
  } else {
    repairs.push(`${where()}: no text, left out`);
    return null;
  }
  let id: string | null = null;
  if (typeof entry.id === "string" && entry.id !== "") id = entry.id;
  else if (typeof entry.id === "number" && Number.isFinite(entry.id)) {
    id = String(entry.id);
    repairs.push(`${where()}: id made a string`);
  } else repairs.push(`${where()}: missing id, new one given`);
  let completed = false;
  if (typeof entry.completed === "boolean") completed = entry.completed;
  else repairs.push(`${where()}: completed set to false`);
  for (const key in entry) {
    if (!members.has(key)) repairs.push(`${where()}: unknown member "${key}" dropped`);
  }
  return { id, text, completed };
}

function hasOnly(entry: Raw, members: ReadonlySet<string>): boolean {
  for (const key in entry) if (!members.has(key)) return false;
  return true;
}

function isCompleteSubtask(entry: unknown, seen: Set<string>): entry is Subtask {
  if (!isRecord(entry)) return false;
  const { id, text, completed } = entry;
  if (typeof id !== "string" || id === "" || seen.has(id)) return false;
  seen.add(id);
  return typeof text === "string" && typeof completed === "boolean" && hasOnly(entry, SUBTASK_MEMBERS);
}

/**
 * The common case, checked without building anything: every entry already is
 * a complete record with distinct ids, so the parsed list is used as it is.
 */
function isCompleteList(parsed: unknown[]): parsed is Task[] {
  const seen = new Set<string>();
  for (const entry of parsed) {
    if (!isRecord(entry)) return false;
    const { id, text, completed, expanded, subtasks } = entry;
    if (typeof id !== "string" || id === "" || seen.has(id)) return false;
    seen.add(id);
    if (typeof text !== "string" || typeof completed !== "boolean" || typeof expanded !== "boolean") return false;
    if (!Array.isArray(subtasks) || !hasOnly(entry, TASK_MEMBERS)) return false;
    for (const subtask of subtasks) if (!isCompleteSubtask(subtask, seen)) return false;
  }
  return true;
}

interface TaskDraft extends Draft {
  expanded: boolean;
  subtasks: Draft[];
}

function readTask(entry: unknown, index: number, repairs: string[]): TaskDraft | null {
  const where = () => `task ${index}`;
  if (!isRecord(entry)) {
    repairs.push(`${where()}: not a record, left out`);
    return null;
  }
  const common = readCommon(entry, where, TASK_MEMBERS, repairs);
  if (!common) return null;
  let expanded = false;
  if (typeof entry.expanded === "boolean") expanded = entry.expanded;
  else repairs.push(`${where()}: expanded set to false`);
  const subtasks: Draft[] = [];
  if (Array.isArray(entry.subtasks)) {
    entry.subtasks.forEach((raw: unknown, subIndex: number) => {
      const subWhere = () => `task ${index} subtask ${subIndex}`;
      if (!isRecord(raw)) {
        repairs.push(`${subWhere()}: not a record, left out`);
        return;
      }
      const sub = readCommon(raw, subWhere, SUBTASK_MEMBERS, repairs);
      if (sub) subtasks.push(sub);
    });
  } else repairs.push(`${where()}: subtasks set to none`);
  return { ...common, expanded, subtasks };
}

/**
 * Parses the stored text. Fails when it is not JSON or not a list; otherwise
 * returns complete records in stored order with distinct identifiers (missing
 * or repeated ones are replaced by fresh digits-only ids from `clock`).
 */
export function decodeTaskList(text: string, clock: Clock): DecodeResult {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return { ok: false, error };
  }
  if (!Array.isArray(parsed)) {
    return { ok: false, error: new TypeError("saved todos are not a list") };
  }
  if (isCompleteList(parsed)) return { ok: true, list: parsed, repairs: [] };
  const repairs: string[] = [];
  const drafts: TaskDraft[] = [];
  parsed.forEach((entry: unknown, index: number) => {
    const task = readTask(entry, index, repairs);
    if (task) drafts.push(task);
  });

  // Fresh ids must clear every id already present, so they are made only once
  // all ids are known (and the list of them only when one is needed).
  let ids: { source: ItemIdSource; all: TaskList } | null = null;
  const seen = new Set<string>();
  const settle = (draft: Draft, where: Where): string => {
    if (draft.id !== null && !seen.has(draft.id)) {
      seen.add(draft.id);
      return draft.id;
    }
    if (draft.id !== null) repairs.push(`${where()}: repeated id "${draft.id}" replaced`);
    ids ??= {
      source: createItemIdSource(clock),
      all: drafts.map((t) =>
        makeTask(
          t.id ?? "",
          "",
          false,
          false,
          t.subtasks.map((s) => makeSubtask(s.id ?? "", "", false)),
        ),
      ),
    };
    const fresh = ids.source.newItemId(ids.all);
    seen.add(fresh);
    return fresh;
  };

  const list: Task[] = drafts.map((t, index) => {
    const id = settle(t, () => `task ${index}`);
    const subtasks: Subtask[] = t.subtasks.map((s, subIndex) =>
      makeSubtask(
        settle(s, () => `task ${index} subtask ${subIndex}`),
        s.text,
        s.completed,
      ),
    );
    return makeTask(id, t.text, t.completed, t.expanded, subtasks);
  });
  return { ok: true, list, repairs };
}
