// Records, identifiers, the seed list, trimming and the list's JSON text.

import type { Clock, Subtask, Task, TaskList } from "./types";

export function makeTask(
  id: string,
  text: string,
  completed = false,
  expanded = false,
  subtasks: readonly Subtask[] = [],
): Task {
  return { id, text, completed, expanded, subtasks };
}

export function makeSubtask(id: string, text: string, completed = false): Subtask {
  return { id, text, completed };
}

/** The list shown on a first start; a fresh copy on every call. */
export function seedTaskList(): TaskList {
  return [
    makeTask("1", "Morning Routine", false, false, [
      makeSubtask("1-1", "Drink water", true),
      makeSubtask("1-2", "Meditation (10 min)"),
      makeSubtask("1-3", "Read 10 pages"),
    ]),
    makeTask("2", "Deep Work Session", false, false, [
      makeSubtask("2-1", "Review PRs"),
      makeSubtask("2-2", "Draft architecture doc"),
    ]),
    makeTask("3", "Evening Walk"),
  ];
}

// Code points removed at both ends of entered text. Kept explicit rather than
// relying on String.prototype.trim, whose set also holds U+180E in some engines
// and differs from this one.
const TRIMMED_CODE_POINTS: ReadonlySet<number> = new Set([
  0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
  0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff,
]);

export function isTrimmedCodePoint(codePoint: number): boolean {
  return TRIMMED_CODE_POINTS.has(codePoint);
}

/** Text with the trimmed set removed at both ends; inner white space kept. */
export function trimText(text: string): string {
  let start = 0;
  let end = text.length;
  // Every member of the set is a single UTF-16 unit, so unit-wise scanning is exact.
  while (start < end && TRIMMED_CODE_POINTS.has(text.charCodeAt(start))) start++;
  while (end > start && TRIMMED_CODE_POINTS.has(text.charCodeAt(end - 1))) end--;
  return start === 0 && end === text.length ? text : text.slice(start, end);
}

// Member order of the JSON text. Used as JSON.stringify's property list, which
// both selects and orders members; subtasks simply have no "expanded".
const MEMBER_ORDER = ["id", "text", "completed", "expanded", "subtasks"];

// Tasks are shared between snapshots, so each task's text is encoded once and
// reused by every later list that holds the same record.
const taskTextCache = new WeakMap<Task, string>();

function encodeTask(task: Task): string {
  let text = taskTextCache.get(task);
  if (text === undefined) {
    text = JSON.stringify(task, MEMBER_ORDER);
    taskTextCache.set(task, text);
  }
  return text;
}

/**
 * The list's JSON text: compact, members in record order, standard escaping
 * (lowercase \u escapes for other control characters and lone surrogates),
 * everything else written as itself.
 */
export function encodeTaskList(list: TaskList): string {
  // Appending lets the engine build the text as a rope of the cached task
  // texts instead of copying them all, as Array.join would.
  let text = "[";
  for (let i = 0; i < list.length; i++) {
    if (i > 0) text += ",";
    text += encodeTask(list[i]!);
  }
  return text + "]";
}

/**
 * Whether two lists have identical JSON texts, decided task by task: a shared
 * record is equal by identity, any other pair by its cached task texts. Task
 * texts are self-delimiting JSON objects, so this equals comparing the whole
 * texts, without building or flattening them.
 */
export function sameTaskListText(a: TaskList, b: TaskList): boolean {
  if (a === b) return true;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a[i]!;
    const y = b[i]!;
    if (x !== y && encodeTask(x) !== encodeTask(y)) return false;
  }
  return true;
}

const DIGITS_ONLY = /^[0-9]+$/;

/** Numeric comparison of two digit strings of any length. */
function compareDigitStrings(a: string, b: string): number {
  const x = a.length > 1 && a.charCodeAt(0) === 48 ? a.replace(/^0+(?=.)/, "") : a;
  const y = b.length > 1 && b.charCodeAt(0) === 48 ? b.replace(/^0+(?=.)/, "") : b;
  if (x.length !== y.length) return x.length - y.length;
  return x < y ? -1 : x > y ? 1 : 0;
}

function maxDigitId(current: string, candidate: string): string {
  return DIGITS_ONLY.test(candidate) && compareDigitStrings(candidate, current) > 0 ? candidate : current;
}

// Highest digits-only id inside one task (its own and its subtasks'), cached
// per record since records are shared between snapshots.
const taskMaxIdCache = new WeakMap<Task, string>();

function taskMaxId(task: Task): string {
  let max = taskMaxIdCache.get(task);
  if (max === undefined) {
    max = maxDigitId("0", task.id);
    for (const subtask of task.subtasks) max = maxDigitId(max, subtask.id);
    taskMaxIdCache.set(task, max);
  }
  return max;
}

/** The highest identifier of the list that consists of digits only ("0" when none). */
export function highestNumericId(list: TaskList): string {
  let max = "0";
  for (const task of list) {
    const candidate = taskMaxId(task);
    if (compareDigitStrings(candidate, max) > 0) max = candidate;
  }
  return max;
}

function increment(digits: string): string {
  return (BigInt(digits) + 1n).toString();
}

export interface ItemIdSource {
  /**
   * A new identifier: the decimal millisecond time, raised where needed above
   * the last identifier this source issued and above every digits-only
   * identifier of `present`, so items made in one millisecond, or after the
   * clock was set back, never share one. Digits only.
   */
  newItemId(present?: TaskList): string;
}

export function createItemIdSource(clock: Clock): ItemIdSource {
  let lastIssued = "0";
  return {
    newItemId(present: TaskList = []): string {
      const now = clock.now();
      let id = Number.isFinite(now) && now > 0 ? BigInt(Math.floor(now)).toString() : "0";
      const floor = highestNumericId(present);
      if (compareDigitStrings(id, floor) <= 0) id = increment(floor);
      if (compareDigitStrings(id, lastIssued) <= 0) id = increment(lastIssued);
      lastIssued = id;
      return id;
    },
  };
}

export { compareDigitStrings };
