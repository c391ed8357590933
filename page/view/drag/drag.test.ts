import { describe, expect, it } from "vitest";
import { DragSession, type DragEnvironment } from "./dragSession";
import { EdgeScroller, edgeScrollStep, type EdgeScrollInput } from "./edgeScroll";
import { passedNeighbour, type CardBox } from "./swapRule";
import { VerticalVelocity } from "./velocity";

const FRAME = 1000 / 60;

/** Cards of the given heights stacked 10 px apart from the list's top. */
function stack(heights: Record<string, number>): CardBox[] {
  let top = 0;
  return Object.entries(heights).map(([id, height]) => {
    const box = { id, top, bottom: top + height };
    top += height + 10;
    return box;
  });
}

describe("vertical velocity over the last 100 ms", () => {
  it.each([
    { name: "no samples", samples: [], expected: 0 },
    { name: "one sample", samples: [[0, 10]], expected: 0 },
    {
      name: "steady downward",
      samples: [
        [0, 0],
        [50, 10],
        [100, 20],
      ],
      expected: 200,
    },
    {
      name: "upward",
      samples: [
        [0, 30],
        [50, 0],
      ],
      expected: -600,
    },
    {
      name: "older samples forgotten",
      samples: [
        [0, 0],
        [100, 100],
        [150, 100],
        [200, 100],
      ],
      expected: 0,
    },
    {
      name: "turn inside the window",
      samples: [
        [0, 0],
        [40, 40],
        [80, 30],
      ],
      expected: 375,
    },
  ])("$name", ({ samples, expected }) => {
    const velocity = new VerticalVelocity();
    for (const [time, y] of samples) velocity.add(time!, y!);
    expect(velocity.current()).toBeCloseTo(expected, 6);
  });
});

describe("passing a neighbour", () => {
  // a: 0–50, b: 60–160 (midpoint 110), c: 170–190 (midpoint 180)
  const boxes = stack({ a: 50, b: 100, c: 20 });
  it.each([
    { name: "down, bottom edge above the midpoint", index: 0, offset: 59, velocity: 1, expected: -1 },
    { name: "down, bottom edge on the midpoint", index: 0, offset: 60, velocity: 1, expected: -1 },
    { name: "down, bottom edge past the midpoint", index: 0, offset: 60.5, velocity: 1, expected: 1 },
    { name: "down past it but not moving", index: 0, offset: 80, velocity: 0, expected: -1 },
    { name: "moving up while below: compares the card above", index: 1, offset: 40, velocity: -1, expected: -1 },
    { name: "up, top edge past the midpoint above", index: 1, offset: -35.5, velocity: -1, expected: 0 },
    { name: "up, top edge on the midpoint above", index: 1, offset: -35, velocity: -1, expected: -1 },
    { name: "down at the end of the list", index: 2, offset: 500, velocity: 1, expected: -1 },
    { name: "up at the start of the list", index: 0, offset: -500, velocity: -1, expected: -1 },
    { name: "down, a tall neighbour needs half its height", index: 2, offset: -60, velocity: 1, expected: -1 },
  ])("$name", ({ index, offset, velocity, expected }) => {
    expect(passedNeighbour(boxes, index, offset, velocity)).toBe(expected);
  });
});

describe("scrolling near the edges while dragging", () => {
  it.each([
    [0, 25],
    [25, 6.25],
    [49, 0.01],
    [50, 0],
    [-10, 25],
  ])("%s px from the edge scrolls %s px per update", (distance, step) => {
    expect(edgeScrollStep(distance)).toBeCloseTo(step, 6);
  });

  const base: EdgeScrollInput = {
    pointerY: 400,
    viewportHeight: 600,
    velocity: 0,
    scrollTop: 100,
    scrollLimit: () => 1000,
  };

  it("begins only when moving toward the edge, then goes on while in the band", () => {
    const scroller = new EdgeScroller();
    expect(scroller.update({ ...base, pointerY: 575, velocity: 0 })).toBe(0);
    expect(scroller.update({ ...base, pointerY: 575, velocity: -300 })).toBe(0);
    expect(scroller.update({ ...base, pointerY: 575, velocity: 300 })).toBeCloseTo(6.25);
    // Resting in the band keeps scrolling.
    expect(scroller.update({ ...base, pointerY: 575, velocity: 0 })).toBeCloseTo(6.25);
    // Leaving the band resets: coming back at rest does not scroll.
    expect(scroller.update({ ...base, pointerY: 300, velocity: 300 })).toBe(0);
    expect(scroller.update({ ...base, pointerY: 575, velocity: 0 })).toBe(0);
  });

  it("scrolls up near the top edge, and never above the page's start", () => {
    const scroller = new EdgeScroller();
    expect(scroller.update({ ...base, pointerY: 10, velocity: -100 })).toBeCloseTo(-16);
    expect(scroller.update({ ...base, pointerY: 0, velocity: 0, scrollTop: 5 })).toBe(-5);
  });

  it("checks the top edge first when both bands overlap", () => {
    const scroller = new EdgeScroller();
    expect(scroller.update({ ...base, viewportHeight: 80, pointerY: 40, velocity: -100 })).toBeLessThan(0);
  });

  it("stops downward scrolling at the limit measured when it began", () => {
    const scroller = new EdgeScroller();
    let limit = 110;
    const at = (scrollTop: number) =>
      scroller.update({ ...base, pointerY: 600, velocity: 100, scrollTop, scrollLimit: () => limit });
    expect(at(100)).toBe(10);
    limit = 5000; // the page grew meanwhile
    expect(at(110)).toBe(0);
  });
});

