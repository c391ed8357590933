// The backups the shell offers for a restore. The shell's menu item
// "Restore from Backup…" calls the page function pageFunctions.restoreOffer
// (window.tidraRestore.offer) with the backup files it found; the restore
// dialog is shown while an offer is open.
import { createContext, useContext, useSyncExternalStore } from "react";
import { readBackupOffers, type BackupOffer } from "../engine/backupOffers";
import { pageFunctions } from "../shellContract";
import { installPageFunction } from "./shellBridge";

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

/** Makes the offer reachable for the shell (pageFunctions.restoreOffer); returns its removal. */
export function installRestoreEntry(offers: RestoreOffers): () => void {
  return installPageFunction(pageFunctions.restoreOffer, (backups: unknown) => offers.offer(backups));
}

export const RestoreOffersContext = createContext<RestoreOffers | null>(null);

export function useRestoreOffer(): { offers: RestoreOffers | null; offer: readonly BackupOffer[] | null } {
  const offers = useContext(RestoreOffersContext);
  const offer = useSyncExternalStore(offers?.subscribe ?? noSubscription, () => offers?.getOffer() ?? null);
  return { offers, offer };
}

const noSubscription = () => () => {};
