import { describe, expect, it } from "vitest";
import { decideDailyClear, formatDateString, msUntilNextMidnight } from "./dailyClear";
import { parseList, showList } from "./listNotation";
import { encodeTaskList } from "./model";
import { useNewYorkTime } from "./newYorkTime";
import { createTaskStore } from "./store";
import { LAST_CLEARED_KEY, TODOS_KEY } from "./storage";
import { testDeps } from "./testDoubles";

useNewYorkTime();

const HOUR = 60 * 60 * 1000;
const MINUTE = 60 * 1000;
/** Local (New York) time as milliseconds since the epoch. */
const local = (y: number, m: number, d: number, h = 0, min = 0, s = 0, ms = 0) =>
  new Date(y, m - 1, d, h, min, s, ms).getTime();

describe("date string", () => {
  it.each([
    [local(2025, 12, 14, 12), "Sun Dec 14 2025"],
    [local(2026, 1, 1, 0), "Thu Jan 01 2026"],
    [local(2025, 12, 31, 23, 59, 59, 999), "Wed Dec 31 2025"],
    [local(2028, 2, 29, 8), "Tue Feb 29 2028"],
    [Date.UTC(2026, 2, 8, 4, 30), "Sat Mar 07 2026"], // 23:30 local the evening before
  ])("%i is %s", (time, text) => {
    expect(formatDateString(time)).toBe(text);
  });
});

describe("delay to the next local midnight", () => {
  it.each([
    ["an ordinary day", local(2026, 6, 15, 0), 24 * HOUR],
    ["from noon", local(2026, 6, 15, 12), 12 * HOUR],
    ["the last millisecond of a day", local(2026, 6, 15, 23, 59, 59, 999), 1],
    ["the spring-forward day (23 hours)", local(2026, 3, 8, 0), 23 * HOUR],
    ["the fall-back day (25 hours)", local(2026, 11, 1, 0), 25 * HOUR],
    ["after the spring change", local(2026, 3, 8, 12), 12 * HOUR],
    ["before the fall change", local(2026, 11, 1, 0, 30), 24.5 * HOUR],
    ["month end", local(2026, 4, 30, 18), 6 * HOUR],
    ["year end", local(2026, 12, 31, 22), 2 * HOUR],
  ])("%s", (_name, time, delay) => {
    expect(msUntilNextMidnight(time)).toBe(delay);
  });

  it("lands exactly on 00:00:00.000 local time across month and year roll-over", () => {
    for (const start of [local(2026, 1, 31, 9), local(2026, 2, 28, 23), local(2026, 12, 31, 0, 0, 0, 1)]) {
      const midnight = new Date(start + msUntilNextMidnight(start));
      expect([midnight.getHours(), midnight.getMinutes(), midnight.getSeconds(), midnight.getMilliseconds()]).toEqual([
        0, 0, 0, 0,
      ]);
      expect(midnight.getTime() - start).toBeLessThanOrEqual(25 * HOUR);
    }
  });
});

describe("decision at start", () => {
  it.each([
    [null, "first-start"],
    ["", "first-start"],
    ["Mon Jun 15 2026", "same-day"],
    ["Sun Jun 14 2026", "clear"],
    ["Tue Jun 16 2026", "clear"],
    ["garbage", "clear"],
  ])("stored %j gives %s", (stored, decision) => {
    expect(decideDailyClear(stored, "Mon Jun 15 2026")).toBe(decision);
  });
});

const LIST = "A✓(a1) B(b1✓) C✓ D";

function start(lastCleared: string | null, time: number, list = LIST) {
  const stored: Record<string, string> = { [TODOS_KEY]: encodeTaskList(parseList(list)) };
  if (lastCleared !== null) stored[LAST_CLEARED_KEY] = lastCleared;
  const deps = testDeps(stored, time);
  const store = createTaskStore(deps);
  store.persistStartupState();
  store.checkDailyClear();
  return { deps, store, shown: () => showList(store.getSnapshot().tasks) };
}

