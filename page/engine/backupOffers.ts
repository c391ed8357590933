// Daily backups of the list, as the shell offers them for a restore: each
// is read with the stored list's own decoder (and its repairs), and summed
// up by its number of tasks and open tasks. A backup that cannot be read
// or parsed is marked unreadable and offers no list.

import { decodeTaskList } from "./decode";
import type { Clock, TaskList } from "./types";

/** One backup file as the shell hands it over; `text` is null when the file could not be read. */
export interface BackupOffer {
  /** The local date of the backup, "YYYY-MM-DD". */
  readonly date: string;
  readonly text: string | null;
}

export type BackupSummary =
  | {
      readonly date: string;
      readonly readable: true;
      readonly list: TaskList;
      readonly tasks: number;
      readonly openTasks: number;
    }
  | { readonly date: string; readonly readable: false };

const ISO_DATE = /^\d{4}-\d{2}-\d{2}$/;

export function summariseBackup(offer: BackupOffer, clock: Clock): BackupSummary {
  if (offer.text === null) return { date: offer.date, readable: false };
  const decoded = decodeTaskList(offer.text, clock);
  if (!decoded.ok) return { date: offer.date, readable: false };
  const { list } = decoded;
  return {
    date: offer.date,
    readable: true,
    list,
    tasks: list.length,
    openTasks: list.filter((task) => !task.completed).length,
  };
}

/**
 * The offers in what the shell sent, newest first. The value comes from
 * outside the page's own code: anything that is not an offer is left out.
 */
export function readBackupOffers(value: unknown): BackupOffer[] {
  if (!Array.isArray(value)) return [];
  const offers: BackupOffer[] = [];
  for (const entry of value as unknown[]) {
    if (typeof entry !== "object" || entry === null) continue;
    const { date, text } = entry as Record<string, unknown>;
    if (typeof date !== "string" || !ISO_DATE.test(date)) continue;
    offers.push({ date, text: typeof text === "string" ? text : null });
  }
  return offers.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}

/** The local time of a backup date's noon, for the date formatter; NaN for no such date. */
export function backupDateTime(date: string): number {
  const [year, month, day] = date.split("-").map(Number) as [number, number, number];
  const time = new Date(year, month - 1, day, 12).getTime();
  const check = new Date(time);
  return check.getFullYear() === year && check.getMonth() === month - 1 && check.getDate() === day ? time : NaN;
}
