// The "Sync…" dialog. Without an account it asks for the server address, user
// name and password, finds the server's task lists (or creates one named
// "Tidra") and connects to the chosen one; with an account it shows it and
// offers Sync Now and Disconnect. The shell does all the work and keeps the
// password: the page holds it only in this dialog's state while it is open.
import { useEffect, useId, useRef, useState, type FormEvent, type ReactNode } from "react";
import { m } from "motion/react";
import { dialogBackdropMotion, dialogPanelMotion } from "../elementMotion";
import { X } from "../icons";
import { toolbarButtonClass } from "../toolbarButton";
import { useDialogFocus } from "./dialogFocus";
import {
  actionClass,
  backdropClass,
  fieldClass,
  mutedTextClass,
  panelClass,
  primaryActionClass,
  titleClass,
} from "./overlayStyle";
import { failureText, syncCommand, type SyncAccount, type SyncBridge, type SyncView } from "./syncBridge";
import { NO_ACCOUNT, syncStatusText, type SyncStatus } from "./syncStatus";

interface Collection {
  readonly url: string;
  readonly name: string;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function readCollection(value: unknown): Collection | null {
  return isRecord(value) && typeof value.url === "string" && value.url !== ""
    ? { url: value.url, name: typeof value.name === "string" && value.name !== "" ? value.name : value.url }
    : null;
}

/** Runs one shell command at a time; its failure is shown in the dialog. */
function useCommandRunner() {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const running = useRef(false);
  const run = async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };
  return { busy, error, run };
}

export function SyncDialog({ bridge, view }: { readonly bridge: SyncBridge; readonly view: SyncView }) {
  const panel = useRef<HTMLDivElement>(null);
  // The panel holds focus while the account is read; then its first control does.
  const { leave, onKeyDown } = useDialogFocus(
    panel,
    () => bridge.closeDialog(),
    (element) => element,
  );
  const { account } = view;
  const { busy, error, run } = useCommandRunner();
  const shownError = error ?? view.accountError;

  // When what the panel shows changes, focus stays inside it.
  useEffect(() => {
    const element = panel.current;
    if (!element || (element.contains(document.activeElement) && document.activeElement !== element)) return;
    element.querySelector<HTMLElement>("input, button[data-first]")?.focus();
  }, [account]);

  return (
    <m.div {...dialogBackdropMotion} onClick={leave} className={`z-50 ${backdropClass}`}>
      <m.div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby="sync-title"
        aria-busy={busy || account === undefined}
        tabIndex={-1}
        {...dialogPanelMotion}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={onKeyDown}
        className={`max-w-md ${panelClass}`}
      >
        <div className="flex items-center justify-between border-b border-black/5 p-5 dark:border-white/5">
          <h2 id="sync-title" className={titleClass}>
            Sync
          </h2>
          <button type="button" aria-label="Close sync dialog" onClick={leave} className={toolbarButtonClass}>
            <X size={16} />
          </button>
        </div>
        <div className="flex flex-col gap-4 overflow-y-auto p-5 text-sm text-black/90 dark:text-white/90">
          {account === undefined ? (
            <p className={mutedTextClass}>Reading the account…</p>
          ) : account ? (
            <AccountView
              account={account}
              status={view.status}
              statusAt={view.statusAt}
              onSyncNow={() => run(async () => void (await syncCommand("sync_now")))}
              onDisconnect={() =>
                run(async () => {
                  await syncCommand("disconnect");
                  bridge.setAccount(null);
                  bridge.setStatus(NO_ACCOUNT);
                })
              }
            />
          ) : (
            <AccountForm run={run} onConnected={(connected) => bridge.setAccount(connected)} />
          )}
          {shownError && (
            <p role="alert" className="rounded-xl bg-red-500/10 px-3 py-2 text-red-700 dark:text-red-300">
              {shownError}
            </p>
          )}
        </div>
      </m.div>
    </m.div>
  );
}

function AccountView(props: {
  readonly account: SyncAccount;
  readonly status: SyncStatus;
  readonly statusAt: number;
  readonly onSyncNow: () => void;
  readonly onDisconnect: () => void;
}) {
  const { account, status, statusAt } = props;
  const rows: Array<[string, string]> = [
    ["Server", account.url],
    ["User name", account.username],
    ["Task list", account.collection],
  ];
  return (
    <>
      <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-2">
        {rows.map(([term, value]) => (
          <Row key={term} term={term}>
            {value}
          </Row>
        ))}
        {status.account && <Row term="Status">{syncStatusText(status, statusAt)}</Row>}
      </dl>
      <div className="flex justify-end gap-2">
        <button type="button" onClick={props.onDisconnect} className={actionClass}>
          Disconnect
        </button>
        <button type="button" data-first onClick={props.onSyncNow} className={primaryActionClass}>
          Sync Now
        </button>
      </div>
    </>
  );
}

