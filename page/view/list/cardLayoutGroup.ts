// The card list's layout group: when any member is about to change its layout
// (the list for an order change, a card for its own change), every member is
// measured first, so each card slides from where it was drawn. Unlike
// motion's own group, a member leaving does not measure the others: the list
// drops cards while React changes the DOM for scrolling, and a measure taken
// halfway through that change would slide cards that never moved. Removals
// that do move cards are measured by the list itself before the DOM changes.
//
// Motion has no public way to make such a group: its own (`nodeGroup`)
// measures every member when one leaves. This one follows the contract of
// motion's group, whose types motion exports; motion's version is pinned in
// package.json and ./cardLayoutGroup.test.ts checks the contract against
// motion's own group.
import type { NodeGroup } from "motion";

export type CardLayoutGroup = NodeGroup;
type LayoutNode = Parameters<CardLayoutGroup["add"]>[0];

export function cardLayoutGroup(): CardLayoutGroup {
  const nodes = new Set<LayoutNode>();
  const subscriptions = new Map<LayoutNode, () => void>();
  const measureAll = () => {
    for (const node of nodes) if (!node.isLayoutDirty) node.willUpdate(false);
  };
  return {
    add(node) {
      nodes.add(node);
      subscriptions.set(node, node.addEventListener("willUpdate", measureAll));
    },
    remove(node) {
      nodes.delete(node);
      subscriptions.get(node)?.();
      subscriptions.delete(node);
    },
    dirty: measureAll,
  };
}
