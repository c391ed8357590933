// What the shell says about sync, read defensively (it arrives from outside
// the page), and the words the status button gives it.

export type SyncState = "synced" | "syncing" | "offline" | "failed";

export interface SyncStatus {
  /** Whether an account is set; the header shows the sync button only then. */
  readonly account: boolean;
  readonly state: SyncState;
  /** When the last sync ended, in ms since 1970; null before the first. */
  readonly lastSync: number | null;
  /** The failure in words, such as "sign-in failed". */
  readonly message?: string;
}

/** How many items a sync would delete on each side, asked before it goes on. */
export interface DeletionQuestion {
  readonly server: number;
  readonly local: number;
}

export const NO_ACCOUNT: SyncStatus = { account: false, state: "synced", lastSync: null };

const STATES: readonly string[] = ["synced", "syncing", "offline", "failed"];

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** The status the shell sent, or null when it is not one. */
export function readSyncStatus(value: unknown): SyncStatus | null {
  if (!isRecord(value)) return null;
  const { account, state, lastSync, message } = value;
  if (typeof account !== "boolean" || typeof state !== "string" || !STATES.includes(state)) return null;
  if (lastSync !== null && !(typeof lastSync === "number" && Number.isFinite(lastSync))) return null;
  if (message !== undefined && typeof message !== "string") return null;
  return { account, state: state as SyncState, lastSync, ...(message ? { message } : {}) };
}

const isCount = (value: unknown): value is number => typeof value === "number" && Number.isInteger(value) && value >= 0;

/** The question the shell sent, or null when it is not one. */
export function readDeletionQuestion(value: unknown): DeletionQuestion | null {
  if (!isRecord(value) || !isCount(value.server) || !isCount(value.local)) return null;
  return { server: value.server, local: value.local };
}

const MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";

/**
 * A local time as "10:42 AM", with "Dec 13, " before it on another day.
 * Spelt out rather than formatted through Intl, whose first use costs tens of
 * milliseconds.
 */
export function formatSyncTime(time: number, now: number): string {
  const date = new Date(time);
  const today = new Date(now);
  const hours = date.getHours();
  const clock = `${hours % 12 || 12}:${String(date.getMinutes()).padStart(2, "0")} ${hours < 12 ? "AM" : "PM"}`;
  if (date.toDateString() === today.toDateString()) return clock;
  const month = MONTHS.slice(date.getMonth() * 3, date.getMonth() * 3 + 3);
  return `${month} ${date.getDate()}, ${clock}`;
}

/** The state in words, with the failure's own words: "failed: sign-in failed". */
export function describeSyncState(status: SyncStatus): string {
  return status.state === "failed" && status.message ? `failed: ${status.message}` : status.state;
}

/** The state and the time of the last sync: "synced, last synced 10:42 AM". */
export function syncStatusText(status: SyncStatus, now: number): string {
  const last = status.lastSync === null ? "not synced yet" : `last synced ${formatSyncTime(status.lastSync, now)}`;
  return `${describeSyncState(status)}, ${last}`;
}

/** The status button's accessible name. */
export function syncButtonLabel(status: SyncStatus, now: number): string {
  return `Sync: ${syncStatusText(status, now)}`;
}
