// Changes that arrive from the sync server. They are not steps of the user:
// a patch rewrites the present list and every entry of the edit history, so
// undo and redo walk only the user's own steps and never revert or bring back
// another machine's edit. Which upserts add an item is decided once, on the
// present list; every other op acts on the entries that hold its item.

import { makeSubtask, makeTask } from "./model";
import type { Subtask, Task, TaskList } from "./types";

export type RemoteChange =
  | {
      readonly op: "upsert";
      readonly id: string;
      /** The task the item belongs to; null (or a task the list lacks) makes it a task. */
      readonly parent: string | null;
      readonly text?: string;
      readonly completed?: boolean;
    }
  | { readonly op: "delete"; readonly id: string }
  | { readonly op: "renameId"; readonly from: string; readonly to: string }
  /** The merged order of one parent's children (null: the tasks). */
  | { readonly op: "order"; readonly parent: string | null; readonly ids: readonly string[] };

export interface RemotePatch {
  readonly changes: readonly RemoteChange[];
}

type Raw = Record<string, unknown>;

const isRecord = (value: unknown): value is Raw => typeof value === "object" && value !== null && !Array.isArray(value);
const isId = (value: unknown): value is string => typeof value === "string" && value !== "";
const isParent = (value: unknown): value is string | null => value === null || isId(value);
const hasOnly = (raw: Raw, members: readonly string[]) => Object.keys(raw).every((key) => members.includes(key));

function decodeChange(raw: unknown): RemoteChange | null {
  if (!isRecord(raw)) return null;
  switch (raw.op) {
    case "upsert": {
      const { id, parent, text, completed } = raw;
      if (!isId(id) || !isParent(parent) || parent === id) return null;
      if (text !== undefined && typeof text !== "string") return null;
      if (completed !== undefined && typeof completed !== "boolean") return null;
      if (!hasOnly(raw, ["op", "id", "parent", "text", "completed"])) return null;
      return {
        op: "upsert",
        id,
        parent,
        ...(text === undefined ? {} : { text }),
        ...(completed === undefined ? {} : { completed }),
      };
    }
    case "delete":
      return isId(raw.id) && hasOnly(raw, ["op", "id"]) ? { op: "delete", id: raw.id } : null;
    case "renameId": {
      const { from, to } = raw;
      return isId(from) && isId(to) && from !== to && hasOnly(raw, ["op", "from", "to"])
        ? { op: "renameId", from, to }
        : null;
    }
    case "order": {
      const { parent, ids } = raw;
      if (!isParent(parent) || !Array.isArray(ids) || !hasOnly(raw, ["op", "parent", "ids"])) return null;
      if (!ids.every(isId) || new Set(ids).size !== ids.length) return null;
      return { op: "order", parent, ids: [...ids] };
    }
    default:
      return null;
  }
}

/**
 * The patch in `value` (a parsed object or its JSON text), or null when any
 * part of it is not a valid change: a patch is taken whole or not at all.
 */
export function decodeRemotePatch(value: unknown): RemotePatch | null {
  let parsed = value;
  if (typeof value === "string") {
    try {
      parsed = JSON.parse(value);
    } catch {
      return null;
    }
  }
  if (!isRecord(parsed) || !Array.isArray(parsed.changes) || !hasOnly(parsed, ["changes"])) return null;
  const changes: RemoteChange[] = [];
  for (const raw of parsed.changes) {
    const change = decodeChange(raw);
    if (!change) return null;
    changes.push(change);
  }
  // A renamed item must not take an id that another rename gives or frees.
  const renames = changes.filter((c) => c.op === "renameId");
  const targets = new Set(renames.map((c) => c.to));
  if (targets.size !== renames.length || renames.some((c) => targets.has(c.from))) return null;
  return { changes };
}

type Upsert = Extract<RemoteChange, { op: "upsert" }>;
type Order = Extract<RemoteChange, { op: "order" }>;

/** The patch's changes by kind, in the order they are applied. */
interface Plan {
  readonly renames: ReadonlyMap<string, string>;
  readonly deletes: ReadonlySet<string>;
  readonly upserts: readonly Upsert[];
  /** Upserts of items the present list lacks: added to every entry that lacks them. */
  readonly additions: ReadonlySet<string>;
  readonly orders: readonly Order[];
  /** Every id an op names (rename sources and targets included): records without one stay as they are. */
  readonly touched: ReadonlySet<string>;
}

