import { describe, expect, it } from "vitest";
import { CARD_GAP, cardTops, nextSpan, planCardWindow, type CardWindowPlan } from "./cardWindow";

/**
 * Lays the plan out as the list does (a flex column with a gap between cards;
 * the first space and the last are the list's own padding, so no gap joins
 * them, and the others are room above a card) and returns each drawn card's
 * top and the content height.
 */
function layOut(plan: CardWindowPlan, heights: readonly number[]) {
  let y = 0;
  const tops: number[] = [];
  plan.drawn.forEach((index, k) => {
    if (k > 0) y += CARD_GAP;
    y += plan.spaceBefore[k]!;
    tops.push(y);
    y += heights[index]!;
  });
  y += plan.spaceAfter;
  return { tops, height: y };
}

const fullHeight = (heights: readonly number[]) =>
  heights.length === 0 ? 0 : heights.reduce((sum, h) => sum + h, 0) + CARD_GAP * (heights.length - 1);

const uniform = (count: number, height = 50) => Array.from({ length: count }, () => height);
const mixed = Array.from({ length: 40 }, (_, i) => [50, 177, 50, 97, 76][i % 5]!);

describe("planCardWindow", () => {
  it.each([
    // name, heights, span, pinned, drawn
    ["top of a long list", uniform(100), { from: -100, to: 200 }, [], [0, 1, 2, 3]],
    ["middle stretch", uniform(100), { from: 600, to: 700 }, [], [10, 11]],
    ["a card touching the stretch's start is left out", uniform(10), { from: 110, to: 125 }, [], [2]],
    ["a card starting at the stretch's end is left out", uniform(10), { from: 0, to: 120 }, [], [0, 1]],
    ["past the end draws nothing", uniform(5), { from: 1000, to: 2000 }, [], []],
    ["pins far above and below", uniform(100), { from: 600, to: 700 }, [2, 90], [2, 10, 11, 90]],
    [
      "pins inside the stretch, repeated or out of range",
      uniform(100),
      { from: 600, to: 700 },
      [11, 11, -1, 100, 2.5],
      [10, 11],
    ],
    ["no cards", [], { from: 0, to: 800 }, [3], []],
    ["mixed heights", mixed, { from: 700, to: 1000 }, [], [6, 7, 8, 9]],
  ])("%s", (_name, heights, span, pinned, drawn) => {
    const plan = planCardWindow(heights, span, pinned);
    expect(plan.drawn).toEqual(drawn);
  });

  it.each([
    // name, span, joined, drawn
    ["a card far above the stretch", { from: 600, to: 700 }, 7, [7, 8, 9, 10, 11]],
    ["a card far below the stretch", { from: 600, to: 700 }, 14, [10, 11, 12, 13, 14]],
    ["a card inside the stretch", { from: 600, to: 700 }, 10, [10, 11]],
    ["out of range", { from: 600, to: 700 }, 100, [10, 11]],
    ["none", { from: 600, to: 700 }, null, [10, 11]],
  ])("joins %s to it, every card between drawn", (_name, span, joined, drawn) => {
    const heights = uniform(100);
    const plan = planCardWindow(heights, span, [], joined);
    expect(plan.drawn).toEqual(drawn);
    expect(layOut(plan, heights).height).toBe(fullHeight(heights));
  });

  // Whatever is drawn, every drawn card sits where it would with all cards
  // drawn, and the list keeps its full height.
  it.each([
    ["uniform, window in the middle", uniform(100), { from: 1500, to: 2500 }, []],
    ["uniform, window at the top", uniform(100), { from: -500, to: 900 }, []],
    ["uniform, window at the end", uniform(100), { from: 5500, to: 7000 }, []],
    ["uniform, nothing in the window", uniform(20), { from: 5000, to: 6000 }, []],
    ["mixed, with pins either side", mixed, { from: 1200, to: 1800 }, [0, 5, 39]],
    ["mixed, pins only", mixed, { from: 99_999, to: 100_000 }, [3, 4, 20]],
    ["one card", [76], { from: 0, to: 10 }, []],
  ])("keeps every place and the full height: %s", (_name, heights, span, pinned) => {
    const plan = planCardWindow(heights, span, pinned);
    const tops = cardTops(heights);
    const laid = layOut(plan, heights);
    expect(laid.tops).toEqual(plan.drawn.map((index) => tops[index]));
    expect(laid.height).toBe(fullHeight(heights));
  });
});

describe("nextSpan", () => {
  const current = { from: 0, to: 2000 };
  it.each([
    ["still covered with half the margin to spare: kept", { from: 400, to: 1600 }, current],
    ["scrolled past half the margin: widened anew", { from: 700, to: 1850 }, { from: 300, to: 2250 }],
    ["scrolled up: widened anew", { from: 100, to: 900 }, { from: -300, to: 1300 }],
  ])("%s", (_name, visible, expected) => {
    expect(nextSpan(current, visible, 400)).toEqual(expected);
  });

  it("keeps the very same span object while covered, so the list is not drawn again", () => {
    expect(nextSpan(current, { from: 300, to: 1700 }, 400)).toBe(current);
  });
});
