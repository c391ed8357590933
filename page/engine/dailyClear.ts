// Dates of the daily clear and the delay to the next local midnight. The local
// time zone is the process's own; the time comes from an injected clock.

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