/** A card list in a window of 600 px whose page can scroll; the list starts 100 px down the page. */
class FakePage implements DragEnvironment {
  order: string[];
  heights: Record<string, number>;
  scroll = 0;
  pageHeight = 2000;
  offset = 0;
  swaps: [string, string][] = [];
  lifted = false;
  dropped: number | null = null;
  /** Swaps are drawn at once unless this is false (then `redraw` does it). */
  drawAtOnce = true;
  private drawn: string[];

  constructor(heights: Record<string, number>) {
    this.heights = heights;
    this.order = Object.keys(heights);
    this.drawn = [...this.order];
  }
  listTop = () => 100 - this.scroll;
  viewportHeight = () => 600;
  scrollTop = () => this.scroll;
  scrollLimit = () => this.pageHeight - 600;
  scrollBy = (dy: number) => {
    this.scroll = Math.max(0, Math.min(this.scrollLimit(), this.scroll + dy));
  };
  cardBoxes = () => stack(Object.fromEntries(this.drawn.map((id) => [id, this.heights[id]!])));
  setOffset = (offset: number) => {
    this.offset = offset;
  };
  swap = (dragged: string, neighbour: string) => {
    this.swaps.push([dragged, neighbour]);
    const i = this.order.indexOf(dragged);
    const j = this.order.indexOf(neighbour);
    [this.order[i], this.order[j]] = [neighbour, dragged];
    if (this.drawAtOnce) this.drawn = [...this.order];
  };
  lift = () => {
    this.lifted = true;
  };
  drop = (offset: number) => {
    this.dropped = offset;
  };
  redraw() {
    this.drawn = [...this.order];
  }
  /** Client y of a point `dy` below the top of card `id`'s slot. */
  clientYOf(id: string, dy: number) {
    return this.listTop() + this.cardBoxes().find((b) => b.id === id)!.top + dy;
  }
}

/** Drives a session frame by frame, moving the pointer by `step` px each frame. */
function driver(page: FakePage, id: string, grabAt = 20) {
  let time = 0;
  let y = page.clientYOf(id, grabAt);
  const session = new DragSession(page, id, 100, y, time);
  return {
    session,
    moveBy(step: number, frames = 1) {
      for (let i = 0; i < frames; i++) {
        time += FRAME;
        y += step;
        session.move(100, y);
        session.frame(time);
      }
    },
    rest(frames: number) {
      for (let i = 0; i < frames; i++) {
        time += FRAME;
        session.frame(time);
      }
    },
    get pointerY() {
      return y;
    },
  };
}

