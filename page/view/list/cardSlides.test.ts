import { describe, expect, test } from "vitest";
import { slideStarts, type CardBox, type CardPlace } from "./cardSlides";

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
