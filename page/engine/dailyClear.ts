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
  /** Clears completed tasks when the stored clear date is not today; then keeps watching for the next day. */
  checkAtStart(): void;
  /**
   * Clears completed tasks once a local midnight has passed since the last
   * clear or the start, and arms the midnight timer again. Runs at that
   * midnight, once a minute, and whenever the view asks (the window regains
   * focus or the page is shown again), so a day that began while the machine
   * slept is cleared as soon as it wakes. A clock set back clears nothing.
   */
  checkForNewDay(): void;
  /** Cancels every timer for good; call when the view is torn down. */
  dispose(): void;
}

/** A clock that gives no usable time must not make the timer spin: it then waits a day. */
const FALLBACK_DELAY_MS = 24 * 60 * 60 * 1000;

/**
 * How often the date is checked besides the midnight timer. Timers run on a
 * clock that stops while the machine sleeps, so the timer alone may fire hours
 * late after a wake.
 */
export const NEW_DAY_CHECK_INTERVAL_MS = 60 * 1000;

const usableDelay = (delay: number): number => (Number.isFinite(delay) && delay > 0 ? delay : FALLBACK_DELAY_MS);

/** The daily clear: the check at start, and the clear at every local midnight after it. */
export function createDailyClear(deps: DailyClearDeps): DailyClear {
  const { clock, timers, storage } = deps;
  let midnightTimer: TimerHandle | null = null;
  let periodicTimer: TimerHandle | null = null;
  let disposed = false;
  // The wall-clock instant of the first midnight after the day last cleared
  // (or checked at start). Kept in memory, so a day is cleared once even when
  // its date cannot be stored, and a clock set back before it clears nothing.
  let nextMidnight = Number.POSITIVE_INFINITY;

  const startDay = (now: number): void => {
    nextMidnight = now + msUntilNextMidnight(now);
  };

  const armTimers = (): void => {
    if (disposed) return;
    if (midnightTimer !== null) timers.clearTimeout(midnightTimer);
    midnightTimer = timers.setTimeout(
      () => {
        midnightTimer = null;
        checkForNewDay();
      },
      usableDelay(msUntilNextMidnight(clock.now())),
    );
    if (periodicTimer !== null) timers.clearTimeout(periodicTimer);
    periodicTimer = timers.setTimeout(() => {
      periodicTimer = null;
      checkForNewDay();
    }, NEW_DAY_CHECK_INTERVAL_MS);
  };

  function checkForNewDay(): void {
    if (disposed) return;
    const now = clock.now();
    if (now >= nextMidnight) {
      deps.clear();
      storage.write(LAST_CLEARED_KEY, formatDateString(now));
      startDay(now);
    }
    armTimers();
  }

  return {
    checkAtStart() {
      const now = clock.now();
      const today = formatDateString(now);
      const decision = decideDailyClear(storage.read(LAST_CLEARED_KEY), today);
      if (decision === "clear") deps.clear();
      if (decision !== "same-day") storage.write(LAST_CLEARED_KEY, today);
      startDay(now);
      armTimers();
    },
    checkForNewDay,
    dispose() {
      disposed = true;
      if (midnightTimer !== null) timers.clearTimeout(midnightTimer);
      if (periodicTimer !== null) timers.clearTimeout(periodicTimer);
      midnightTimer = periodicTimer = null;
    },
  };
}
