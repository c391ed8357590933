// Sync as the shell drives it: the test page stands in for the shell, calling
// window.tidraSync as the shell does and answering the page's sync commands
// through a stand-in for the shell's command channel.
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { expectFocus, listJson, storageItem, taskRow, taskRowLabels, TODOS_KEY, useBrowser } from "./harness";

const harness = useBrowser();

// The shell's command channel: every call is recorded; the answer to a
// command is what the test set for it (a value, or a failure's words).
const FAKE_SHELL = `
  window.__syncCalls = [];
  window.__syncAnswers = {};
  window.__TIDRA_INTERNALS__ = {
    invoke(command, payload) {
      window.__syncCalls.push([command, payload]);
      const answer = window.__syncAnswers[command];
      if (!answer) return Promise.reject("no answer for " + command);
      return "error" in answer ? Promise.reject(answer.error) : Promise.resolve(answer.value);
    },
  };
`;

type Answer = { value: unknown } | { error: string };

function answer(page: Page, answers: Record<string, Answer>) {
  return page.evaluate((entries) => {
    const target = (window as unknown as { __syncAnswers: Record<string, unknown> }).__syncAnswers;
    for (const [command, value] of Object.entries(entries)) target[`plugin:sync|${command}`] = value;
  }, answers);
}

function calls(page: Page): Promise<Array<[string, unknown]>> {
  return page.evaluate(() => (window as unknown as { __syncCalls: Array<[string, unknown]> }).__syncCalls);
}

/** Calls window.tidraSync[method](argument) in the page, as the shell does. */
function shell(page: Page, method: "open" | "status" | "askDeletions" | "apply", argument?: unknown) {
  return page.evaluate(
    ([name, value]) =>
      (window as unknown as { tidraSync: Record<string, (v: unknown) => unknown> }).tidraSync[name as string]!(value),
    [method, argument] as const,
  );
}

function openPage(storage?: Record<string, string>) {
  return harness.open({ initScript: FAKE_SHELL, ...(storage ? { storage } : {}) });
}

const TOOLBAR = ["Undo", "Redo", "Collapse all", "Keyboard shortcuts", "Select theme", "Toggle theme"];

function toolbarNames(page: Page): Promise<string[]> {
  return page
    .locator("header button")
    .evaluateAll((buttons) => buttons.map((button) => button.getAttribute("aria-label") ?? ""));
}

// 2025-12-14 09:58 in Berlin, two minutes before the page's clock starts.
const LAST_SYNC = new Date("2025-12-14T09:58:00+01:00").getTime();

test("the sync button is there only while an account is set, and its name gives the state and the last sync", async () => {
  const page = await openPage();
  expect(await toolbarNames(page)).toEqual(TOOLBAR);

  const states: Array<[unknown, string]> = [
    [{ account: true, state: "synced", lastSync: LAST_SYNC }, "Sync: synced, last synced 9:58 AM"],
    [{ account: true, state: "syncing", lastSync: LAST_SYNC }, "Sync: syncing, last synced 9:58 AM"],
    [{ account: true, state: "offline", lastSync: null }, "Sync: offline, not synced yet"],
    [
      { account: true, state: "failed", lastSync: LAST_SYNC, message: "sign-in failed" },
      "Sync: failed: sign-in failed, last synced 9:58 AM",
    ],
    // Not a status: the button stays as it was.
    [{ account: true, state: "asleep", lastSync: null }, "Sync: failed: sign-in failed, last synced 9:58 AM"],
  ];
  for (const [status, name] of states) {
    await shell(page, "status", status);
    await expect.poll(() => toolbarNames(page)).toEqual([name, ...TOOLBAR]);
  }

  await page.getByRole("button", { name: /^Sync: / }).click();
  await page.getByRole("dialog", { name: "Sync" }).waitFor();
  await page.keyboard.press("Escape");
  await page.getByRole("dialog").waitFor({ state: "detached" });

  await shell(page, "status", { account: false, state: "synced", lastSync: null });
  await expect.poll(() => toolbarNames(page)).toEqual(TOOLBAR);
});