function holdsTouchedId(task: Task, touched: ReadonlySet<string>): boolean {
  if (touched.has(task.id)) return true;
  for (const subtask of task.subtasks) if (touched.has(subtask.id)) return true;
  return false;
}

/** Whether a task record holds an id the patch names; cached per record, as entries share them. */
type Touches = (task: Task) => boolean;

/**
 * What one rewrite of the history keeps between entries. Entries share their
 * task records, so each record is checked and changed once, and every entry
 * that held it gets the same new record: the entries go on sharing.
 */
interface Rewrite {
  readonly plan: Plan;
  readonly touches: Touches;
  /** The result of `make` for this step and record, made on first use. */
  once<T>(step: object, record: Task, make: () => T): T;
}

function createRewrite(plan: Plan): Rewrite {
  const results = new Map<object, Map<Task, unknown>>();
  return {
    plan,
    touches: touchCache(plan.touched),
    once<T>(step: object, record: Task, make: () => T): T {
      let byRecord = results.get(step);
      if (!byRecord) results.set(step, (byRecord = new Map()));
      if (byRecord.has(record)) return byRecord.get(record) as T;
      const result = make();
      byRecord.set(record, result);
      return result;
    },
  };
}

const RENAME_AND_DELETE = {};
/** The key under which an added task's one record is kept. */
const ADDED = makeTask("", "", false, false, []);

/** Where each of `ids` is in the list: a task by its index, a subtask by its task's index. */
function locate(
  list: TaskList,
  ids: ReadonlySet<string>,
  touches: Touches,
): Map<string, { task: number; subtask: number }> {
  const found = new Map<string, { task: number; subtask: number }>();
  for (let t = 0; t < list.length; t++) {
    const task = list[t]!;
    if (!touches(task)) continue;
    if (ids.has(task.id)) found.set(task.id, { task: t, subtask: -1 });
    for (let s = 0; s < task.subtasks.length; s++) {
      const id = task.subtasks[s]!.id;
      if (ids.has(id)) found.set(id, { task: t, subtask: s });
    }
  }
  return found;
}

/** The index of the task with this id (one the patch names), or -1. */
function taskIndex(tasks: readonly Task[], id: string | null, touches: Touches): number {
  if (id === null) return -1;
  for (let t = 0; t < tasks.length; t++) {
    const task = tasks[t]!;
    if (touches(task) && task.id === id) return t;
  }
  return -1;
}

/** A task after the renames and deletes: null when it is deleted. */
function renameAndDeleteTask(task: Task, plan: Plan, held: ReadonlyMap<string, unknown>): Task | null {
  const rename = (id: string) => {
    const to = plan.renames.get(id);
    return to !== undefined && !held.has(to) ? to : id;
  };
  const id = rename(task.id);
  if (plan.deletes.has(id)) return null;
  let subtasks: Subtask[] | null = null;
  task.subtasks.forEach((subtask, index) => {
    const subId = rename(subtask.id);
    if (subId === subtask.id && !plan.deletes.has(subId)) {
      subtasks?.push(subtask);
      return;
    }
    subtasks ??= task.subtasks.slice(0, index);
    if (!plan.deletes.has(subId)) subtasks.push(makeSubtask(subId, subtask.text, subtask.completed));
  });
  return id === task.id && subtasks === null
    ? task
    : makeTask(id, task.text, task.completed, task.expanded, subtasks ?? task.subtasks);
}

/** Items after the renames (skipped where the new id is already held) and the deletes. */
function renameAndDelete(list: TaskList, rewrite: Rewrite): Task[] {
  const { plan, touches } = rewrite;
  if (plan.renames.size === 0 && plan.deletes.size === 0) return list.slice();
  const held = plan.renames.size === 0 ? new Map() : locate(list, new Set(plan.renames.values()), touches);
  const out: Task[] = [];
  for (const task of list) {
    if (!touches(task)) {
      out.push(task);
      continue;
    }
    // Whether a rename is skipped depends on the entry, so only an entry
    // without a clash shares the result.
    const next =
      held.size === 0
        ? rewrite.once(RENAME_AND_DELETE, task, () => renameAndDeleteTask(task, plan, held))
        : renameAndDeleteTask(task, plan, held);
    if (next) out.push(next);
  }
  return out;
}