describe("clear at start", () => {
  const noon = local(2026, 6, 15, 12);
  it.each([
    ["same day keeps completed tasks", "Mon Jun 15 2026", LIST, false, "Mon Jun 15 2026"],
    ["a later day clears them", "Sun Jun 14 2026", "B(b1✓) D", true, "Mon Jun 15 2026"],
    ["an earlier stored day (clock set back) clears too", "Wed Jul 01 2026", "B(b1✓) D", true, "Mon Jun 15 2026"],
    ["a missing date clears nothing and stores today", null, LIST, false, "Mon Jun 15 2026"],
  ])("%s", (_name, stored, shownAfter, canUndo, dateAfter) => {
    const { deps, store, shown } = start(stored, noon);
    expect(shown()).toBe(shownAfter);
    expect(store.getSnapshot().canUndo).toBe(canUndo);
    expect(deps.storage.values.get(LAST_CLEARED_KEY)).toBe(dateAfter);
    expect(deps.storage.values.get(TODOS_KEY)).toBe(encodeTaskList(store.getSnapshot().tasks));
  });

  it("does not rewrite the date on the same day", () => {
    const { deps } = start("Mon Jun 15 2026", noon);
    expect(deps.storage.writesOf(LAST_CLEARED_KEY)).toEqual([]);
  });

  it("records nothing on a new day with nothing completed", () => {
    const { store } = start("Sun Jun 14 2026", noon, "A B(b1✓)");
    expect(store.getSnapshot().canUndo).toBe(false);
  });

  it("can be undone, and the tasks brought back are written back", () => {
    const { deps, store, shown } = start("Sun Jun 14 2026", noon);
    store.dispatch({ type: "undo" });
    expect(shown()).toBe(LIST);
    expect(deps.storage.values.get(TODOS_KEY)).toBe(encodeTaskList(parseList(LIST)));
    expect(store.getSnapshot().canUndo).toBe(false);
  });

  it("arms the midnight timer for the rest of the day, and the check once a minute", () => {
    const { deps } = start("Mon Jun 15 2026", noon);
    expect(deps.time.pendingDelays()).toEqual([12 * HOUR, MINUTE]);
  });
});

describe("midnight timer", () => {
  it("clears at 00:00 local time, stores the new date and re-arms for the next midnight across a 23-hour day", () => {
    const { deps, store, shown } = start("Sat Mar 07 2026", local(2026, 3, 7, 22));
    store.dispatch({ type: "toggleTask", taskId: "D" }); // a change made during the evening
    expect(shown()).toBe("B(b1✓) A✓(a1) C✓ D✓");
    deps.time.advance(2 * HOUR - 1);
    expect(shown()).toBe("B(b1✓) A✓(a1) C✓ D✓");
    deps.time.advance(1);
    expect(deps.time.time).toBe(local(2026, 3, 8));
    expect(shown()).toBe("B(b1✓)");
    expect(deps.storage.values.get(LAST_CLEARED_KEY)).toBe("Sun Mar 08 2026");
    expect(deps.time.pendingDelays()).toEqual([23 * HOUR, MINUTE]);
    deps.time.advance(23 * HOUR);
    expect(deps.storage.values.get(LAST_CLEARED_KEY)).toBe("Mon Mar 09 2026");
    expect(deps.time.pendingDelays()).toEqual([24 * HOUR, MINUTE]);
  });

  it("waits 25 hours over the fall-back day", () => {
    const { deps } = start("Sat Oct 31 2026", local(2026, 10, 31, 23));
    deps.time.advance(HOUR);
    expect(deps.storage.values.get(LAST_CLEARED_KEY)).toBe("Sun Nov 01 2026");
    expect(deps.time.pendingDelays()).toEqual([25 * HOUR, MINUTE]);
  });

  it("rolls over into a new year", () => {
    const { deps, shown } = start("Thu Dec 31 2026", local(2026, 12, 31, 23, 30));
    deps.time.advance(30 * 60 * 1000);
    expect(shown()).toBe("B(b1✓) D");
    expect(deps.storage.values.get(LAST_CLEARED_KEY)).toBe("Fri Jan 01 2027");
  });

  it("is one more history entry: undo brings the cleared tasks back, then walks back through the day", () => {
    const { deps, store, shown } = start("Mon Jun 15 2026", local(2026, 6, 15, 20));
    store.dispatch({ type: "toggleExpanded", taskId: "D" });
    deps.time.advance(4 * HOUR);
    expect(shown()).toBe("B(b1✓) D+");
    store.dispatch({ type: "undo" });
    expect(shown()).toBe("A✓(a1) B(b1✓) C✓ D+");
    store.dispatch({ type: "undo" });
    expect(shown()).toBe(LIST);
    expect(store.getSnapshot().canUndo).toBe(false);
  });

  it("drops the redo branch like any change", () => {
    const { deps, store } = start("Mon Jun 15 2026", local(2026, 6, 15, 20));
    store.dispatch({ type: "toggleExpanded", taskId: "D" });
    store.dispatch({ type: "undo" });
    deps.time.advance(4 * HOUR);
    expect(store.getSnapshot().canRedo).toBe(false);
  });

  it("after the clock is set forward, clears at the next minute's check with that moment's date, then at midnight", () => {
    const { deps } = start("Mon Jun 15 2026", local(2026, 6, 15, 20));
    deps.time.setWallClock(local(2026, 6, 18, 20)); // set forward three days; the timers keep their delays
    deps.time.advance(MINUTE - 1);
    expect(deps.storage.writesOf(LAST_CLEARED_KEY)).toEqual([]);
    deps.time.advance(1);
    expect(deps.storage.writesOf(LAST_CLEARED_KEY)).toEqual(["Thu Jun 18 2026"]);
    expect(deps.time.pendingDelays()).toEqual([4 * HOUR - MINUTE, MINUTE]);
    deps.time.advance(4 * HOUR - MINUTE);
    expect(deps.storage.writesOf(LAST_CLEARED_KEY)).toEqual(["Thu Jun 18 2026", "Fri Jun 19 2026"]);
  });

  it("keeps a single timer of each kind when armed again, and stops when disposed", () => {
    const { deps, store } = start("Mon Jun 15 2026", local(2026, 6, 15, 20));
    store.checkDailyClear();
    expect(deps.time.pendingDelays()).toEqual([4 * HOUR, MINUTE]);
    store.dispose();
    expect(deps.time.pendingDelays()).toEqual([]);
    store.checkDailyClear();
    expect(deps.time.pendingDelays()).toEqual([]);
  });
});

