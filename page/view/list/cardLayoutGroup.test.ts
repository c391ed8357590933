// The card list's layout group against motion's own group, on stand-ins for
// layout nodes that record what a group asks of them. Each group registers
// its members the same way and measures them on the same announcements,
// except that a leaving member has motion's group measure the others.
import { nodeGroup, type NodeGroup } from "motion";
import { describe, expect, it } from "vitest";
import { cardLayoutGroup } from "./cardLayoutGroup";

type LayoutNode = Parameters<NodeGroup["add"]>[0];

/** A layout node as far as a group sees one: its dirty flag, willUpdate and the willUpdate event. */
function standIn(name: string, measured: string[]) {
  const listeners = new Set<() => void>();
  const node = {
    isLayoutDirty: false,
    willUpdate(shouldNotifyListeners = true) {
      measured.push(name);
      node.isLayoutDirty = true;
      if (shouldNotifyListeners) for (const listener of listeners) listener();
    },
    addEventListener(event: string, listener: () => void) {
      expect(event).toBe("willUpdate");
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    listenerCount: () => listeners.size,
  };
  return node;
}

function members(group: NodeGroup) {
  const measured: string[] = [];
  const nodes = ["a", "b", "c"].map((name) => standIn(name, measured));
  for (const node of nodes) group.add(node as unknown as LayoutNode);
  const clean = () => {
    measured.length = 0;
    for (const node of nodes) node.isLayoutDirty = false;
  };
  return { nodes, measured, clean };
}

describe.each([
  ["motion's own group", nodeGroup],
  ["the card list's group", cardLayoutGroup],
])("%s", (name, makeGroup) => {
  it("measures every clean member when one announces its update, once each", () => {
    const { nodes, measured } = members(makeGroup());
    nodes[1]!.willUpdate();
    expect([...measured].sort()).toEqual(["a", "b", "c"]);
  });

  it("measures every clean member when asked, and skips dirty ones", () => {
    const group = makeGroup();
    const { nodes, measured } = members(group);
    nodes[0]!.isLayoutDirty = true;
    group.dirty();
    expect([...measured].sort()).toEqual(["b", "c"]);
  });

  it("lets a leaving member go: no more announcements from it", () => {
    const group = makeGroup();
    const { nodes, measured, clean } = members(group);
    group.remove(nodes[2] as unknown as LayoutNode);
    expect(nodes[2]!.listenerCount()).toBe(0);
    // Motion's group measures the others as one leaves; the list's does not.
    expect(measured).toEqual(name === "motion's own group" ? ["a", "b"] : []);
    clean();
    nodes[0]!.willUpdate();
    expect([...measured].sort()).toEqual(["a", "b"]);
  });
});