function applyUpsert(tasks: Task[], change: Upsert, rewrite: Rewrite): void {
  const { touches } = rewrite;
  const isAddition = rewrite.plan.additions.has(change.id);
  const where = locate(tasks, new Set([change.id]), touches);
  const found = where.get(change.id);
  if (!found && !isAddition) return;
  if (!found && (change.text === undefined || change.completed === undefined)) return;
  const parentIndex = taskIndex(tasks, change.parent, touches);

  // The item as it is (or as it is added), with the fields the change names.
  let text = change.text ?? "";
  let completed = change.completed ?? false;
  let expanded = false;
  let carried: readonly Subtask[] = [];
  if (found) {
    const task = tasks[found.task]!;
    const item = found.subtask < 0 ? task : task.subtasks[found.subtask]!;
    text = change.text ?? item.text;
    completed = change.completed ?? item.completed;
    if (found.subtask < 0) {
      expanded = task.expanded;
      carried = task.subtasks;
    }
    const inPlace = found.subtask < 0 ? parentIndex < 0 || parentIndex === found.task : parentIndex === found.task;
    if (inPlace) {
      if (item.text === text && item.completed === completed) return;
      const index = found.subtask;
      tasks[found.task] = rewrite.once(change, task, () => {
        if (index < 0) return makeTask(task.id, text, completed, task.expanded, task.subtasks);
        const subtasks = task.subtasks.slice();
        subtasks[index] = makeSubtask(item.id, text, completed);
        return makeTask(task.id, task.text, task.completed, task.expanded, subtasks);
      });
      return;
    }
    // It moves to another parent: out of its present place first.
    if (found.subtask < 0) tasks.splice(found.task, 1);
    else {
      tasks[found.task] = makeTask(
        task.id,
        task.text,
        task.completed,
        task.expanded,
        task.subtasks.filter((_, index) => index !== found.subtask),
      );
    }
  }
  const parent = taskIndex(tasks, change.parent, touches);
  if (parent < 0) {
    // An added task is one record in every entry.
    tasks.push(
      found
        ? makeTask(change.id, text, completed, expanded, carried)
        : rewrite.once(change, ADDED, () => makeTask(change.id, text, completed, false, [])),
    );
    return;
  }
  // A task that becomes a subtask takes its own subtasks along: a child of a
  // child is shown under its top-level task.
  const host = tasks[parent]!;
  const make = () =>
    makeTask(host.id, host.text, host.completed, host.expanded, [
      ...host.subtasks,
      makeSubtask(change.id, text, completed),
      ...carried,
    ]);
  tasks[parent] = found ? make() : rewrite.once(change, host, make);
}

/** The listed items take the slots the listed items hold, in the listed order; the rest keep theirs. */
function reorder<T extends { readonly id: string }>(items: readonly T[], ids: readonly string[]): readonly T[] {
  const rank = new Map(ids.map((id, index) => [id, index]));
  const listed = items.filter((item) => rank.has(item.id));
  if (listed.length < 2) return items;
  listed.sort((a, b) => rank.get(a.id)! - rank.get(b.id)!);
  let next = 0;
  let changed = false;
  const out = items.map((item) => {
    if (!rank.has(item.id)) return item;
    const placed = listed[next++]!;
    if (placed !== item) changed = true;
    return placed;
  });
  return changed ? out : items;
}

function applyOrder(tasks: Task[], change: Order, rewrite: Rewrite): Task[] {
  if (change.parent === null) return reorder(tasks, change.ids) as Task[];
  const index = taskIndex(tasks, change.parent, rewrite.touches);
  if (index < 0) return tasks;
  const task = tasks[index]!;
  tasks[index] = rewrite.once(change, task, () => {
    const subtasks = reorder(task.subtasks, change.ids);
    return subtasks === task.subtasks ? task : makeTask(task.id, task.text, task.completed, task.expanded, subtasks);
  });
  return tasks;
}

