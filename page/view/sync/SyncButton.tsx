// The header's sync button, there only while an account is set: its icon and
// accessible name give the state and the time of the last sync, and it opens
// the sync dialog.
import { CloudAlert, CloudCheck, CloudOff, RefreshCw } from "../icons";
import { toolbarButtonClass } from "../toolbarButton";
import { useSyncView } from "./syncBridge";
import { syncButtonLabel, type SyncState } from "./syncStatus";

const ICONS: Record<SyncState, typeof CloudCheck> = {
  synced: CloudCheck,
  syncing: RefreshCw,
  offline: CloudOff,
  failed: CloudAlert,
};

const ICON_CLASSES: Partial<Record<SyncState, string>> = {
  syncing: "animate-spin",
  failed: "text-red-600 dark:text-red-400",
};

export function SyncButton() {
  const { bridge, view } = useSyncView();
  const { status } = view;
  if (!bridge || !status.account) return null;
  const label = syncButtonLabel(status, view.statusAt);
  const Icon = ICONS[status.state];
  return (
    <>
      <button
        type="button"
        aria-label={label}
        title={label}
        data-sync-state={status.state}
        onClick={() => bridge.openDialog()}
        className={toolbarButtonClass}
      >
        <Icon size={16} className={ICON_CLASSES[status.state]} />
      </button>
      <div className="mx-1 h-4 w-px bg-black/10 dark:bg-white/10" />
    </>
  );
}