test("from the keyboard: find the task lists, choose one and connect; the password stays out of the page's storage", async () => {
  const page = await openPage();
  await answer(page, {
    account: { value: null },
    discover: {
      value: {
        collections: [
          { url: "https://dav.example.org/u/tasks/", name: "Tasks" },
          { url: "https://dav.example.org/u/work/", name: "Work" },
        ],
      },
    },
    connect: { value: true },
  });
  await taskRow(page, "Evening Walk").focus();
  await shell(page, "open");
  const dialog = page.getByRole("dialog", { name: "Sync" });
  await dialog.waitFor();
  expect(await dialog.getAttribute("aria-modal")).toBe("true");
  await expectFocus(page, "input");
  expect(await page.evaluate(() => (document.activeElement as HTMLInputElement).labels?.[0]?.innerText)).toBe(
    "Server address",
  );

  await page.keyboard.type("https://dav.example.org/");
  await page.keyboard.press("Tab");
  await page.keyboard.type("ada");
  await page.keyboard.press("Tab");
  // Keys that would act on the list are typed into the fields.
  await page.keyboard.type("s3cret?/ c");
  expect(await dialog.getByLabel("Password").getAttribute("type")).toBe("password");
  await page.keyboard.press("Enter");

  const lists = dialog.getByRole("radiogroup", { name: "Task lists" });
  await lists.waitFor();
  await expect
    .poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.value))
    .toBe("https://dav.example.org/u/tasks/");
  await page.keyboard.press("ArrowDown");
  expect(await dialog.getByRole("radio", { name: "Work" }).isChecked()).toBe(true);
  await page.keyboard.press("Enter");

  await dialog.getByText("Task list", { exact: true }).waitFor();
  expect(await dialog.getByText("https://dav.example.org/u/work/").count()).toBe(1);
  expect(await dialog.getByLabel("Password").count()).toBe(0);
  const credentials = { url: "https://dav.example.org/", username: "ada", password: "s3cret?/ c" };
  expect(await calls(page)).toEqual([
    ["plugin:sync|account", {}],
    ["plugin:sync|discover", credentials],
    ["plugin:sync|connect", { ...credentials, collection: "https://dav.example.org/u/work/" }],
  ]);
  // Nothing reached the list or the shortcuts dialog.
  expect(await page.getByRole("dialog", { name: "Keyboard Shortcuts" }).count()).toBe(0);
  expect(await taskRowLabels(page)).toHaveLength(3);
  expect(
    await page.evaluate(() => Object.keys(localStorage).some((key) => localStorage.getItem(key)?.includes("s3cret"))),
  ).toBe(false);

  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });
  await expectFocus(page, "Task: Evening Walk. Active. 0 subtasks.");
});

test("the shell's failures are shown in the dialog, and a list named Tidra can be made and chosen", async () => {
  const page = await openPage();
  await answer(page, {
    account: { value: null },
    discover: { error: "Use an https:// address for the server." },
    create_list: { value: { collection: { url: "https://dav.example.org/u/tidra/", name: "Tidra" } } },
    connect: { error: "No Secret Service is running, so the password cannot be kept; sync stays off." },
  });
  await shell(page, "open");
  const dialog = page.getByRole("dialog", { name: "Sync" });
  await dialog.getByLabel("Server address").fill("http://dav.example.org/");
  await dialog.getByLabel("User name").fill("ada");
  await dialog.getByLabel("Password").fill("pw");
  await dialog.getByRole("button", { name: "Find task lists" }).click();
  await expect.poll(() => dialog.getByRole("alert").innerText()).toBe("Use an https:// address for the server.");

  await dialog.getByRole("button", { name: "Create a list named “Tidra”" }).click();
  await expect.poll(() => dialog.getByRole("radio", { name: "Tidra" }).isChecked()).toBe(true);
  expect(await dialog.getByRole("alert").count()).toBe(0);
  await dialog.getByRole("button", { name: "Connect" }).click();
  await expect
    .poll(() => dialog.getByRole("alert").innerText())
    .toBe("No Secret Service is running, so the password cannot be kept; sync stays off.");
  // Still the form, so the user can try again.
  expect(await dialog.getByLabel("Password").inputValue()).toBe("pw");
});