function applyPlan(list: TaskList, rewrite: Rewrite): TaskList {
  let tasks = renameAndDelete(list, rewrite);
  for (const change of rewrite.plan.upserts) applyUpsert(tasks, change, rewrite);
  for (const change of rewrite.plan.orders) tasks = applyOrder(tasks, change, rewrite);
  // Nothing changed: the entry keeps its own list object.
  return tasks.length === list.length && tasks.every((task, index) => task === list[index]) ? list : tasks;
}

function planFor(patch: RemotePatch, present: TaskList): Plan {
  const renames = new Map<string, string>();
  const deletes = new Set<string>();
  const upserts: Upsert[] = [];
  const orders: Order[] = [];
  const touched = new Set<string>();
  for (const change of patch.changes) {
    if (change.op === "renameId") {
      renames.set(change.from, change.to);
      touched.add(change.from).add(change.to);
    } else if (change.op === "delete") {
      deletes.add(change.id);
      touched.add(change.id);
    } else if (change.op === "upsert") {
      upserts.push(change);
      touched.add(change.id);
      if (change.parent !== null) touched.add(change.parent);
    } else {
      orders.push(change);
      if (change.parent !== null) touched.add(change.parent);
      for (const id of change.ids) touched.add(id);
    }
  }
  const base: Plan = { renames, deletes, upserts, orders, touched, additions: new Set() };
  // Additions are the upserted items the present list lacks once renamed and deleted.
  const rewrite = createRewrite(base);
  const held = locate(renameAndDelete(present, rewrite), new Set(upserts.map((u) => u.id)), rewrite.touches);
  return { ...base, additions: new Set(upserts.map((u) => u.id).filter((id) => !held.has(id))) };
}

function touchCache(touched: ReadonlySet<string>): Touches {
  const holds = new Map<Task, boolean>();
  return (task) => {
    let result = holds.get(task);
    if (result === undefined) {
      result = holdsTouchedId(task, touched);
      holds.set(task, result);
    }
    return result;
  };
}

/**
 * Where an untouched record at index `i` of `before` is in `after`, the
 * patch's result for `before`: no later, since the patch only removes,
 * appends and permutes the records it touches; -1 when it is not there.
 */
function shiftedIndex(after: TaskList, record: Task, i: number): number {
  for (let j = Math.min(i, after.length - 1); j >= 0; j--) if (after[j] === record) return j;
  return -1;
}

/**
 * The rewrite of history entries by the patch, planned against the present
 * list. An entry comes back as the same object when nothing in it changes;
 * otherwise every task the patch does not touch is shared with it.
 *
 * Entries are rewritten in turn, and one mostly differs from the one before
 * it in a record or two that the patch does not touch; the patch treats such
 * records as placeholders, so the result for the entry before, with those
 * records put in, is the result for this one. That saves looking up every
 * record of every entry.
 */
export function remotePatchRewriter(patch: RemotePatch, present: TaskList): (entry: TaskList) => TaskList {
  const plan = planFor(patch, present);
  const needsWholeList = plan.additions.size > 0 || plan.orders.some((order) => order.parent === null);
  const rewrite = createRewrite(plan);
  const { touches } = rewrite;
  const full = (entry: TaskList) => (needsWholeList || entry.some(touches) ? applyPlan(entry, rewrite) : entry);

  const fromPrevious = (entry: TaskList, before: TaskList, after: TaskList): TaskList | null => {
    if (entry.length !== before.length) return null;
    const changed: number[] = [];
    for (let i = 0; i < entry.length; i++) {
      if (entry[i] === before[i]) continue;
      if (touches(entry[i]!) || touches(before[i]!)) return null;
      changed.push(i);
    }
    if (after === before) return entry;
    if (changed.length === 0) return after;
    const out = after.slice();
    for (const i of changed) {
      const j = shiftedIndex(after, before[i]!, i);
      if (j < 0) return null;
      out[j] = entry[i]!;
    }
    return out;
  };

  let previous: { readonly before: TaskList; readonly after: TaskList } | null = null;
  return (entry) => {
    const after = (previous && fromPrevious(entry, previous.before, previous.after)) ?? full(entry);
    previous = { before: entry, after };
    return after;
  };
}

/** The patch applied to one list (the rewrite of a history of one entry). */
export function applyRemotePatch(list: TaskList, patch: RemotePatch): TaskList {
  return remotePatchRewriter(patch, list)(list);
}
