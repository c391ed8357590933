// The restore dialog: the day backups the shell keeps, newest first, with
// their number of tasks and open tasks. Choosing one replaces the list as one
// change, so undo brings the list before it back. Unlike the shortcuts dialog
// it takes keyboard focus: arrows move between backups, Enter or Space
// restores, Escape closes, and no key reaches the list behind it.
import { useEffect, useMemo, useRef, type KeyboardEvent } from "react";
import { AnimatePresence, m } from "motion/react";
import { formatDateString } from "../engine";
import { backupDateTime, summariseBackup, type BackupOffer, type BackupSummary } from "../engine/backupOffers";
import { useController } from "./controller";
import { dialogBackdropMotion, dialogPanelMotion } from "./elementMotion";
import { X } from "./icons";
import { useRestoreOffer } from "./restoreOffers";
import { toolbarButtonClass } from "./toolbarButton";

const clock = { now: () => Date.now() };

function dateLabel(date: string): string {
  const time = backupDateTime(date);
  return Number.isNaN(time) ? date : formatDateString(time);
}

function countsLabel(summary: Extract<BackupSummary, { readable: true }>): string {
  const tasks = summary.tasks === 1 ? "1 task" : `${summary.tasks} tasks`;
  return `${tasks} · ${summary.openTasks} open`;
}

/** Shown while the shell's offer is open. */
export function RestoreDialogHost() {
  const { offers, offer } = useRestoreOffer();
  return (
    <AnimatePresence>
      {offers && offer && <RestoreDialog key="restore" offer={offer} onClose={() => offers.close()} />}
    </AnimatePresence>
  );
}

function RestoreDialog({ offer, onClose }: { readonly offer: readonly BackupOffer[]; readonly onClose: () => void }) {
  const { dispatch } = useController();
  const summaries = useMemo(() => offer.map((backup) => summariseBackup(backup, clock)), [offer]);
  const panel = useRef<HTMLDivElement>(null);

  // Focus moves into the dialog, and back to where it was as soon as the
  // dialog is left: the panel stays a moment longer for its exit motion, and
  // keys pressed meanwhile belong to the list again.
  const before = useRef<HTMLElement | null>(null);
  useEffect(() => {
    before.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const first = panel.current?.querySelector<HTMLButtonElement>("[data-backup]:not(:disabled)");
    (first ?? panel.current?.querySelector<HTMLButtonElement>("button"))?.focus();
  }, []);

  const leave = () => {
    const target = before.current;
    if (target?.isConnected && target !== document.body) target.focus();
    else if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    onClose();
  };

  const restore = (summary: BackupSummary) => {
    if (!summary.readable) return;
    dispatch({ type: "replaceList", list: summary.list });
    leave();
  };

  const onKeyDown = (event: KeyboardEvent) => {
    // The list's own keys stay with the list while the dialog holds focus.
    event.stopPropagation();
    if (event.key === "Escape") {
      event.preventDefault();
      leave();
      return;
    }
    if (event.key !== "ArrowDown" && event.key !== "ArrowUp") return;
    event.preventDefault();
    const choices = [...(panel.current?.querySelectorAll<HTMLButtonElement>("[data-backup]:not(:disabled)") ?? [])];
    if (choices.length === 0) return;
    const index = choices.indexOf(document.activeElement as HTMLButtonElement);
    const next = event.key === "ArrowDown" ? Math.min(index + 1, choices.length - 1) : Math.max(index - 1, 0);
    choices[index === -1 ? 0 : next]!.focus();
  };

  return (
    <m.div
      {...dialogBackdropMotion}
      onClick={leave}
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/20 p-4 backdrop-blur-[8px] dark:bg-white/10"
    >
      <m.div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby="restore-title"
        // A click on the panel's text keeps focus (and so the keys) in the dialog.
        tabIndex={-1}
        {...dialogPanelMotion}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={onKeyDown}
        className={
          "flex max-h-[85vh] w-full max-w-md flex-col overflow-hidden rounded-3xl border outline-none " +
          "border-black/10 bg-white/90 shadow-[0_25px_50px_-12px_rgba(0,0,0,0.25)] backdrop-blur-[40px] " +
          "dark:border-white/10 dark:bg-black/90"
        }
      >
        <div className="flex items-center justify-between border-b border-black/5 p-5 dark:border-white/5">
          <h2
            id="restore-title"
            className="text-sm font-medium tracking-[0.1em] text-black/90 uppercase dark:text-white/90"
          >
            Restore from Backup
          </h2>
          <button type="button" aria-label="Close restore dialog" onClick={leave} className={toolbarButtonClass}>
            <X size={16} />
          </button>
        </div>
        <div className="overflow-y-auto p-5">
          {summaries.length === 0 ? (
            <p className="text-sm text-black/60 dark:text-white/60">
              No backups yet. One is kept for each day the list is open.
            </p>
          ) : (
            <ul aria-label="Backups" className="flex flex-col gap-1 text-sm">
              {summaries.map((summary) => (
                <li key={summary.date}>
                  <button
                    type="button"
                    data-backup={summary.date}
                    disabled={!summary.readable}
                    onClick={() => restore(summary)}
                    className={
                      "flex w-full items-center justify-between gap-4 rounded-xl px-3 py-2 text-left outline-none " +
                      "transition-colors duration-150 hover:bg-black/5 focus-visible:ring-2 focus-visible:ring-accent " +
                      "disabled:cursor-not-allowed disabled:opacity-50 disabled:hover:bg-transparent " +
                      "dark:hover:bg-white/10 dark:disabled:hover:bg-transparent"
                    }
                  >
                    <span className="text-black/90 dark:text-white/90">{dateLabel(summary.date)}</span>
                    <span className="text-black/60 dark:text-white/60">
                      {summary.readable ? countsLabel(summary) : "Unreadable"}
                    </span>
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      </m.div>
    </m.div>
  );
}
