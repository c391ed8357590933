// Scrolling the page while a card is dragged near the top or bottom edge of
// the visible area. One call per drag update.

const BAND = 50; // px from the edge
const MAX_STEP = 25; // px per update, at the edge itself

type Edge = "top" | "bottom";

export interface EdgeScrollInput {
  /** Pointer position from the top of the visible area, px. */
  readonly pointerY: number;
  readonly viewportHeight: number;
  /** Vertical pointer velocity, px/s; positive is down. */
  readonly velocity: number;
  /** Current scroll position, px. */
  readonly scrollTop: number;
  /** Largest scroll position the page allows now; read when downward scrolling begins. */
  readonly scrollLimit: () => number;
}

/** 25 × (1 − d / 50)² px for a pointer d px from the edge (d clamped to the band). */
export function edgeScrollStep(distance: number): number {
  const d = Math.min(BAND, Math.max(0, distance));
  return MAX_STEP * (1 - d / BAND) ** 2;
}

export class EdgeScroller {
  private edge: Edge | null = null;
  private limit = 0;

  /** The signed scroll amount for this update (negative scrolls up). */
  update({ pointerY, viewportHeight, velocity, scrollTop, scrollLimit }: EdgeScrollInput): number {
    const fromTop = pointerY;
    const fromBottom = viewportHeight - pointerY;
    const edge: Edge | null = fromTop < BAND ? "top" : fromBottom < BAND ? "bottom" : null;
    if (edge === null) {
      this.reset();
      return 0;
    }
    if (this.edge !== edge) {
      // Begins only when moving toward that edge.
      const towardEdge = edge === "top" ? velocity < 0 : velocity > 0;
      if (!towardEdge) {
        this.edge = null;
        return 0;
      }
      this.edge = edge;
      this.limit = edge === "bottom" ? scrollLimit() : 0;
    }
    if (edge === "top") return -Math.min(edgeScrollStep(fromTop), Math.max(0, scrollTop));
    return Math.min(edgeScrollStep(fromBottom), Math.max(0, this.limit - scrollTop));
  }

  reset(): void {
    this.edge = null;
    this.limit = 0;
  }
}
