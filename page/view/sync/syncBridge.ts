// The page's side of sync. The shell calls `window.tidraSync`: open() from
// File -> "Sync…", status(s) as its cycles run, askDeletions(q) before a cycle
// that would delete more than half of a list, and apply(patch) with a change
// from the server. The page answers through the shell's command channel.
import { createContext, useContext, useSyncExternalStore } from "react";
import type { TaskStore } from "../../engine";
import { NO_ACCOUNT, readDeletionQuestion, readSyncStatus, type DeletionQuestion, type SyncStatus } from "./syncStatus";
import { commands, pageFunctions } from "../../shellContract";
import { installPageFunction } from "../shellBridge";

/** The account the shell keeps (never its password). */
export interface SyncAccount {
  readonly url: string;
  readonly username: string;
  readonly collection: string;
}

function readAccount(value: unknown): SyncAccount | null {
  if (typeof value !== "object" || value === null) return null;
  const { url, username, collection } = value as Record<string, unknown>;
  return typeof url === "string" && typeof username === "string" && typeof collection === "string"
    ? { url, username, collection }
    : null;
}

export interface SyncView {
  readonly dialogOpen: boolean;
  /** The account as the dialog shows it: undefined while the shell is asked for it. */
  readonly account: SyncAccount | null | undefined;
  /** Why the account could not be read. */
  readonly accountError: string | null;
  readonly status: SyncStatus;
  /** When the status arrived (ms since 1970): the day its time of last sync is told against. */
  readonly statusAt: number;
  /** The deletion question being asked, or null. */
  readonly question: DeletionQuestion | null;
}

const closed: SyncView = {
  dialogOpen: false,
  account: undefined,
  accountError: null,
  status: NO_ACCOUNT,
  statusAt: 0,
  question: null,
};

export interface SyncBridge {
  get(): SyncView;
  subscribe(listener: () => void): () => void;
  /** Opens the dialog and asks the shell for the account (once per opening). */
  openDialog(): void;
  closeDialog(): void;
  setAccount(account: SyncAccount | null): void;
  setStatus(status: SyncStatus): void;
  setQuestion(question: DeletionQuestion | null): void;
}

export function createSyncBridge(clock: { now(): number } = Date): SyncBridge {
  let current: SyncView = closed;
  const listeners = new Set<() => void>();
  const set = (changes: Partial<SyncView>) => {
    current = { ...current, ...changes };
    for (const listener of [...listeners]) listener();
  };
  return {
    get: () => current,
    subscribe(listener) {
      listeners.add(listener);
      return () => void listeners.delete(listener);
    },
    openDialog() {
      if (current.dialogOpen) return;
      set({ dialogOpen: true, account: undefined, accountError: null });
      syncCommand("account").then(
        (value) => set({ account: readAccount(value) }),
        (failure: unknown) => set({ account: null, accountError: failureText(failure) }),
      );
    },
    closeDialog: () => set({ dialogOpen: false }),
    setAccount: (account) => set({ account }),
    setStatus: (status) => set({ status, statusAt: clock.now() }),
    setQuestion: (question) => set({ question }),
  };
}

declare global {
  interface Window {
    /** The shell's start-up scripts: its command channel. */
    __TIDRA_INTERNALS__?: { invoke?(command: string, payload: unknown): Promise<unknown> };
  }
}

/** Makes sync reachable for the shell; returns its removal. What is not a status or a question is ignored. */
export function installSyncEntry(bridge: SyncBridge, store: TaskStore): () => void {
  const removals = [
    installPageFunction(pageFunctions.syncOpen, () => bridge.openDialog()),
    installPageFunction(pageFunctions.syncStatus, (value: unknown) => {
      const status = readSyncStatus(value);
      if (status) bridge.setStatus(status);
    }),
    installPageFunction(pageFunctions.syncAskDeletions, (value: unknown) => {
      const question = readDeletionQuestion(value);
      if (question) bridge.setQuestion(question);
    }),
    installPageFunction(pageFunctions.syncApply, (patch: unknown) => store.applyRemotePatch(patch)),
  ];
  return () => removals.forEach((remove) => remove());
}

/** The sync commands the shell answers, by the names the page uses for them. */
const syncCommands = {
  account: commands.syncAccount,
  discover: commands.syncDiscover,
  create_list: commands.syncCreateList,
  connect: commands.syncConnect,
  disconnect: commands.syncDisconnect,
  sync_now: commands.syncNow,
  confirm_deletions: commands.syncConfirmDeletions,
} as const;

/** Sends a sync command to the shell; rejects with the shell's words. */
export async function syncCommand(command: keyof typeof syncCommands, payload: object = {}): Promise<unknown> {
  const invoke = window.__TIDRA_INTERNALS__?.invoke;
  if (!invoke) throw new Error("Sync needs the Tidra desktop app.");
  return invoke(syncCommands[command], payload);
}

/** The words of a command's failure. */
export function failureText(failure: unknown): string {
  if (typeof failure === "string" && failure !== "") return failure;
  if (failure instanceof Error && failure.message !== "") return failure.message;
  return "Something went wrong.";
}

export const SyncBridgeContext = createContext<SyncBridge | null>(null);

const noSubscription = () => () => {};

/** The bridge (null outside its context) and what it holds now. */
export function useSyncView(): { bridge: SyncBridge | null; view: SyncView } {
  const bridge = useContext(SyncBridgeContext);
  const view = useSyncExternalStore(bridge?.subscribe ?? noSubscription, () => bridge?.get() ?? closed);
  return { bridge, view };
}