function Row({ term, children }: { readonly term: string; readonly children: ReactNode }) {
  return (
    <>
      <dt className={mutedTextClass}>{term}</dt>
      <dd className="min-w-0 break-all">{children}</dd>
    </>
  );
}

function AccountForm({
  run,
  onConnected,
}: {
  readonly run: (work: () => Promise<void>) => Promise<void>;
  readonly onConnected: (account: SyncAccount) => void;
}) {
  const [url, setUrl] = useState("");
  const [username, setUsername] = useState("");
  const [password, setPassword] = useState("");
  const [collections, setCollections] = useState<readonly Collection[] | null>(null);
  const [chosen, setChosen] = useState<string | null>(null);
  const listName = useId();
  const choices = useRef<HTMLDivElement>(null);
  const credentials = () => ({ url: url.trim(), username, password });
  const complete = url.trim() !== "" && username !== "" && password !== "";

  // A list found or made is chosen and takes focus, so Enter connects.
  useEffect(() => {
    choices.current?.querySelector<HTMLInputElement>("input:checked")?.focus();
  }, [collections]);

  const find = (event: FormEvent) => {
    event.preventDefault();
    if (!complete) return;
    void run(async () => {
      const reply = await syncCommand("discover", credentials());
      const found = isRecord(reply) && Array.isArray(reply.collections) ? reply.collections : [];
      const lists = found.map(readCollection).filter((list) => list !== null);
      setChosen(lists[0]?.url ?? null);
      setCollections(lists);
    });
  };

  const create = () =>
    run(async () => {
      const reply = await syncCommand("create_list", credentials());
      const made = isRecord(reply) ? readCollection(reply.collection) : null;
      if (!made) throw new Error("The server did not say where the new list is.");
      setChosen(made.url);
      setCollections((lists) => [...(lists ?? []).filter((list) => list.url !== made.url), made]);
    });

  const connect = (event: FormEvent) => {
    event.preventDefault();
    if (!chosen || !complete) return;
    void run(async () => {
      const account = { ...credentials(), collection: chosen };
      await syncCommand("connect", account);
      setPassword("");
      onConnected({ url: account.url, username: account.username, collection: chosen });
    });
  };

  return (
    <>
      <form onSubmit={find} className="flex flex-col gap-3">
        <Field label="Server address" value={url} onChange={setUrl} inputMode="url" placeholder="https://" />
        <Field label="User name" value={username} onChange={setUsername} autoComplete="username" />
        <Field label="Password" value={password} onChange={setPassword} type="password" autoComplete="off" />
        <div className="flex justify-end gap-2">
          <button type="button" disabled={!complete} onClick={() => void create()} className={actionClass}>
            Create a list named “Tidra”
          </button>
          <button type="submit" disabled={!complete} className={actionClass}>
            Find task lists
          </button>
        </div>
      </form>
      {collections && (
        <form onSubmit={connect} className="flex flex-col gap-3">
          {collections.length === 0 ? (
            <p className={mutedTextClass}>No task lists on this server yet.</p>
          ) : (
            <div ref={choices} role="radiogroup" aria-label="Task lists" className="flex flex-col gap-1">
              {collections.map((list) => (
                <label
                  key={list.url}
                  className="flex items-center gap-3 rounded-xl px-3 py-2 hover:bg-black/5 dark:hover:bg-white/10"
                >
                  <input
                    type="radio"
                    name={listName}
                    value={list.url}
                    checked={chosen === list.url}
                    onChange={() => setChosen(list.url)}
                    className="accent-accent outline-none focus-visible:ring-2 focus-visible:ring-accent"
                  />
                  <span>{list.name}</span>
                </label>
              ))}
            </div>
          )}
          <div className="flex justify-end">
            <button type="submit" disabled={!chosen || !complete} className={primaryActionClass}>
              Connect
            </button>
          </div>
        </form>
      )}
    </>
  );
}

function Field(props: {
  readonly label: string;
  readonly value: string;
  readonly onChange: (value: string) => void;
  readonly type?: "password";
  readonly inputMode?: "url";
  readonly placeholder?: string;
  readonly autoComplete?: string;
}) {
  return (
    <label className="flex flex-col">
      <span className={mutedTextClass}>{props.label}</span>
      <input
        type={props.type ?? "text"}
        inputMode={props.inputMode}
        value={props.value}
        onChange={(event) => props.onChange(event.target.value)}
        placeholder={props.placeholder}
        autoComplete={props.autoComplete ?? "off"}
        spellCheck={false}
        className={fieldClass}
      />
    </label>
  );
}
