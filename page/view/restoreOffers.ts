// The backups the shell offers for a restore. The shell's menu item
// "Restore from Backup…" calls `window.tidraRestore.offer(backups)` with the
// backup files it found; the restore dialog is shown while an offer is open.
import { createContext, useContext, useSyncExternalStore } from "react";
import { readBackupOffers, type BackupOffer } from "../engine/backupOffers";

export interface RestoreOffers {
  /** The backups on offer while the dialog is open; null while it is closed. */
  getOffer(): readonly BackupOffer[] | null;
  subscribe(listener: () => void): () => void;
  /** Opens the dialog with what the shell sent (anything that is not an offer is left out). */
  offer(backups: unknown): void;
  close(): void;
}

export function createRestoreOffers(): RestoreOffers {
  let current: readonly BackupOffer[] | null = null;
  const listeners = new Set<() => void>();
  const set = (next: readonly BackupOffer[] | null) => {
    current = next;
    for (const listener of listeners) listener();
  };
  return {
    getOffer: () => current,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    offer: (backups) => set(readBackupOffers(backups)),
    close: () => set(null),
  };
}

declare global {
  interface Window {
    /** The shell's way into the restore dialog. */
    tidraRestore?: { offer(backups: unknown): void };
  }
}

/** Makes the offer reachable for the shell; returns its removal. */
export function installRestoreEntry(offers: RestoreOffers): () => void {
  window.tidraRestore = { offer: (backups) => offers.offer(backups) };
  return () => void delete window.tidraRestore;
}

export const RestoreOffersContext = createContext<RestoreOffers | null>(null);

export function useRestoreOffer(): { offers: RestoreOffers | null; offer: readonly BackupOffer[] | null } {
  const offers = useContext(RestoreOffersContext);
  const offer = useSyncExternalStore(offers?.subscribe ?? noSubscription, () => offers?.getOffer() ?? null);
  return { offers, offer };
}

const noSubscription = () => () => {};
