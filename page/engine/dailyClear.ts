// The daily clear: its dates, the delay to the next local midnight, and the
// timer that clears completed tasks when a new day begins. The local time zone
// is the process's own; time and timers are injected.

import { LAST_CLEARED_KEY } from "./storage";
import type { Clock, TimerHandle, Timers } from "./types";

const WEEKDAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** The local date of `time` as e.g. "Sun Dec 14 2025". */
export function formatDateString(time: number): string {
  const date = new Date(time);
  const day = String(date.getDate()).padStart(2, "0");
  const year = String(date.getFullYear()).padStart(4, "0");
  return `${WEEKDAYS[date.getDay()]} ${MONTHS[date.getMonth()]} ${day} ${year}`;
}

/**
 * Milliseconds from `time` to 00:00:00.000 local time on the following
 * calendar day: 24 hours on most days, 23 or 25 across a daylight-saving change.
 */
export function msUntilNextMidnight(time: number): number {
  const now = new Date(time);
  const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 0, 0, 0, 0);
  return next.getTime() - time;
}

/** What the start-up check does, given the stored date and today's. */
export type DailyClearDecision = "clear" | "first-start" | "same-day";

export function decideDailyClear(storedDate: string | null, today: string): DailyClearDecision {
  if (storedDate === null || storedDate === "") return "first-start";
  return storedDate === today ? "same-day" : "clear";
}

/** Storage as the daily clear uses it: reads and writes that never throw. */
export interface DailyClearStorage {
  read(key: string): string | null;
  write(key: string, value: string): boolean;
}

export interface DailyClearDeps {
  readonly clock: Clock;
  readonly timers: Timers;
  readonly storage: DailyClearStorage;
  /** Removes every completed task as one change of the list. */
  readonly clear: () => void;
}

export interface DailyClear {
  /** Clears completed tasks when the stored clear date is not today; arms the midnight timer. */
  checkAtStart(): void;
  /** Cancels the midnight timer for good; call when the view is torn down. */
  dispose(): void;
}

/** A clock that gives no usable time must not make the timer spin: it then waits a day. */
const FALLBACK_DELAY_MS = 24 * 60 * 60 * 1000;

/** The daily clear: the check at start, and the clear at every local midnight after it. */
export function createDailyClear(deps: DailyClearDeps): DailyClear {
  const { clock, timers, storage } = deps;
  let midnightTimer: TimerHandle | null = null;
  let disposed = false;

  const armMidnightTimer = (): void => {
    if (disposed) return;
    if (midnightTimer !== null) timers.clearTimeout(midnightTimer);
    const delay = msUntilNextMidnight(clock.now());
    midnightTimer = timers.setTimeout(
      () => {
        midnightTimer = null;
        deps.clear();
        storage.write(LAST_CLEARED_KEY, formatDateString(clock.now()));
        armMidnightTimer();
      },
      Number.isFinite(delay) && delay > 0 ? delay : FALLBACK_DELAY_MS,
    );
  };

  return {
    checkAtStart() {
      const today = formatDateString(clock.now());
      const decision = decideDailyClear(storage.read(LAST_CLEARED_KEY), today);
      if (decision === "clear") deps.clear();
      if (decision !== "same-day") storage.write(LAST_CLEARED_KEY, today);
      armMidnightTimer();
    },
    dispose() {
      disposed = true;
      if (midnightTimer !== null) timers.clearTimeout(midnightTimer);
      midnightTimer = null;
    },
  };
}
