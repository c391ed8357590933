#include "core/sync/todo_reader.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "core/sync/ical_lines.hpp"

namespace tidra::sync {
namespace {

// Freeing the calendar frees the components inside it too, so a VTODO pointer taken from it is
// valid only while the ComponentPtr lives.
struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

std::optional<std::int64_t> time_ms(struct icaltimetype t) {
  if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) return std::nullopt;
  // A time without a zone is read as UTC, so the result does not depend on the machine's own zone.
  const icaltimezone* zone = t.zone ? t.zone : icaltimezone_get_utc_timezone();
  return static_cast<std::int64_t>(icaltime_as_timet_with_zone(t, zone)) * 1000;
}

std::optional<double> parse_number(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  // from_chars ignores the locale but takes neither a leading space nor a plus sign, which is why
  // both are stripped first. It stops at the first character that does not fit, so the `end` test
  // refuses "12abc", and it accepts "inf" and "nan", which the finite test refuses.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The VTODO the line reader takes as master (so reading and patching agree,
// even where libical drops a RECURRENCE-ID it cannot parse).
icalcomponent* master_of(icalcomponent* calendar, const std::vector<ContentLine>& lines) {
  const std::optional<ComponentSpan> span = master_todo(lines);
  if (!span) return nullptr;
  std::size_t ordinal = 0;
  std::size_t count = 0;
  // Finds the master's place among the top-level VTODOs: if its BEGIN line is the second such
  // line, `ordinal` becomes 1 and the loop below steps once past libical's first VTODO.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].name == "BEGIN" && lines[i].depth == 2 && upper_ascii(lines[i].value) == "VTODO") {
      if (i == span->first) ordinal = count;
      ++count;
    }
  // The place only carries over when both readers see the same number of VTODOs; otherwise it
  // could select another component, so nothing is returned.
  if (static_cast<int>(count) != icalcomponent_count_components(calendar, ICAL_VTODO_COMPONENT)) return nullptr;
  icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT);
  for (std::size_t k = 0; c && k < ordinal; ++k) c = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT);
  return c;
}

void read_relations(icalcomponent* todo, TodoFields& out) {
  for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_RELATEDTO_PROPERTY); p;
       p = icalcomponent_get_next_property(todo, ICAL_RELATEDTO_PROPERTY)) {
    const char* target = icalproperty_get_relatedto(p);
    if (!target || !*target) continue;
    icalparameter* type = icalproperty_get_first_parameter(p, ICAL_RELTYPE_PARAMETER);
    // A relation without RELTYPE is a parent, the iCalendar default. The first parent found is
    // kept, while children are all collected.
    const icalparameter_reltype reltype = type ? icalparameter_get_reltype(type) : ICAL_RELTYPE_PARENT;
    if (reltype == ICAL_RELTYPE_PARENT && !out.parent_uid) out.parent_uid = target;
    if (reltype == ICAL_RELTYPE_CHILD) out.child_uids.emplace_back(target);
  }
}

void read_x_properties(icalcomponent* todo, TodoFields& out) {
  for (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_X_PROPERTY); p;
       p = icalcomponent_get_next_property(todo, ICAL_X_PROPERTY)) {
    const char* name = icalproperty_get_x_name(p);
    // libical files all unknown X- properties under one kind, so the name has to be compared here.
    if (!name || std::string_view(name) != "X-APPLE-SORT-ORDER") continue;
    const char* value = icalproperty_get_x(p);
    if (value) out.sort_order = parse_number(value);
    // The first match ends the search even when its number cannot be read; sort_order then stays
    // empty and effective_sort_order falls back to CREATED.
    return;
  }
}

}  // namespace