describe("a new day found after sleep or a clock change", () => {
  const entries = (store: ReturnType<typeof start>["store"]) => store.historyEntries().entries.length;

  // Sleep stops the timers' clock while the wall clock runs on: the machine
  // closed at 22:00 and opened at 08:00 finds its timer still 2 hours short.
  function sleptPastMidnight() {
    const started = start("Mon Jun 15 2026", local(2026, 6, 15, 22));
    started.deps.time.setWallClock(local(2026, 6, 16, 8));
    return started;
  }

  it.each([
    ["the window gains focus or the page is shown again", (s: ReturnType<typeof start>) => s.store.checkForNewDay()],
    ["the check once a minute comes round", (s: ReturnType<typeof start>) => s.deps.time.advance(MINUTE)],
  ])("clears once when %s", (_name, wake) => {
    const woken = sleptPastMidnight();
    wake(woken);
    expect(woken.shown()).toBe("B(b1✓) D");
    expect(woken.deps.storage.values.get(LAST_CLEARED_KEY)).toBe("Tue Jun 16 2026");
    expect(entries(woken.store)).toBe(2);
    // Every later check that day, and the stale timer when it fires, leave it be.
    woken.store.checkForNewDay();
    woken.deps.time.advance(3 * HOUR);
    expect(entries(woken.store)).toBe(2);
    expect(woken.deps.storage.writesOf(LAST_CLEARED_KEY)).toEqual(["Tue Jun 16 2026"]);
  });

  it("arms the midnight timer again for the real next midnight", () => {
    const { deps, store } = sleptPastMidnight();
    store.checkForNewDay();
    expect(deps.time.pendingDelays()).toContain(16 * HOUR);
    expect(deps.time.pendingDelays()).toHaveLength(2);
  });

  it("clears nothing after a jump backwards, and clears the day after once its midnight comes", () => {
    const { deps, store, shown } = start("Mon Jun 15 2026", local(2026, 6, 15, 23, 30));
    deps.time.advance(30 * MINUTE);
    expect(shown()).toBe("B(b1✓) D");
    dispatchToggle(store, "D"); // completed after the clear: kept until the next day
    deps.time.setWallClock(local(2026, 6, 15, 22)); // set back two hours, into the day already cleared
    store.checkForNewDay();
    deps.time.advance(2 * HOUR + 5 * MINUTE); // past 00:00 of the day already cleared
    expect(shown()).toBe("B(b1✓) D✓");
    expect(deps.storage.writesOf(LAST_CLEARED_KEY)).toEqual(["Tue Jun 16 2026"]);
    deps.time.advance(24 * HOUR);
    expect(shown()).toBe("B(b1✓)");
    expect(deps.storage.writesOf(LAST_CLEARED_KEY)).toEqual(["Tue Jun 16 2026", "Wed Jun 17 2026"]);
  });

  it("clears a day once even while the date cannot be stored", () => {
    const woken = sleptPastMidnight();
    woken.deps.storage.failWrite = (key) => (key === LAST_CLEARED_KEY ? new Error("quota") : null);
    woken.store.checkForNewDay();
    dispatchToggle(woken.store, "D");
    woken.deps.time.advance(10 * MINUTE);
    woken.store.checkForNewDay();
    expect(woken.shown()).toBe("B(b1✓) D✓");
    expect(entries(woken.store)).toBe(3);
  });

  it("stops every check when disposed", () => {
    const { deps, store } = sleptPastMidnight();
    store.dispose();
    expect(deps.time.pendingDelays()).toEqual([]);
    store.checkForNewDay();
    deps.time.advance(HOUR);
    expect(deps.storage.writesOf(LAST_CLEARED_KEY)).toEqual([]);
  });
});

function dispatchToggle(store: ReturnType<typeof start>["store"], taskId: string): void {
  store.dispatch({ type: "toggleTask", taskId });
}
