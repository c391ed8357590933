// Restoring a day backup through the dialog the shell's menu item opens
// (the shell calls the page function pageFunctions.restoreOffer with the backup files).
import { expect, test } from "vitest";
import type { Page } from "playwright-core";
import { pageFunctions } from "../../page/shellContract";
import { expectFocus, listJson, ROW, storageItem, taskRowLabels, TODOS_KEY, useBrowser } from "./harness";

const harness = useBrowser();

const PRESENT = listJson([{ id: "p1", text: "Present task" }]);
const YESTERDAY = listJson([
  { id: "y1", text: "Pack the bags" },
  { id: "y2", text: "Book the train", completed: true },
]);
const OLDER = listJson([{ id: "o1", text: "Older plan" }]);

const BACKUPS = [
  { date: "2025-12-12", text: OLDER },
  { date: "2025-12-14", text: "{broken" },
  { date: "2025-12-13", text: YESTERDAY },
  { date: "2025-12-11", text: null },
];

/** What the shell's menu item does: calls the page function it shares with the page. */
function offer(page: Page, backups: unknown) {
  return page.evaluate(
    ({ path, value }) => {
      const [global, member] = path.split(".") as [string, string];
      const holder = (window as unknown as Record<string, Record<string, (v: unknown) => void> | undefined>)[global];
      holder?.[member]?.(value);
    },
    { path: pageFunctions.restoreOffer, value: backups },
  );
}

function choices(page: Page) {
  return page.getByRole("dialog", { name: "Restore from Backup" }).locator("[data-backup]");
}

test("backups are listed newest first with their counts; unreadable ones cannot be chosen", async () => {
  const page = await harness.open({ storage: { [TODOS_KEY]: PRESENT } });
  await offer(page, BACKUPS);
  const dialog = page.getByRole("dialog", { name: "Restore from Backup" });
  await dialog.waitFor();
  expect(await dialog.getAttribute("aria-modal")).toBe("true");
  const rows = (await choices(page).allInnerTexts()).map((text) => text.replace(/\s+/g, " ").trim());
  expect(rows).toEqual([
    "Sun Dec 14 2025 Unreadable",
    "Sat Dec 13 2025 2 tasks · 1 open",
    "Fri Dec 12 2025 1 task · 1 open",
    "Thu Dec 11 2025 Unreadable",
  ]);
  // Focus starts on the newest readable backup.
  expect(await page.evaluate(() => document.activeElement?.getAttribute("data-backup"))).toBe("2025-12-13");
  const broken = choices(page).first();
  expect(await broken.isDisabled()).toBe(true);
  await broken.click({ force: true });
  expect(await dialog.count()).toBe(1);
  // The click keeps focus in the dialog, so the list's keys still stay out of it.
  expect(await page.evaluate(() => document.activeElement?.closest("[role=dialog]") !== null)).toBe(true);
  await page.keyboard.press("Delete");
  expect(await storageItem(page, TODOS_KEY)).toBe(PRESENT);
  await page.context().close();
});

test("a chosen backup replaces the list as one change, and undo brings the previous list back", async () => {
  const page = await harness.open({ storage: { [TODOS_KEY]: PRESENT } });
  await offer(page, BACKUPS);
  await choices(page).nth(1).waitFor();
  // From the keyboard: down to the older backup, up again, Enter restores.
  await page.keyboard.press("ArrowDown");
  expect(await page.evaluate(() => document.activeElement?.getAttribute("data-backup"))).toBe("2025-12-12");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Enter");
  // Keys belong to the list again at once, while the dialog still plays its exit.
  expect(await page.evaluate(() => document.activeElement?.closest("[role=dialog]") ?? null)).toBeNull();

  await expect.poll(() => storageItem(page, TODOS_KEY)).toBe(YESTERDAY);
  // Cards that leave play their exit first: wait for the list to settle.
  await expect
    .poll(() => taskRowLabels(page))
    .toEqual(["Task: Pack the bags. Active. 0 subtasks.", "Task: Book the train. Completed. 0 subtasks."]);
  expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(false);

  await page.keyboard.press("Control+z");
  await expect.poll(() => storageItem(page, TODOS_KEY)).toBe(PRESENT);
  await expect.poll(() => taskRowLabels(page)).toEqual(["Task: Present task. Active. 0 subtasks."]);
  await page.keyboard.press("Control+Shift+z");
  await expect.poll(() => storageItem(page, TODOS_KEY)).toBe(YESTERDAY);
  await page.context().close();
});

test("malformed entries are repaired on restore, and the list's keys do not act behind the dialog", async () => {
  const page = await harness.open();
  await offer(page, [{ date: "2025-12-13", text: '[{"text":"Only a text"},{"id":"x"}]' }]);
  await choices(page).first().waitFor();
  // Space and Delete would act on a focused row; here they belong to the dialog.
  await page.keyboard.press("Delete");
  await page.keyboard.press("?");
  expect(await page.getByRole("dialog", { name: "Keyboard Shortcuts" }).count()).toBe(0);
  expect(await taskRowLabels(page)).toEqual([ROW.morning, ROW.deepWork, ROW.walk]);
  await page.keyboard.press("Space");
  await page.getByRole("dialog").waitFor({ state: "detached" });
  await expect.poll(() => taskRowLabels(page)).toEqual(["Task: Only a text. Active. 0 subtasks."]);
  const stored = JSON.parse((await storageItem(page, TODOS_KEY)) ?? "null");
  expect(stored).toEqual([
    { id: expect.stringMatching(/^\d+$/), text: "Only a text", completed: false, expanded: false, subtasks: [] },
  ]);
  await page.context().close();
});

test("Escape, the close button and the backdrop close the dialog without a change", async () => {
  const page = await harness.open({ storage: { [TODOS_KEY]: PRESENT } });
  for (const close of [
    () => page.keyboard.press("Escape"),
    () => page.getByRole("button", { name: "Close restore dialog" }).click(),
    () => page.mouse.click(10, 10),
  ]) {
    await offer(page, BACKUPS);
    await choices(page).first().waitFor();
    await close();
    await page.getByRole("dialog").waitFor({ state: "detached" });
  }
  expect(await storageItem(page, TODOS_KEY)).toBe(PRESENT);
  expect(await page.getByRole("button", { name: "Undo" }).isDisabled()).toBe(true);
  await expectFocus(page, "(body)");
  await page.context().close();
});

test("with no backups the dialog says so", async () => {
  const page = await harness.open();
  await offer(page, []);
  await page
    .getByRole("dialog", { name: "Restore from Backup" })
    .getByText("No backups yet.", { exact: false })
    .waitFor();
  expect(await choices(page).count()).toBe(0);
  await page.keyboard.press("Escape");
  await page.getByRole("dialog").waitFor({ state: "detached" });
  await page.context().close();
});
