import { describe, expect, it } from "vitest";
import {
  KEY_ACTIONS,
  keyActionAt,
  keyTitle,
  shortcutsDialogRows,
  type KeyAction,
  type KeyLevel,
  type KeyLevels,
} from "./keyActions";
import { editFieldKey, newTaskInputKey, subtaskInputKey, subtaskRowKey, taskRowKey, windowKey } from "./keys";
import type { KeyModifiers, KeyOutcome } from "./types";

// What each shown cap means as a key press: its key value, or its modifier.
const KEY_OF_CAP: Readonly<Record<string, string>> = {
  "↑": "ArrowUp",
  "↓": "ArrowDown",
  "←": "ArrowLeft",
  "→": "ArrowRight",
  Space: " ",
  Del: "Delete",
  Esc: "Escape",
  Enter: "Enter",
};
const MODIFIER_OF_CAP: Readonly<Record<string, keyof KeyModifiers>> = {
  Ctrl: "ctrlKey",
  Alt: "altKey",
  Shift: "shiftKey",
};

interface Press {
  readonly key: string;
  readonly mods: KeyModifiers;
}

/** Every press the shown keys stand for: one per alternative of the piece that is not a modifier. */
function pressesOf(action: KeyAction): Press[] {
  const mods = { altKey: false, ctrlKey: false, metaKey: false, shiftKey: false };
  const keys: string[] = [];
  for (const piece of action.keys) {
    for (const cap of piece) {
      const modifier = MODIFIER_OF_CAP[cap];
      if (modifier) mods[modifier] = true;
      else keys.push(KEY_OF_CAP[cap] ?? (mods.shiftKey ? cap.toUpperCase() : cap.toLowerCase()));
    }
  }
  return keys.map((key) => ({ key, mods }));
}

// The level handlers as the view calls them, with a context for each.
const LEVELS: { readonly [L in KeyLevel]: [KeyLevels[L], (press: Press) => KeyOutcome] } = {
  window: [{}, ({ key, mods }) => windowKey(key, mods, { fromTextField: false })],
  windowFromTextField: [{}, ({ key, mods }) => windowKey(key, mods, { fromTextField: true })],
  taskRow: [
    { taskId: "T", isBeingEdited: false },
    ({ key, mods }) => taskRowKey(key, mods, { taskId: "T", isBeingEdited: false }),
  ],
  subtaskRow: [
    { taskId: "T", subtaskId: "S", isBeingEdited: false },
    ({ key, mods }) => subtaskRowKey(key, mods, { taskId: "T", subtaskId: "S", isBeingEdited: false }),
  ],
  newTaskInput: [{}, ({ key, mods }) => newTaskInputKey(key, mods)],
  subtaskInput: [{ taskId: "T" }, ({ key, mods }) => subtaskInputKey(key, mods, { taskId: "T" })],
  editField: [
    { itemId: "S", isSubtask: true, taskId: "T" },
    ({ key, mods }) => editFieldKey(key, mods, { itemId: "S", isSubtask: true, taskId: "T" }),
  ],
};

const actions = Object.entries(KEY_ACTIONS) as [string, KeyAction][];

describe("the table of keys", () => {
  it.each(actions)("the keys shown for %s are the keys that do it, at every level it acts on", (_name, action) => {
    const presses = pressesOf(action);
    expect(presses.length).toBeGreaterThan(0);
    for (const press of presses) {
      expect(action.test(press.key, press.mods), JSON.stringify(press)).toBe(true);
      for (const level of Object.keys(action.on) as KeyLevel[]) {
        const [context, handle] = LEVELS[level];
        const expected = (action.on[level] as (c: typeof context, key: string) => unknown)(context, press.key);
        expect(handle(press).action, `${level} ${JSON.stringify(press)}`).toEqual(expected);
      }
    }
  });

  it("at each level a shown key press belongs to one action only", () => {
    for (const level of Object.keys(LEVELS) as KeyLevel[]) {
      for (const [name, action] of actions) {
        if (!action.on[level]) continue;
        for (const press of pressesOf(action)) {
          const claimants = actions.filter(([, other]) => other.on[level] && other.test(press.key, press.mods));
          expect(
            claimants.map(([other]) => other),
            `${level}: ${name}`,
          ).toEqual([name]);
        }
      }
    }
  });

  it("finds nothing for a key no action of the level takes", () => {
    expect(keyActionAt("window", "x", { altKey: false, ctrlKey: false, metaKey: false, shiftKey: false }, {})).toBe(
      null,
    );
  });

  it("names every dialog row after its actions and shows the first one's keys", () => {
    const rows = shortcutsDialogRows();
    expect(rows.find((row) => row.description === "Undo / Redo")?.keys).toEqual(KEY_ACTIONS.undo.keys);
    expect(keyTitle("redo")).toBe(`${KEY_ACTIONS.redo.label} (Ctrl+Shift+Z)`);
  });
});
