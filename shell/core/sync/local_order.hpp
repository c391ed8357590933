// Sort values for the page's order. The page keeps positions, the server sort
// values: a group of siblings in the page's order keeps every agreed value
// that still fits that order, so a move gives a new value only to the items
// that moved (the longest run already in order stays as it is).
#pragma once

#include <vector>

#include "core/sync/sync_item.hpp"

namespace tidra::sync {

// `agreed[i]` is the i-th sibling in the page's order as last agreed, or
// null for an item new on this side. Returns one sort value per sibling,
// strictly increasing (ties of agreed values kept when their tie-break
// already gives the page's order).
std::vector<double> sort_values_in_order(const std::vector<const SyncItem*>& agreed);

}  // namespace tidra::sync
