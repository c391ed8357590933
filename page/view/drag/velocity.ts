// Vertical pointer velocity over the drag updates of the most recent 100 ms.
// Samples are taken once per frame, so the velocity falls to zero once the
// pointer has rested for the whole window.

const WINDOW_MS = 100;

interface Sample {
  readonly time: number;
  readonly y: number;
}

export class VerticalVelocity {
  private samples: Sample[] = [];

  /** Records the position (px) at a time (ms) and forgets samples older than the window. */
  add(time: number, y: number): void {
    this.samples.push({ time, y });
    const oldest = time - WINDOW_MS;
    let drop = 0;
    while (drop < this.samples.length && this.samples[drop]!.time < oldest) drop++;
    if (drop > 0) this.samples.splice(0, drop);
  }

  /** Pixels per second; positive means moving down. Zero with fewer than two samples. */
  current(): number {
    const first = this.samples[0];
    const last = this.samples[this.samples.length - 1];
    if (!first || !last || last.time <= first.time) return 0;
    return ((last.y - first.y) / (last.time - first.time)) * 1000;
  }

  clear(): void {
    this.samples = [];
  }
}
