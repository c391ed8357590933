import { describe, expect, it } from "vitest";
import { decodeTaskList } from "./decode";
import {
  createItemIdSource,
  encodeTaskList,
  isTrimmedCodePoint,
  makeSubtask,
  makeTask,
  sameTaskListText,
  seedTaskList,
  trimText,
} from "./model";
import { parseList } from "./listNotation";
import type { TaskList } from "./types";

const clock = { now: () => 1_750_000_000_000 };

function roundTrip(list: TaskList): TaskList {
  const result = decodeTaskList(encodeTaskList(list), clock);
  if (!result.ok) throw new Error("did not decode");
  expect(result.repairs).toEqual([]);
  return result.list;
}

describe("seed list", () => {
  it("is the fixed three tasks, open and collapsed, in this exact text", () => {
    expect(encodeTaskList(seedTaskList())).toBe(
      '[{"id":"1","text":"Morning Routine","completed":false,"expanded":false,"subtasks":[' +
        '{"id":"1-1","text":"Drink water","completed":true},' +
        '{"id":"1-2","text":"Meditation (10 min)","completed":false},' +
        '{"id":"1-3","text":"Read 10 pages","completed":false}]},' +
        '{"id":"2","text":"Deep Work Session","completed":false,"expanded":false,"subtasks":[' +
        '{"id":"2-1","text":"Review PRs","completed":false},' +
        '{"id":"2-2","text":"Draft architecture doc","completed":false}]},' +
        '{"id":"3","text":"Evening Walk","completed":false,"expanded":false,"subtasks":[]}]',
    );
  });

  it("is a fresh copy on every call", () => {
    const a = seedTaskList();
    const b = seedTaskList();
    expect(a).not.toBe(b);
    expect(a[0]).not.toBe(b[0]);
    expect(a[0]!.subtasks).not.toBe(b[0]!.subtasks);
    expect(a[0]!.subtasks[0]).not.toBe(b[0]!.subtasks[0]);
  });

  it("survives encoding and decoding unchanged", () => {
    const text = encodeTaskList(seedTaskList());
    expect(encodeTaskList(roundTrip(seedTaskList()))).toBe(text);
  });
});

describe("JSON text", () => {
  it("encodes the empty list as an empty array", () => {
    expect(encodeTaskList([])).toBe("[]");
  });

  it("writes members in record order even when a record was built in another order", () => {
    const scrambled = {
      subtasks: [{ completed: true, text: "s", id: "b" }],
      expanded: true,
      completed: false,
      text: "t",
      id: "a",
    };
    expect(encodeTaskList([scrambled])).toBe(
      '[{"id":"a","text":"t","completed":false,"expanded":true,"subtasks":[{"id":"b","text":"s","completed":true}]}]',
    );
  });

  it("tells apart lists that differ only in subtask order and equates equal content", () => {
    const s1 = makeSubtask("s1", "one");
    const s2 = makeSubtask("s2", "two");
    const a = [makeTask("t", "task", false, false, [s1, s2])];
    const b = [makeTask("t", "task", false, false, [s2, s1])];
    const c = [makeTask("t", "task", false, false, [makeSubtask("s1", "one"), makeSubtask("s2", "two")])];
    expect(encodeTaskList(a)).not.toBe(encodeTaskList(b));
    expect(encodeTaskList(a)).toBe(encodeTaskList(c));
  });

  // Each row: the text as held in memory and how it must appear between the quotes.
  const escapes: Array<[string, string, string]> = [
    ["quotation mark", 'say "hi"', 'say \\"hi\\"'],
    ["reverse solidus", "a\\b", "a\\\\b"],
    ["solidus stays", "a/b", "a/b"],
    ["backspace", "\b", "\\b"],
    ["tab", "\t", "\\t"],
    ["line feed", "\n", "\\n"],
    ["form feed", "\f", "\\f"],
    ["carriage return", "\r", "\\r"],
    ["NUL", "\u0000", "\\u0000"],
    ["U+001F in lowercase hex", "\u001f", "\\u001f"],
    ["U+001B in lowercase hex", "\u001b", "\\u001b"],
    ["DEL as itself", "\u007f", "\u007f"],
    ["non-ASCII letters as themselves", "Ærøskøbing – Straße ✓", "Ærøskøbing – Straße ✓"],
    ["astral symbol as itself", "🎉", "🎉"],
    ["line separator as itself", "\u2028\u2029", "\u2028\u2029"],
    ["lone high surrogate", "a\ud83dz", "a\\ud83dz"],
    ["lone low surrogate", "\ude00", "\\ude00"],
    ["reversed pair is two lone surrogates", "\ude00\ud83d", "\\ude00\\ud83d"],
  ];

  it.each(escapes)("escapes %s", (_name, text, written) => {
    const list = [makeTask("1", text)];
    expect(encodeTaskList(list)).toBe(
      `[{"id":"1","text":"${written}","completed":false,"expanded":false,"subtasks":[]}]`,
    );
    expect(roundTrip(list)[0]!.text).toBe(text);
  });

  it("escapes every control character from U+0000 to U+001F and nothing else of the BMP", () => {
    const short: Record<number, string> = { 8: "\\b", 9: "\\t", 10: "\\n", 12: "\\f", 13: "\\r" };
    const prefix = '[{"id":"1","text":"';
    const suffix = '","completed":false,"expanded":false,"subtasks":[]}]';
    for (let cp = 0; cp <= 0xffff; cp++) {
      const ch = String.fromCharCode(cp);
      const inner = encodeTaskList([makeTask("1", ch)]).slice(prefix.length, -suffix.length);
      let expected: string;
      if (cp < 0x20) expected = short[cp] ?? "\\u" + cp.toString(16).padStart(4, "0");
      else if (cp === 0x22) expected = '\\"';
      else if (cp === 0x5c) expected = "\\\\";
      else if (cp >= 0xd800 && cp <= 0xdfff) expected = "\\u" + cp.toString(16);
      else expected = ch;
      if (inner !== expected) throw new Error(`U+${cp.toString(16)} written as ${JSON.stringify(inner)}`);
    }
    // 65,536 encodings: well under a second alone, many seconds on a loaded machine.
  }, 60_000);

  it.each([
    ["the same list", "A B(b1)", null],
    ["equal content in other records", "A B(b1)", "A B(b1)"],
    ["another flag", "A B(b1)", "A B✓(b1)"],
    ["an open panel", "A B(b1)", "A B+(b1)"],
    ["task order", "A B", "B A"],
    ["subtask order", "A(a1,a2)", "A(a2,a1)"],
    ["one task more", "A", "A B"],
    ["both empty", "", ""],
  ])("compares lists exactly as their texts: %s", (_name, left, right) => {
    const a = parseList(left);
    const b = right === null ? a : parseList(right);
    expect(sameTaskListText(a, b)).toBe(encodeTaskList(a) === encodeTaskList(b));
  });

  it("reuses a task's text for the same record but never for a changed copy", () => {
    const task = makeTask("1", "before");
    const first = encodeTaskList([task]);
    expect(encodeTaskList([task])).toBe(first);
    expect(encodeTaskList([{ ...task, text: "after" }])).toContain('"after"');
  });
});