test("with an account: Tab stays in the dialog, Sync Now and Disconnect reach the shell", async () => {
  const page = await openPage();
  await answer(page, {
    account: {
      value: { url: "https://dav.example.org/", username: "ada", collection: "https://dav.example.org/u/t/" },
    },
    sync_now: { value: true },
    disconnect: { value: true },
  });
  await shell(page, "status", { account: true, state: "synced", lastSync: LAST_SYNC });
  await page.getByRole("button", { name: /^Sync: / }).click();
  const dialog = page.getByRole("dialog", { name: "Sync" });
  await dialog.getByText("synced, last synced 9:58 AM").waitFor();
  await expectFocus(page, "button");
  expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Sync Now");

  // Round and round: Sync Now, Close, Disconnect, Sync Now; and back.
  const focusedText = () =>
    page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent);
  const forward = [];
  for (let i = 0; i < 3; i++) {
    await page.keyboard.press("Tab");
    forward.push(await focusedText());
  }
  expect(forward).toEqual(["Close sync dialog", "Disconnect", "Sync Now"]);
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Shift+Tab");
  expect(await focusedText()).toBe("Close sync dialog");
  await page.keyboard.press("Shift+Tab");
  expect(await focusedText()).toBe("Sync Now");

  await page.keyboard.press("Enter");
  await expect.poll(async () => (await calls(page)).map(([command]) => command)).toContain("plugin:sync|sync_now");
  await dialog.getByRole("button", { name: "Disconnect" }).click();
  await dialog.getByLabel("Server address").waitFor();
  await expect.poll(() => toolbarNames(page)).toEqual(TOOLBAR);
  // Focus moved to the form that took the account's place.
  await expectFocus(page, "input");
  expect((await calls(page)).map(([command]) => command)).toEqual([
    "plugin:sync|account",
    "plugin:sync|sync_now",
    "plugin:sync|disconnect",
  ]);
});

test("the deletion question: keeping is the default, and each answer reaches the shell once", async () => {
  const page = await openPage();
  await answer(page, { confirm_deletions: { value: true } });
  await shell(page, "askDeletions", { server: "many" });
  await shell(page, "askDeletions", { server: 40, local: 1 });
  const question = page.getByRole("alertdialog", { name: "Delete these items?" });
  await question.waitFor();
  expect(await question.innerText()).toContain(
    "This sync would delete 40 items on the server and 1 item in this list.",
  );
  await expectFocus(page, "button");
  expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Keep them");
  await page.keyboard.press("Escape");
  await question.waitFor({ state: "detached" });

  await shell(page, "askDeletions", { server: 3, local: 5 });
  await question.getByRole("button", { name: "Delete" }).click();
  await question.waitFor({ state: "detached" });
  expect(await calls(page)).toEqual([
    ["plugin:sync|confirm_deletions", { allow: false }],
    ["plugin:sync|confirm_deletions", { allow: true }],
  ]);
});

test("a change from the server is no step: Ctrl+Z undoes only the local step before it, and redo keeps it", async () => {
  const page = await openPage({
    [TODOS_KEY]: listJson([
      { id: "a", text: "Alpha" },
      { id: "b", text: "Beta" },
    ]),
  });
  await taskRow(page, "Alpha").focus();
  await page.keyboard.press(" ");
  await expect
    .poll(() => taskRowLabels(page))
    .toEqual(["Task: Beta. Active. 0 subtasks.", "Task: Alpha. Completed. 0 subtasks."]);

  expect(await shell(page, "apply", { changes: [{ op: "upsert", id: "b", parent: null, text: "Beta, edited" }] })).toBe(
    true,
  );
  expect(await shell(page, "apply", { changes: [{ op: "upsert", id: "b" }] })).toBe(false);
  await expect
    .poll(() => taskRowLabels(page))
    .toEqual(["Task: Beta, edited. Active. 0 subtasks.", "Task: Alpha. Completed. 0 subtasks."]);
  const stored = () => storageItem(page, TODOS_KEY);
  expect(JSON.parse((await stored()) ?? "null")[0].text).toBe("Beta, edited");

  await page.keyboard.press("Control+z");
  await expect
    .poll(() => taskRowLabels(page))
    .toEqual(["Task: Alpha. Active. 0 subtasks.", "Task: Beta, edited. Active. 0 subtasks."]);
  expect(await stored()).toBe(
    listJson([
      { id: "a", text: "Alpha" },
      { id: "b", text: "Beta, edited" },
    ]),
  );
  expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);

  await page.keyboard.press("Control+Shift+z");
  await expect
    .poll(() => taskRowLabels(page))
    .toEqual(["Task: Beta, edited. Active. 0 subtasks.", "Task: Alpha. Completed. 0 subtasks."]);
  expect(await page.getByRole("button", { name: "Redo" }).isDisabled()).toBe(true);
});