std::expected<TodoFields, ReadError> read_todo(std::string_view raw) {
  // Our own structure check first: libical is lenient with broken nesting.
  const std::vector<ContentLine> lines = split_content_lines(raw);
  // A NUL, a CR outside a line break, or a line that is not "NAME...:value"
  // (the rest of a value cut by a line break, as a bare CR arrives through
  // XML): libical and the line reader would split such a text differently,
  // so it is not read at all.
  bool stray_cr = false;
  for (std::size_t i = 0; i < raw.size(); ++i)
    stray_cr = stray_cr || (raw[i] == '\r' && (i + 1 == raw.size() || raw[i + 1] != '\n'));
  // A blank line has no separator either, but it holds nothing except CR and LF and so passes.
  const bool unnamed_line = std::any_of(lines.begin(), lines.end(), [&](const ContentLine& line) {
    return !line.separated &&
           raw.substr(line.begin, line.end - line.begin).find_first_not_of("\r\n") != std::string_view::npos;
  });
  if (stray_cr || unnamed_line || raw.find('\0') != std::string_view::npos || !components_balanced(lines))
    return std::unexpected(ReadError{ReadFailure::Unparsable, "components do not nest"});
  // The parser wants a terminated string, which a string_view does not promise. As a NUL was
  // refused above, c_str() stands for the whole text.
  const std::string text(raw);
  ComponentPtr calendar(icalparser_parse_string(text.c_str()));
  if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
    return std::unexpected(ReadError{ReadFailure::Unparsable, "no VCALENDAR"});
  // This must come before master_of, which also returns null when there is no VTODO: an event
  // would then be reported as Unparsable instead of NotATodo.
  if (icalcomponent_count_components(calendar.get(), ICAL_VTODO_COMPONENT) == 0)
    return std::unexpected(ReadError{ReadFailure::NotATodo, "no VTODO"});
  icalcomponent* todo = master_of(calendar.get(), lines);
  if (!todo) return std::unexpected(ReadError{ReadFailure::Unparsable, "the to-dos do not read alike"});

  TodoFields out;
  if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_UID_PROPERTY); p && icalproperty_get_uid(p))
    out.uid = icalproperty_get_uid(p);
  if (out.uid.empty()) return std::unexpected(ReadError{ReadFailure::Unparsable, "VTODO without UID"});
  if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_SUMMARY_PROPERTY); p && icalproperty_get_summary(p))
    out.summary = icalproperty_get_summary(p);

  // The three completion markers are combined with "or": STATUS:NEEDS-ACTION together with
  // PERCENT-COMPLETE:100 reads as completed. STATUS:COMPLETED alone leaves completed_ms empty.
  if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY)) {
    const icalproperty_status status = icalproperty_get_status(p);
    if (status == ICAL_STATUS_COMPLETED || status == ICAL_STATUS_CANCELLED) out.completed = true;
  }
  if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY)) {
    out.completed_ms = time_ms(icalproperty_get_completed(p));
    if (out.completed_ms) out.completed = true;
  }
  if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_PERCENTCOMPLETE_PROPERTY))
    if (icalproperty_get_percentcomplete(p) >= 100) out.completed = true;

  read_relations(todo, out);
  read_x_properties(todo, out);
  if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_CREATED_PROPERTY))
    out.created_ms = time_ms(icalproperty_get_created(p));
  if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_LASTMODIFIED_PROPERTY))
    out.changed_ms = time_ms(icalproperty_get_lastmodified(p));
  // The test is on the value, not the property, so DTSTAMP also steps in when LAST-MODIFIED is
  // there but holds no valid time.
  if (!out.changed_ms)
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_DTSTAMP_PROPERTY))
      out.changed_ms = time_ms(icalproperty_get_dtstamp(p));
  out.recurring = icalcomponent_get_first_property(todo, ICAL_RRULE_PROPERTY) != nullptr ||
                  icalcomponent_count_components(calendar.get(), ICAL_VTODO_COMPONENT) > 1;
  return out;
}

// With created_ms = 978307260500 the difference is 60500 ms, and the integer division drops the
// half second to give 60. A to-do created before 2001 gets a negative value.
double fallback_sort_order(const TodoFields& todo) {
  constexpr std::int64_t kApple2001Ms = 978307200000;
  if (!todo.created_ms) return 0.0;
  // Whole seconds since 2001, as Apple's clients number a new to-do.
  const std::int64_t seconds = (*todo.created_ms - kApple2001Ms) / 1000;
  return static_cast<double>(seconds);
}

// Tests presence, not value: a stored sort order of 0 is used as it is.
double effective_sort_order(const TodoFields& todo) {
  return todo.sort_order ? *todo.sort_order : fallback_sort_order(todo);
}

}  // namespace tidra::sync