describe("trimming", () => {
  const trimmed = [
    0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x20, 0xa0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
    0x2008, 0x2009, 0x200a, 0x2028, 0x2029, 0x202f, 0x205f, 0x3000, 0xfeff,
  ];

  it("removes exactly the listed code points, checked over the whole BMP", () => {
    const wrong: string[] = [];
    for (let cp = 0; cp <= 0xffff; cp++) {
      const ch = String.fromCharCode(cp);
      const shouldTrim = trimmed.includes(cp);
      const result = trimText(`${ch}x${ch}`);
      if (result !== (shouldTrim ? "x" : `${ch}x${ch}`) || isTrimmedCodePoint(cp) !== shouldTrim) {
        wrong.push(cp.toString(16));
      }
    }
    expect(wrong).toEqual([]);
  });

  it.each([
    ["U+180E Mongolian vowel separator", "\u180e"],
    ["U+200B zero width space", "\u200b"],
    ["U+200C zero width non-joiner", "\u200c"],
    ["U+2060 word joiner", "\u2060"],
    ["U+0085 next line", "\u0085"],
    ["U+001F unit separator", "\u001f"],
    ["U+205E vertical four dots", "\u205e"],
  ])("keeps %s at both ends", (_name, ch) => {
    expect(trimText(`${ch}a${ch}`)).toBe(`${ch}a${ch}`);
  });

  it.each([
    ["  buy milk  ", "buy milk"],
    ["\u3000\ufeffa  b\u00a0", "a  b"],
    [" \t\n ", ""],
    ["", ""],
    ["a \u2003 b", "a \u2003 b"],
  ])("trims %j to %j", (input, output) => {
    expect(trimText(input)).toBe(output);
  });
});

describe("identifiers", () => {
  function source(start: number) {
    let now = start;
    const ids = createItemIdSource({ now: () => now });
    return { ids, setNow: (t: number) => (now = t) };
  }

  it("is the decimal millisecond time, digits only", () => {
    const { ids } = source(1_765_700_000_123);
    expect(ids.newItemId()).toBe("1765700000123");
  });

  it("stays distinct within one millisecond and after the clock is set back", () => {
    const { ids, setNow } = source(1_765_700_000_123);
    const first = ids.newItemId();
    const second = ids.newItemId();
    setNow(1_600_000_000_000);
    const third = ids.newItemId();
    expect([first, second, third]).toEqual(["1765700000123", "1765700000124", "1765700000125"]);
  });

  it("is raised above every digits-only id of the present list, tasks and subtasks alike", () => {
    const { ids } = source(1_000);
    const list = [
      makeTask("1-1", "seed-style id"),
      makeTask("900", "t", false, false, [makeSubtask("1765700000999", "s")]),
      makeTask("00042", "leading zeros"),
    ];
    expect(ids.newItemId(list)).toBe("1765700001000");
  });

  it("handles digit ids beyond the safe integer range exactly", () => {
    const { ids } = source(5);
    expect(ids.newItemId([makeTask("99999999999999999999", "huge")])).toBe("100000000000000000000");
  });

  it("never yields a non-digit id for an unusable clock", () => {
    const { ids, setNow } = source(Number.NaN);
    expect(ids.newItemId()).toMatch(/^[0-9]+$/);
    setNow(-5);
    expect(ids.newItemId()).toMatch(/^[0-9]+$/);
  });
});
