import { describe, expect, test } from "vitest";
import { slideOffsets, type CardPlace } from "./cardSlides";

const placed = (laidOut: number, drawn = laidOut): CardPlace => ({ laidOut, drawn });

describe("slideOffsets", () => {
  test.each([
    {
      name: "two cards exchanged slide from their old places",
      before: { a: placed(0), b: placed(80) },
      after: { a: 80, b: 0 },
      offsets: { a: -80, b: 80 },
    },
    {
      name: "a card mid-slide starts from where it is drawn, not from its old place",
      before: { a: placed(80, 30) },
      after: { a: 0 },
      offsets: { a: 30 },
    },
    {
      name: "a card whose place did not change keeps the slide it runs",
      before: { a: placed(80, 30), b: placed(160) },
      after: { a: 80, b: 160 },
      offsets: {},
    },
    {
      name: "a card drawn for the first time does not slide",
      before: { a: placed(0) },
      after: { a: 0, b: 80 },
      offsets: {},
    },
    {
      name: "a move below half a pixel (the layout's rounding) does not slide",
      before: { a: placed(100) },
      after: { a: 100.4 },
      offsets: {},
    },
  ])("$name", ({ before, after, offsets }) => {
    const result = slideOffsets(new Map(Object.entries(before)), new Map(Object.entries(after)));
    expect(Object.fromEntries(result)).toEqual(offsets);
  });
});
