import { describe, expect, it } from "vitest";
import { readDeletionQuestion, readSyncStatus, syncButtonLabel, type SyncStatus } from "./syncStatus";

const at = (day: number, hours: number, minutes: number) => new Date(2025, 11, day, hours, minutes).getTime();

describe("the status the shell sends", () => {
  it.each<[string, unknown, SyncStatus | null]>([
    ["a full status", { account: true, state: "synced", lastSync: 5 }, { account: true, state: "synced", lastSync: 5 }],
    [
      "a failure with its words",
      { account: true, state: "failed", lastSync: null, message: "sign-in failed" },
      { account: true, state: "failed", lastSync: null, message: "sign-in failed" },
    ],
    [
      "no account",
      { account: false, state: "synced", lastSync: null },
      { account: false, state: "synced", lastSync: null },
    ],
    ["an unknown state", { account: true, state: "sleeping", lastSync: null }, null],
    ["account missing", { state: "synced", lastSync: null }, null],
    ["a time that is not a number", { account: true, state: "synced", lastSync: "today" }, null],
    ["a time that is not finite", { account: true, state: "synced", lastSync: Infinity }, null],
    ["a message that is not text", { account: true, state: "failed", lastSync: null, message: 401 }, null],
    ["nothing", undefined, null],
    ["a list", [true, "synced"], null],
  ])("%s", (_name, value, expected) => {
    expect(readSyncStatus(value)).toEqual(expected);
  });

  it.each<[unknown, boolean]>([
    [{ server: 12, local: 0 }, true],
    [{ server: -1, local: 0 }, false],
    [{ server: 1.5, local: 0 }, false],
    [{ server: 3 }, false],
    ["3 of 4", false],
  ])("a deletion question %j is taken: %s", (value, taken) => {
    expect(readDeletionQuestion(value) !== null).toBe(taken);
  });
});

describe("the sync button's name", () => {
  const now = at(14, 18, 0);
  it.each<[string, SyncStatus, string]>([
    [
      "synced today",
      { account: true, state: "synced", lastSync: at(14, 10, 42) },
      "Sync: synced, last synced 10:42 AM",
    ],
    ["at noon", { account: true, state: "syncing", lastSync: at(14, 12, 5) }, "Sync: syncing, last synced 12:05 PM"],
    ["at midnight", { account: true, state: "synced", lastSync: at(14, 0, 0) }, "Sync: synced, last synced 12:00 AM"],
    [
      "offline since yesterday",
      { account: true, state: "offline", lastSync: at(13, 21, 7) },
      "Sync: offline, last synced Dec 13, 9:07 PM",
    ],
    [
      "a failure with its words",
      { account: true, state: "failed", lastSync: null, message: "sign-in failed" },
      "Sync: failed: sign-in failed, not synced yet",
    ],
  ])("%s", (_name, status, label) => {
    expect(syncButtonLabel(status, now)).toBe(label);
  });
});
