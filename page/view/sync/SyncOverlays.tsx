// The sync dialog and the deletion question, shown when the shell asks.
import { AnimatePresence } from "motion/react";
import { DeletionPrompt } from "./DeletionPrompt";
import { SyncDialog } from "./SyncDialog";
import { useSyncView } from "./syncBridge";

export function SyncOverlays() {
  const { bridge, view } = useSyncView();
  if (!bridge) return null;
  return (
    <>
      <AnimatePresence>{view.dialogOpen && <SyncDialog key="sync" bridge={bridge} view={view} />}</AnimatePresence>
      <AnimatePresence>
        {view.question && <DeletionPrompt key="deletions" question={view.question} bridge={bridge} />}
      </AnimatePresence>
    </>
  );
}
