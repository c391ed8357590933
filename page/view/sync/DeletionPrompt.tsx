// Asked before a sync that would delete more than half of the tasks on the
// server or in this list. Keeping them is the default: Escape, the backdrop
// and the first button all say no.
import { useRef } from "react";
import { m } from "motion/react";
import { dialogBackdropMotion, dialogPanelMotion } from "../elementMotion";
import { useDialogFocus } from "./dialogFocus";
import { actionClass, backdropClass, mutedTextClass, panelClass, titleClass } from "./overlayStyle";
import { syncCommand, type SyncBridge } from "./syncBridge";
import type { DeletionQuestion } from "./syncStatus";

const items = (count: number) => (count === 1 ? "1 item" : `${count} items`);

export function DeletionPrompt({
  question,
  bridge,
}: {
  readonly question: DeletionQuestion;
  readonly bridge: SyncBridge;
}) {
  const panel = useRef<HTMLDivElement>(null);
  const answered = useRef(false);
  const answer = (allow: boolean) => {
    if (answered.current) return;
    answered.current = true;
    syncCommand("confirm_deletions", { allow }).catch((failure: unknown) =>
      console.warn("The answer to the deletion question did not reach the shell:", failure),
    );
  };
  const { leave, onKeyDown } = useDialogFocus(panel, () => {
    answer(false);
    bridge.setQuestion(null);
  });
  const decide = (allow: boolean) => {
    answer(allow);
    leave();
  };

  return (
    <m.div {...dialogBackdropMotion} onClick={leave} className={`z-[60] ${backdropClass}`}>
      <m.div
        ref={panel}
        role="alertdialog"
        aria-modal="true"
        aria-labelledby="sync-deletions-title"
        aria-describedby="sync-deletions-text"
        tabIndex={-1}
        {...dialogPanelMotion}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={onKeyDown}
        className={`max-w-sm gap-4 p-5 ${panelClass}`}
      >
        <h2 id="sync-deletions-title" className={titleClass}>
          Delete these items?
        </h2>
        <p id="sync-deletions-text" className={`text-sm ${mutedTextClass}`}>
          This sync would delete {items(question.server)} on the server and {items(question.local)} in this list.
        </p>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={() => decide(false)} className={actionClass}>
            Keep them
          </button>
          <button
            type="button"
            onClick={() => decide(true)}
            className={`${actionClass} text-red-700 dark:text-red-300`}
          >
            Delete
          </button>
        </div>
      </m.div>
    </m.div>
  );
}
