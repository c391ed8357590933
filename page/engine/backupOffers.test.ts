import { describe, expect, test } from "vitest";
import { encodeTaskList, seedTaskList } from "./model";
import { readBackupOffers, backupDateTime, summariseBackup } from "./backupOffers";

const clock = { now: () => 1_765_000_000_000 };

describe("summariseBackup", () => {
  const seed = encodeTaskList(seedTaskList());
  test.each([
    ["the seed list", seed, { readable: true, tasks: 3, openTasks: 3 }],
    ["an empty list", "[]", { readable: true, tasks: 0, openTasks: 0 }],
    [
      "a completed task and an open one",
      '[{"id":"a","text":"x","completed":true,"expanded":false,"subtasks":[]},' +
        '{"id":"b","text":"y","completed":false,"expanded":false,"subtasks":[]}]',
      { readable: true, tasks: 2, openTasks: 1 },
    ],
    [
      "malformed entries, repaired (a task without text is left out)",
      '[{"text":"kept"},{"id":"2"},7]',
      { readable: true, tasks: 1, openTasks: 1 },
    ],
    ["text that is not JSON", "{not json", { readable: false }],
    ["JSON that is not a list", '{"id":"1"}', { readable: false }],
    ["an empty file", "", { readable: false }],
    ["a file that could not be read", null, { readable: false }],
  ])("%s", (_what, text, expected) => {
    expect(summariseBackup({ date: "2026-12-15", text }, clock)).toMatchObject({ date: "2026-12-15", ...expected });
  });

  test("repaired records are complete, with ids", () => {
    const summary = summariseBackup({ date: "2026-12-15", text: '[{"text":"kept"}]' }, clock);
    if (!summary.readable) throw new Error("unreadable");
    expect(summary.list[0]).toMatchObject({ text: "kept", completed: false, expanded: false, subtasks: [] });
    expect(summary.list[0]!.id).toMatch(/^\d+$/);
  });
});

describe("readBackupOffers", () => {
  test("keeps well-formed offers, newest first, and drops anything else", () => {
    expect(
      readBackupOffers([
        { date: "2026-12-01", text: "[]" },
        { date: "2026-12-15", text: null },
        { date: "yesterday", text: "[]" },
        { date: "2026-12-10", text: 5 },
        null,
        "2026-12-11",
      ]),
    ).toEqual([
      { date: "2026-12-15", text: null },
      { date: "2026-12-10", text: null },
      { date: "2026-12-01", text: "[]" },
    ]);
    expect(readBackupOffers({ date: "2026-12-15" })).toEqual([]);
    expect(readBackupOffers(undefined)).toEqual([]);
  });
});

describe("backupDateTime", () => {
  test("is the local noon of a real date and NaN otherwise", () => {
    expect(new Date(backupDateTime("2026-12-15")).getDate()).toBe(15);
    expect(backupDateTime("2026-02-30")).toBeNaN();
  });
});
