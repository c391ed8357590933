import { describe, expect, it } from "vitest";
import { decodeTaskList } from "./decode";
import { encodeTaskList } from "./model";

const NOW = 1_765_700_000_000;
const clock = { now: () => NOW };

function decodeOk(text: string) {
  const result = decodeTaskList(text, clock);
  if (!result.ok) throw new Error(`expected a list, got ${String(result.error)}`);
  return result;
}

describe("decoding stored text", () => {
  it.each([
    ["not JSON", "[{"],
    ["a truncated write", '[{"id":"1","text":"a"'],
    ["an object", '{"id":"1"}'],
    ["null", "null"],
    ["a number", "42"],
    ["a string", '"[]"'],
  ])("fails on %s", (_name, text) => {
    expect(decodeTaskList(text, clock).ok).toBe(false);
  });

  it("takes a complete list as stored, in stored order, with no repairs", () => {
    const text =
      '[{"id":"b","text":"B","completed":true,"expanded":true,"subtasks":[{"id":"b1","text":"x","completed":true}]},' +
      '{"id":"a","text":"A","completed":false,"expanded":false,"subtasks":[]}]';
    const result = decodeOk(text);
    expect(result.repairs).toEqual([]);
    expect(encodeTaskList(result.list)).toBe(text);
  });

  it("puts members of a complete record in record order without counting it as a repair", () => {
    const result = decodeOk('[{"subtasks":[],"expanded":false,"completed":false,"text":"A","id":"a"}]');
    expect(result.repairs).toEqual([]);
    expect(encodeTaskList(result.list)).toBe(
      '[{"id":"a","text":"A","completed":false,"expanded":false,"subtasks":[]}]',
    );
  });

  // Each row: stored list, the list it becomes, and whether a repair is reported.
  const repairs: Array<[string, string, string]> = [
    [
      "missing flags and subtasks are defaulted",
      '[{"id":"a","text":"A"}]',
      '[{"id":"a","text":"A","completed":false,"expanded":false,"subtasks":[]}]',
    ],
    [
      "flags of another type become false",
      '[{"id":"a","text":"A","completed":"yes","expanded":1,"subtasks":[]}]',
      '[{"id":"a","text":"A","completed":false,"expanded":false,"subtasks":[]}]',
    ],
    [
      "subtasks that are not a list become none",
      '[{"id":"a","text":"A","completed":true,"expanded":true,"subtasks":{"0":1}}]',
      '[{"id":"a","text":"A","completed":true,"expanded":true,"subtasks":[]}]',
    ],
    [
      "numeric text and ids become strings",
      '[{"id":7,"text":42,"completed":false,"expanded":false,"subtasks":[{"id":8,"text":true,"completed":false}]}]',
      '[{"id":"7","text":"42","completed":false,"expanded":false,"subtasks":[{"id":"8","text":"true","completed":false}]}]',
    ],
    [
      "entries that cannot be shown are left out, the rest kept in order",
      '[null,{"id":"a","text":"A","completed":false,"expanded":false,"subtasks":[5,{"id":"s"},{"id":"t","text":"T","completed":true}]},[1],{"id":"b","text":{}},{"id":"c","text":"C","completed":false,"expanded":false,"subtasks":[]}]',
      '[{"id":"a","text":"A","completed":false,"expanded":false,"subtasks":[{"id":"t","text":"T","completed":true}]},{"id":"c","text":"C","completed":false,"expanded":false,"subtasks":[]}]',
    ],
    [
      "unknown members are dropped",
      '[{"id":"a","text":"A","completed":false,"expanded":false,"subtasks":[],"colour":"red"}]',
      '[{"id":"a","text":"A","completed":false,"expanded":false,"subtasks":[]}]',
    ],
    [
      "missing ids get fresh ones above every numeric id",
      '[{"text":"A","completed":false,"expanded":false,"subtasks":[{"id":"1765700000500","text":"s","completed":false}]}]',
      '[{"id":"1765700000501","text":"A","completed":false,"expanded":false,"subtasks":[{"id":"1765700000500","text":"s","completed":false}]}]',
    ],
    [
      "repeated ids across tasks and subtasks are made distinct, the first keeps its id",
      '[{"id":"5","text":"A","completed":false,"expanded":false,"subtasks":[{"id":"5","text":"s","completed":false}]},{"id":"5","text":"B","completed":false,"expanded":false,"subtasks":[]}]',
      `[{"id":"5","text":"A","completed":false,"expanded":false,"subtasks":[{"id":"${NOW}","text":"s","completed":false}]},{"id":"${NOW + 1}","text":"B","completed":false,"expanded":false,"subtasks":[]}]`,
    ],
  ];

  it.each(repairs)("repairs: %s", (_name, stored, expected) => {
    const result = decodeOk(stored);
    expect(encodeTaskList(result.list)).toBe(expected);
    expect(result.repairs.length).toBeGreaterThan(0);
  });

  it("gives a repaired list distinct ids throughout", () => {
    const stored = JSON.stringify(
      Array.from({ length: 5 }, () => ({ id: "x", text: "t", subtasks: [{ id: "x", text: "s" }, { text: "s" }] })),
    );
    const ids = decodeOk(stored).list.flatMap((t) => [t.id, ...t.subtasks.map((s) => s.id)]);
    expect(new Set(ids).size).toBe(ids.length);
  });
});