describe("a drag session", () => {
  it("starts only after the pointer has moved 3 px from the press", () => {
    const page = new FakePage({ a: 50, b: 50 });
    const { session } = driver(page, "a");
    const y = page.clientYOf("a", 20);
    expect(session.move(102, y + 2)).toBe(false);
    session.frame(FRAME);
    expect(page.lifted).toBe(false);
    expect(page.offset).toBe(0);
    expect(session.move(100, y + 3)).toBe(true);
    expect(page.lifted).toBe(true);
    // A press that never moved 3 px is a click: releasing reports no drag.
    const click = driver(new FakePage({ a: 50 }), "a").session;
    expect(click.release()).toBe(false);
  });

  it("keeps the card under the pointer and follows it vertically only", () => {
    const page = new FakePage({ a: 50, b: 50, c: 50 });
    const drag = driver(page, "a");
    drag.moveBy(4, 5);
    expect(page.offset).toBe(20);
    expect(page.swaps).toEqual([]);
  });

  it("swaps once per redraw: a drag past three cards makes three swaps in order", () => {
    const page = new FakePage({ a: 50, b: 50, c: 50, d: 50, e: 50 });
    const drag = driver(page, "a");
    drag.moveBy(5, 40); // 200 px down: bottom edge at 250, short of e (240–290)
    expect(page.swaps).toEqual([
      ["a", "b"],
      ["a", "c"],
      ["a", "d"],
    ]);
    expect(page.order).toEqual(["b", "c", "d", "a", "e"]);
    // Still under the pointer, now reckoned from slot 4 (top 180).
    expect(page.listTop() + 180 + page.offset + 20).toBeCloseTo(drag.pointerY);
  });

  it("considers no further swap until the list has been redrawn", () => {
    const page = new FakePage({ a: 50, b: 50, c: 50 });
    page.drawAtOnce = false;
    const drag = driver(page, "a");
    drag.moveBy(10, 12); // 120 px: past b and c by position
    expect(page.swaps).toEqual([["a", "b"]]);
    page.redraw();
    drag.session.redrawn();
    expect(page.offset).toBeCloseTo(120 - 60);
    drag.moveBy(1);
    expect(page.swaps).toEqual([
      ["a", "b"],
      ["a", "c"],
    ]);
  });

  it("on turning upward compares the top edge with the midpoint of the card above", () => {
    const page = new FakePage({ a: 50, b: 50, c: 50 });
    const drag = driver(page, "a");
    drag.moveBy(5, 8); // 40 px down: bottom 90 > b's midpoint 85
    expect(page.swaps).toEqual([["a", "b"]]);
    // Now in slot 2 (top 60) drawn at offset −20 (top 40), still below its start.
    drag.moveBy(-1, 4); // top 36: still below b's midpoint 25
    expect(page.swaps).toHaveLength(1);
    drag.moveBy(-1, 11); // top 25: on the midpoint, not strictly above
    expect(page.swaps).toHaveLength(1);
    drag.moveBy(-1); // top 24
    expect(page.swaps).toEqual([
      ["a", "b"],
      ["a", "b"],
    ]);
    expect(page.order).toEqual(["a", "b", "c"]);
  });

  it("does not swap while the pointer rests, even past a midpoint", () => {
    const page = new FakePage({ a: 50, b: 50, c: 50 });
    page.drawAtOnce = false;
    const drag = driver(page, "a");
    drag.moveBy(10, 12);
    drag.rest(10); // > 100 ms at rest
    page.redraw();
    drag.session.redrawn();
    drag.rest(3);
    expect(page.swaps).toEqual([["a", "b"]]);
  });

  it("scrolls the page near the bottom edge and stops at the end of the page", () => {
    const heights = Object.fromEntries(Array.from({ length: 30 }, (_, i) => [`t${i}`, 60]));
    const page = new FakePage(heights);
    page.pageHeight = 100 + 30 * 70 + 100;
    // Grab a card near the bottom of the window and move toward the edge.
    const id = "t6"; // slot top 420, client 520
    const drag = driver(page, id, 30); // pointer at 550
    drag.moveBy(5, 6); // pointer at 580: 20 px from the edge
    expect(page.scroll).toBeGreaterThan(0);
    drag.rest(400);
    expect(page.scroll).toBe(page.scrollLimit());
    // The card went along, passing cards one swap at a time.
    expect(page.swaps.length).toBeGreaterThan(10);
    expect(page.listTop() + page.cardBoxes().find((b) => b.id === id)!.top + page.offset + 30).toBeCloseTo(
      drag.pointerY,
    );
  });

  it("settles from where it was released, and a click never settles", () => {
    const page = new FakePage({ a: 50, b: 50 });
    const drag = driver(page, "a");
    drag.moveBy(3, 4);
    expect(drag.session.release()).toBe(true);
    expect(page.dropped).toBe(12);
    drag.moveBy(50, 4);
    expect(page.swaps).toEqual([]);
  });

  it("ends when its task disappears from the list", () => {
    const page = new FakePage({ a: 50, b: 50 });
    const drag = driver(page, "a");
    drag.moveBy(5, 2);
    page.heights = { b: 50 };
    page.order = ["b"];
    page.redraw();
    drag.rest(1);
    expect(drag.session.isDragging).toBe(false);
    expect(page.dropped).not.toBeNull();
  });

  it("keeps a card caught while settling where it is drawn", () => {
    const page = new FakePage({ a: 50, b: 50 });
    const y = page.clientYOf("a", 20) + 30; // the card is drawn 30 px below its slot
    const session = new DragSession(page, "a", 100, y, 0, 30);
    session.move(100, y + 4);
    session.frame(FRAME);
    expect(page.offset).toBe(34);
  });
});
