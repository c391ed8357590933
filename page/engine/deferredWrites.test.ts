import { describe, expect, it } from "vitest";
import { deferWrites } from "./deferredWrites";
import type { KeyValueStorage } from "./types";

function memoryStorage(failOn: Set<string> = new Set()) {
  const values = new Map<string, string>();
  const writes: [string, string][] = [];
  const storage: KeyValueStorage = {
    getItem: (key) => values.get(key) ?? null,
    setItem: (key, value) => {
      if (failOn.has(key)) throw new Error("quota");
      writes.push([key, value]);
      values.set(key, value);
    },
    removeItem: (key) => void values.delete(key),
  };
  return { storage, values, writes };
}

function setUp(failOn?: Set<string>) {
  const backing = memoryStorage(failOn);
  const scheduled: (() => void)[] = [];
  const warnings: unknown[][] = [];
  const deferred = deferWrites(backing.storage, new Set(["list"]), (flush) => scheduled.push(flush), {
    warn: (...args) => warnings.push(args),
    error: () => {},
  });
  return { ...backing, scheduled, warnings, deferred };
}

describe("deferred writes", () => {
  it("holds a deferred key until the scheduled flush, and reads see the held value", () => {
    const { deferred, values, scheduled } = setUp();
    deferred.storage.setItem("list", "a");
    expect(values.has("list")).toBe(false);
    expect(deferred.storage.getItem("list")).toBe("a");
    expect(scheduled).toHaveLength(1);
    scheduled[0]!();
    expect(values.get("list")).toBe("a");
  });

  it("writes other keys at once", () => {
    const { deferred, values, scheduled } = setUp();
    deferred.storage.setItem("theme", "glass");
    expect(values.get("theme")).toBe("glass");
    expect(scheduled).toHaveLength(0);
  });

  it("writes only the last of several held values, in one scheduled flush", () => {
    const { deferred, writes, scheduled } = setUp();
    for (const v of ["a", "b", "c"]) deferred.storage.setItem("list", v);
    expect(scheduled).toHaveLength(1);
    scheduled[0]!();
    expect(writes).toEqual([["list", "c"]]);
    deferred.storage.setItem("list", "d");
    expect(scheduled).toHaveLength(2);
  });

  it("an explicit flush writes at once; the scheduled one then finds nothing", () => {
    const { deferred, writes, scheduled } = setUp();
    deferred.storage.setItem("list", "a");
    deferred.flush();
    expect(writes).toEqual([["list", "a"]]);
    scheduled[0]!();
    expect(writes).toEqual([["list", "a"]]);
  });

  it("a removal drops the held value", () => {
    const { deferred, values, scheduled } = setUp();
    deferred.storage.setItem("list", "a");
    deferred.storage.removeItem("list");
    scheduled[0]!();
    expect(values.has("list")).toBe(false);
    expect(deferred.storage.getItem("list")).toBeNull();
  });

  it("a failing flush warns once, keeps running, and the next change writes again", () => {
    const failOn = new Set(["list"]);
    const { deferred, values, scheduled, warnings } = setUp(failOn);
    deferred.storage.setItem("list", "a");
    expect(() => scheduled[0]!()).not.toThrow();
    deferred.storage.setItem("list", "b");
    scheduled[1]!();
    expect(warnings).toHaveLength(1);
    failOn.clear();
    deferred.storage.setItem("list", "c");
    scheduled[2]!();
    expect(values.get("list")).toBe("c");
  });
});
