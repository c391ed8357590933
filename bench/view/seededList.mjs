// The list the Chromium view benchmarks store before they load the page:
// `count` tasks of 3 subtasks each (the first one done), all collapsed, with
// ids in creation order.
export function seededList(count) {
  const list = [];
  for (let i = 0; i < count; i++) {
    const id = String(1_700_000_000_000 + i * 10);
    list.push({
      id,
      text: `Task number ${i + 1}`,
      completed: false,
      expanded: false,
      subtasks: [1, 2, 3].map((n) => ({ id: `${id}${n}`, text: `Subtask ${n} of task ${i + 1}`, completed: n === 1 })),
    });
  }
  return list;
}

/**
 * Stores `seededList(count)` in the page's origin, with the day's clear done
 * and the shortcuts hint dismissed, from a blank page of `server`.
 */
export async function storeSeededList(page, server, count) {
  await page.goto(server.url + "__blank");
  await page.evaluate((list) => {
    localStorage.setItem("tidra-todos", JSON.stringify(list));
    localStorage.setItem("lastClearedDate", new Date().toDateString());
    localStorage.setItem("hideShortcutsHint", "true");
  }, seededList(count));
}
