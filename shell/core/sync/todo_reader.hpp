// Reading the fields Tidra shows from one CalDAV object (libical reads; the
// raw text stays the source for writing back).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidra::sync {

struct TodoFields {
  std::string uid;
  std::string summary;
  bool completed = false;                 // any of STATUS:COMPLETED/CANCELLED, a COMPLETED time, PERCENT-COMPLETE:100
  std::optional<std::string> parent_uid;  // RELATED-TO with RELTYPE=PARENT or no RELTYPE
  std::vector<std::string> child_uids;    // RELATED-TO;RELTYPE=CHILD
  std::optional<double> sort_order;       // X-APPLE-SORT-ORDER, as a number
  std::optional<std::int64_t> created_ms;
  std::optional<std::int64_t> changed_ms;  // LAST-MODIFIED, else DTSTAMP
  std::optional<std::int64_t> completed_ms;
  bool recurring = false;  // RRULE or RECURRENCE-ID overrides
};

enum class ReadFailure {
  NotATodo,    // a well-formed object with no VTODO (an event): not ours to show
  Unparsable,  // broken text, or a VTODO without UID
};

struct ReadError {
  ReadFailure kind = ReadFailure::Unparsable;
  std::string reason;  // for the log, never shown to the user
};

std::expected<TodoFields, ReadError> read_todo(std::string_view raw);

// The value other clients fall back to when X-APPLE-SORT-ORDER is missing:
// CREATED as seconds since 2001-01-01 UTC (0 without CREATED).
double fallback_sort_order(const TodoFields& todo);

// The sort value that orders the to-do: its own, else the fallback.
double effective_sort_order(const TodoFields& todo);

}  // namespace tidra::sync
