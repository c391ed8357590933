// In-memory stand-ins for storage, clock, timers and console, shared by the
// engine's tests and benchmarks.

import type { EngineDeps, KeyValueStorage, TimerHandle } from "./types";

export class MemoryStorage implements KeyValueStorage {
  readonly values = new Map<string, string>();
  /** Every successful setItem, in order. */
  readonly writes: Array<[string, string]> = [];
  /** When it returns an error, setItem throws it (quota exceeded, storage unavailable). */
  failWrite: (key: string) => Error | null = () => null;
  failRead: (key: string) => Error | null = () => null;

  constructor(initial: Record<string, string> = {}) {
    for (const [key, value] of Object.entries(initial)) this.values.set(key, value);
  }

  getItem(key: string): string | null {
    const error = this.failRead(key);
    if (error) throw error;
    return this.values.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    const error = this.failWrite(key);
    if (error) throw error;
    this.values.set(key, value);
    this.writes.push([key, value]);
  }

  removeItem(key: string): void {
    this.values.delete(key);
  }

  writesOf(key: string): string[] {
    return this.writes.filter(([k]) => k === key).map(([, v]) => v);
  }
}

interface PendingTimer {
  readonly id: number;
  readonly at: number;
  readonly callback: () => void;
}

/**
 * A wall clock and one-shot timers that move only when told to. Timers run on
 * their own elapsed time, as real ones do: setting the wall clock does not make
 * them fire sooner or later.
 */
export class ManualTime {
  private pending: PendingTimer[] = [];
  private nextId = 1;
  private elapsed = 0;
  private skew: number;

  constructor(start: number) {
    this.skew = start;
  }

  /** The wall-clock time. */
  get time(): number {
    return this.elapsed + this.skew;
  }

  /** Sets the wall clock (the system clock being changed); pending timers keep their delays. */
  setWallClock(time: number): void {
    this.skew = time - this.elapsed;
  }

  readonly clock = { now: (): number => this.time };

  readonly timers = {
    setTimeout: (callback: () => void, delayMs: number): TimerHandle => {
      const id = this.nextId++;
      this.pending.push({ id, at: this.elapsed + delayMs, callback });
      return id;
    },
    clearTimeout: (handle: TimerHandle): void => {
      this.pending = this.pending.filter((timer) => timer.id !== handle);
    },
  };

  /** Delays of the timers still pending, measured from now. */
  pendingDelays(): number[] {
    return this.pending.map((timer) => timer.at - this.elapsed);
  }

  /** Lets `ms` pass, firing every timer that falls due on the way, in order. */
  advance(ms: number): void {
    const end = this.elapsed + ms;
    for (;;) {
      const due = this.pending.filter((timer) => timer.at <= end).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      this.pending = this.pending.filter((timer) => timer !== due);
      this.elapsed = due.at;
      due.callback();
    }
    this.elapsed = end;
  }
}

export class RecordingConsole {
  readonly warnings: unknown[][] = [];
  readonly errors: unknown[][] = [];
  warn = (...args: unknown[]): void => {
    this.warnings.push(args);
  };
  error = (...args: unknown[]): void => {
    this.errors.push(args);
  };
}

export function testDeps(
  initial: Record<string, string> = {},
  time = Date.UTC(2026, 5, 15, 16, 0, 0),
): EngineDeps & { storage: MemoryStorage; time: ManualTime; console: RecordingConsole } {
  const time_ = new ManualTime(time);
  return {
    storage: new MemoryStorage(initial),
    clock: time_.clock,
    timers: time_.timers,
    console: new RecordingConsole(),
    time: time_,
  };
}
