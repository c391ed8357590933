/*
 * Turns a page order into sort values while changing as few agreed values as it can. The longest
 * run of siblings already in order keeps its values, and the gaps between kept items are filled
 * with new ones. If a gap is too narrow, the partial result is dropped and the whole group is
 * numbered again.
 */
#include "core/sync/local_order.hpp"

#include <cmath>
#include <optional>

namespace tidra::sync {
namespace {

// Indices of a longest chain of agreed items already in order.
std::vector<bool> longest_ordered_run(const std::vector<const SyncItem*>& agreed) {
  const std::size_t n = agreed.size();
  std::vector<std::size_t> length(n, 0);
  // The value n marks the start of a chain, which also ends the walk back. When no item is agreed,
  // `best` stays n and nothing is kept.
  std::vector<std::size_t> previous(n, n);
  std::size_t best = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (!agreed[i]) continue;
    length[i] = 1;
    for (std::size_t j = 0; j < i; ++j)
      if (agreed[j] && sorts_before(*agreed[j], *agreed[i]) && length[j] + 1 > length[i]) {
        length[i] = length[j] + 1;
        previous[i] = j;
      }
    if (best == n || length[i] > length[best]) best = i;
  }
  std::vector<bool> keep(n, false);
  for (std::size_t i = best; i < n; i = previous[i]) keep[i] = true;
  return keep;
}

bool fits_between(std::optional<double> low, std::optional<double> high, std::size_t count) {
  if (!low || !high) return true;
  const double step = (*high - *low) / static_cast<double>(count + 1);
  // The smallest allowed step grows with the values, because doubles get coarser: at 1000000 it
  // must exceed 1. An open end has room without a test.
  return step > 1e-6 * std::max(1.0, std::fabs(*high));
}

}  // namespace

std::vector<double> sort_values_in_order(const std::vector<const SyncItem*>& agreed) {
  const std::size_t n = agreed.size();
  const std::vector<bool> keep = longest_ordered_run(agreed);
  std::vector<double> out(n, 0);
  bool room = true;
  std::optional<double> low;
  for (std::size_t i = 0; i < n;) {
    if (keep[i]) {
      out[i] = agreed[i]->sort;
      low = out[i];
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && !keep[j]) ++j;
    const std::size_t count = j - i;
    const std::optional<double> high = j < n ? std::optional<double>(agreed[j]->sort) : std::nullopt;
    if (!fits_between(low, high, count) || (low && high && *high <= *low)) {
      room = false;
      break;
    }
    for (std::size_t k = 1; k <= count; ++k) {
      double value;
      if (low && high) {
        const double step = (*high - *low) / static_cast<double>(count + 1);
        value = *low + step * static_cast<double>(k);
        // Rounding moves a value by at most a half, so with steps of 2 or more the results stay
        // distinct and inside the gap.
        if (step >= 2) value = std::round(value);
      } else if (low) {
        value = std::floor(*low) + static_cast<double>(k);
      } else if (high) {
        // Counts up to just below the next kept value: two items before 10 get 8 and 9.
        value = std::ceil(*high) - static_cast<double>(count + 1 - k);
      } else {
        value = static_cast<double>(k);
      }
      out[i + k - 1] = value;
    }
    low = out[j - 1];
    i = j;
  }
  if (room) return out;
  // No room left between two agreed values: number the whole group afresh.
  double start = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (agreed[i]) {
      // Starts near the group's old range, at the first agreed item in page order; from there the
      // values rise by 1.
      start = std::floor(agreed[i]->sort);
      break;
    }
  for (std::size_t i = 0; i < n; ++i) out[i] = start + static_cast<double>(i);
  return out;
}

}  // namespace tidra::sync
