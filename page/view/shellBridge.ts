// The page's side of the calls between shell and page: functions the page
// offers under a global for the shell to call, and messages it posts to the
// shell's handlers. Outside the shell (a browser) the messages go nowhere.

type PageFunction = (...args: never[]) => unknown;

/**
 * Offers `fn` to the shell at `path` ("global.member", from pageFunctions);
 * returns its removal, which drops the global with its last member.
 */
export function installPageFunction(path: string, fn: PageFunction): () => void {
  const [globalName, member] = path.split(".");
  if (!globalName || !member) throw new Error(`not a page function path: ${path}`);
  const globals = window as unknown as Record<string, Record<string, PageFunction> | undefined>;
  const holder = (globals[globalName] ??= {});
  holder[member] = fn;
  return () => {
    if (holder[member] === fn) delete holder[member];
    if (Object.keys(holder).length === 0 && globals[globalName] === holder) delete globals[globalName];
  };
}

interface MessageHandlers {
  readonly [name: string]: { postMessage(message: unknown): void } | undefined;
}

/** Posts `message` to the shell's handler `name`, if the page runs in the shell. */
export function postToShell(name: string, message: unknown): void {
  const handlers = (window as unknown as { webkit?: { messageHandlers?: MessageHandlers } }).webkit?.messageHandlers;
  handlers?.[name]?.postMessage(message);
}
