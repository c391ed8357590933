import { describe, expect, test } from "vitest";
import type { Task } from "../../engine";
import { mayHaveMoved, slideStarts, textChanged, type CardBox, type CardPlace } from "./cardSlides";

const box = (top: number, height = 60): CardBox => ({ top, height });
const placed = (laidOut: CardBox, drawn = laidOut): CardPlace => ({ laidOut, drawn });

describe("slideStarts", () => {
  test.each([
    {
      name: "two cards exchanged slide from their old places",
      before: { a: placed(box(0)), b: placed(box(70)) },
      after: { a: box(70), b: box(0) },
      starts: { a: { offset: -70, scale: 1 }, b: { offset: 70, scale: 1 } },
    },
    {
      name: "a card that grew at the drawing starts at its old height, and the card below from its old place",
      before: { a: placed(box(0, 100)), b: placed(box(110)) },
      after: { a: box(0, 120), b: box(130) },
      starts: { a: { offset: 0, scale: 100 / 120 }, b: { offset: -20, scale: 1 } },
    },
    {
      name: "a card mid-slide starts from where it is drawn, not from its old place",
      before: { a: placed(box(70), box(30, 54)) },
      after: { a: box(0) },
      starts: { a: { offset: 30, scale: 54 / 60 } },
    },
    {
      name: "a card whose box did not change keeps the slide it runs",
      before: { a: placed(box(70), box(30)), b: placed(box(140)) },
      after: { a: box(70), b: box(140) },
      starts: {},
    },
    {
      name: "a card drawn for the first time does not slide",
      before: { a: placed(box(0)) },
      after: { a: box(0), b: box(70) },
      starts: {},
    },
    {
      name: "changes below half a pixel (the layout's rounding) do not slide",
      before: { a: placed(box(100, 60)) },
      after: { a: box(100.4, 60.3) },
      starts: {},
    },
  ])("$name", ({ before, after, starts }) => {
    const result = slideStarts(new Map(Object.entries(before)), new Map(Object.entries(after)));
    expect(Object.fromEntries(result)).toEqual(starts);
  });
});

describe("textChanged", () => {
  const task: Task = {
    id: "1",
    text: "Paint the fence",
    completed: false,
    expanded: false,
    subtasks: [
      { id: "1-1", text: "Buy paint", completed: false },
      { id: "1-2", text: "Sand it", completed: false },
    ],
  };
  test.each([
    { name: "the same record", after: task, changed: false },
    { name: "opened", after: { ...task, expanded: true }, changed: false },
    { name: "completed", after: { ...task, completed: true }, changed: false },
    {
      name: "a subtask completed",
      after: { ...task, subtasks: [{ ...task.subtasks[0]!, completed: true }, task.subtasks[1]!] },
      changed: false,
    },
    {
      name: "subtasks exchanged",
      after: { ...task, subtasks: [task.subtasks[1]!, task.subtasks[0]!] },
      changed: false,
    },
    {
      name: "a subtask added",
      after: { ...task, subtasks: [...task.subtasks, { id: "1-3", text: "Paint", completed: false }] },
      changed: false,
    },
    { name: "a subtask deleted", after: { ...task, subtasks: [task.subtasks[1]!] }, changed: false },
    { name: "the task retyped", after: { ...task, text: "Paint the whole fence" }, changed: true },
    {
      name: "a subtask retyped",
      after: { ...task, subtasks: [task.subtasks[0]!, { ...task.subtasks[1]!, text: "Sand it all" }] },
      changed: true,
    },
  ])("$name: $changed", ({ after, changed }) => {
    expect(textChanged(task, after)).toBe(changed);
  });
});

describe("mayHaveMoved", () => {
  test.each([
    { name: "the same cards, none resized", before: "abc", after: "abc", resized: "", moved: false },
    { name: "a card resized at once", before: "abc", after: "abc", resized: "b", moved: true },
    { name: "the last card resized", before: "abc", after: "abc", resized: "c", moved: true },
    { name: "a card added at the end", before: "abc", after: "abcd", resized: "", moved: false },
    { name: "the last drawn card replaced by a new one", before: "abz", after: "abn", resized: "", moved: false },
    { name: "a card added above others", before: "abc", after: "anbc", resized: "", moved: true },
    { name: "two cards exchanged", before: "abc", after: "acb", resized: "", moved: true },
    { name: "a card gone from the middle", before: "abc", after: "ac", resized: "", moved: true },
    { name: "the last card gone", before: "abc", after: "ab", resized: "", moved: false },
  ])("$name: $moved", ({ before, after, resized, moved }) => {
    expect(mayHaveMoved([...before], [...after], new Set(resized))).toBe(moved);
  });
});
