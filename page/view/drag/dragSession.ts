// One drag of a task card by its grip, from the press to the release, without
// React or real DOM: the page supplies the measurements and effects through
// DragEnvironment and calls frame() once per display frame while dragging.
//
// Coordinates are those of the card list (px from its top edge, down is
// positive), so scrolling the page never moves the cards' slots.
import { EdgeScroller } from "./edgeScroll";
import { passedNeighbour, type CardBox } from "./swapRule";
import { VerticalVelocity } from "./velocity";

/** Distance from the press, in px, at which a press on the grip becomes a drag. */
export const DRAG_THRESHOLD = 3;

export interface DragEnvironment {
  /** Top edge of the card list in the visible area (client coordinates), px. */
  listTop(): number;
  viewportHeight(): number;
  scrollTop(): number;
  /** Largest scroll position the page allows now. */
  scrollLimit(): number;
  scrollBy(dy: number): void;
  /** Layout slots of the cards in list order, in list coordinates, without drag offsets. */
  cardBoxes(): readonly CardBox[];
  /** Draws the dragged card at this vertical offset from its slot. */
  setOffset(offset: number): void;
  /** Exchanges the dragged task and its neighbour in the task list. */
  swap(draggedId: string, neighbourId: string): void;
  /** The press became a drag: take the lifted look. */
  lift(): void;
  /** The drag ended at this offset: settle into the slot. */
  drop(offset: number): void;
}

type Phase = "pressed" | "dragging" | "ended";

export class DragSession {
  private phase: Phase = "pressed";
  private readonly velocity = new VerticalVelocity();
  private readonly scroller = new EdgeScroller();
  private clientY: number;
  /** Pointer position within the card, measured from the card's drawn top. */
  private grab = 0;
  private offset: number;
  /** List order when the last swap was handed over; set until it is redrawn. */
  private awaitingRedraw: string | null = null;

  constructor(
    private readonly env: DragEnvironment,
    readonly cardId: string,
    private readonly pressX: number,
    private readonly pressY: number,
    pressTime: number,
    /** The card's offset at the press (non-zero when caught while settling). */
    startOffset = 0,
  ) {
    this.clientY = pressY;
    this.offset = startOffset;
    const pointer = pressY - env.listTop();
    const slot = this.slot();
    if (slot) this.grab = pointer - (slot.top + startOffset);
    this.velocity.add(pressTime, pointer);
  }

  get isDragging(): boolean {
    return this.phase === "dragging";
  }

  get currentOffset(): number {
    return this.offset;
  }

  /** Latest pointer position. Returns true when this move started the drag. */
  move(clientX: number, clientY: number): boolean {
    this.clientY = clientY;
    if (this.phase !== "pressed") return false;
    const distance = Math.hypot(clientX - this.pressX, clientY - this.pressY);
    if (distance < DRAG_THRESHOLD) return false;
    this.phase = "dragging";
    this.env.lift();
    return true;
  }

  /** One drag update; call once per display frame while dragging. */
  frame(time: number): void {
    if (this.phase !== "dragging") return;
    const boxes = this.env.cardBoxes();
    const index = boxes.findIndex((box) => box.id === this.cardId);
    if (index < 0) {
      // The task went away under the drag (undo, delete): nothing left to move.
      this.end();
      return;
    }
    if (this.awaitingRedraw !== null && this.awaitingRedraw !== orderKey(boxes)) {
      this.awaitingRedraw = null;
    }

    let pointer = this.clientY - this.env.listTop();
    this.velocity.add(time, pointer);
    const velocity = this.velocity.current();

    const amount = this.scroller.update({
      pointerY: this.clientY,
      viewportHeight: this.env.viewportHeight(),
      velocity,
      scrollTop: this.env.scrollTop(),
      scrollLimit: () => this.env.scrollLimit(),
    });
    if (amount !== 0) {
      const before = this.env.scrollTop();
      this.env.scrollBy(amount);
      // The list moved up by as much as the page scrolled down.
      pointer += this.env.scrollTop() - before;
    }

    this.place(boxes[index]!, pointer);
    if (this.awaitingRedraw !== null) return;
    const neighbour = passedNeighbour(boxes, index, this.offset, velocity);
    if (neighbour < 0) return;
    this.awaitingRedraw = orderKey(boxes);
    this.env.swap(this.cardId, boxes[neighbour]!.id);
  }

  /**
   * The list has been drawn again (after a swap or any other change): keep the
   * card under the pointer from its new slot, and allow the next swap.
   */
  redrawn(): void {
    if (this.phase !== "dragging") return;
    this.awaitingRedraw = null;
    const slot = this.slot();
    if (slot) this.place(slot, this.clientY - this.env.listTop());
  }

  /** Pointer released or cancelled. Returns true when it ended a drag (not a click). */
  release(): boolean {
    const wasDragging = this.phase === "dragging";
    this.end();
    return wasDragging;
  }

  private end(): void {
    const wasDragging = this.phase === "dragging";
    this.phase = "ended";
    this.scroller.reset();
    this.velocity.clear();
    if (wasDragging) this.env.drop(this.offset);
  }

  private slot(): CardBox | undefined {
    return this.env.cardBoxes().find((box) => box.id === this.cardId);
  }

  private place(slot: CardBox, pointer: number): void {
    this.offset = pointer - this.grab - slot.top;
    this.env.setOffset(this.offset);
  }
}

const orderKey = (boxes: readonly CardBox[]) => boxes.map((box) => box.id).join("\n");
