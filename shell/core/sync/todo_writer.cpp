/*
 * Changes a to-do inside its raw text, or builds the text of a new one. patch_todo splits the text
 * into lines, finds the master VTODO and queues replacements, removals and insertions in a
 * ComponentPatch, whose apply() then copies the untouched stretches and the new lines in one pass.
 * The queued positions are offsets into the original text, so queueing one edit does not move
 * another. The result is read back with read_todo and returned only if it holds the values asked
 * for.
 */
#include "core/sync/todo_writer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "core/sync/ical_lines.hpp"
#include "core/sync/todo_reader.hpp"

namespace tidra::sync {
namespace {

struct Splice {
  std::size_t begin = 0;
  std::size_t end = 0;  // == begin for an insertion
  std::string text;
};

// The edits of one VTODO component, applied to the raw text at the end.
class ComponentPatch {
 public:
  // Keeps a view of the text and a reference to the lines, so both must outlive the patch.
  ComponentPatch(std::string_view raw, const std::vector<ContentLine>& lines, ComponentSpan span)
      : raw_(raw), lines_(lines), span_(span), line_break_(line_break_of(raw)) {
    // New properties go just before the END line, unless a nested component such as a VALARM opens
    // earlier.
    insert_at_ = lines_[span_.last].begin;
    for (std::size_t i = span_.first + 1; i < span_.last; ++i)
      if (lines_[i].name == "BEGIN") {
        insert_at_ = lines_[i].begin;  // properties come before sub-components
        break;
      }
  }

  // Looks at the original lines only: a value queued by set() is not seen. Depth 2 leaves out
  // properties of nested components, such as an alarm's own SUMMARY.
  const ContentLine* find(std::string_view name) const {
    for (std::size_t i = span_.first + 1; i < span_.last; ++i)
      if (lines_[i].depth == 2 && lines_[i].name == name) return &lines_[i];
    return nullptr;
  }

  // Replaces the first line of `name` (its parameters kept when `keep_head`),
  // drops any repeats, or adds the line.
  void set(std::string_view name, std::string_view value, bool keep_head = false) {
    // Call this once per name and patch: a second call would not see the first and would queue
    // another line.
    bool replaced = false;
    for (std::size_t i = span_.first + 1; i < span_.last; ++i) {
      const ContentLine& line = lines_[i];
      if (line.depth != 2 || line.name != name) continue;
      if (replaced) {
        splices_.push_back({line.begin, line.end, {}});
        continue;
      }
      // Keeping the head preserves parameters, such as a LANGUAGE on SUMMARY; otherwise the line
      // is rebuilt from the bare name.
      const std::string head = keep_head && line.separated ? line.head : std::string(name);
      splices_.push_back({line.begin, line.end, fold_line(head + ":" + std::string(value), line_break_)});
      replaced = true;
    }
    if (!replaced)
      splices_.push_back(
          {insert_at_, insert_at_, fold_line(std::string(name) + ":" + std::string(value), line_break_)});
  }

  void remove(std::string_view name) {
    for (std::size_t i = span_.first + 1; i < span_.last; ++i)
      if (lines_[i].depth == 2 && lines_[i].name == name) splices_.push_back({lines_[i].begin, lines_[i].end, {}});
  }

  std::string apply() {
    // Added lines all share insert_at_, so the sort must be stable to keep them in the order they
    // were queued.
    std::stable_sort(splices_.begin(), splices_.end(),
                     [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(raw_.size() + 256);
    std::size_t pos = 0;
    // For a 100-byte text with a replacement of 20 to 30 and an insertion at 60, this copies 0 to
    // 20, the new line, 30 to 60, the added line, and after the loop 60 to 100. Splices must not
    // overlap, as the copied length is s.begin - pos.
    for (const Splice& s : splices_) {
      out.append(raw_.substr(pos, s.begin - pos));
      out.append(s.text);
      pos = std::max(pos, s.end);
    }
    out.append(raw_.substr(pos));
    return out;
  }

 private:
  std::string_view raw_;
  const std::vector<ContentLine>& lines_;
  ComponentSpan span_;
  std::string_view line_break_;
  std::size_t insert_at_ = 0;
  std::vector<Splice> splices_;
};

// "4" becomes "5"; a missing, unreadable or negative number counts as 0 and gives "1".
std::string next_sequence(const ContentLine* line) {
  long long value = 0;
  if (line) {
    const auto [end, ec] = std::from_chars(line->value.data(), line->value.data() + line->value.size(), value);
    if (ec != std::errc{} || value < 0) value = 0;
  }
  return std::to_string(value + 1);
}

}  // namespace

std::string format_sort_order(double value) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  // Whole numbers below 9e15 are exact in a double and fit a long long, so 3.0 is written "3".
  // Others take the shortest form that reads back as the same double, which the exact comparison
  // in patch_todo relies on.
  if (std::trunc(value) == value && std::fabs(value) < 9e15) {
    const auto [end, ec] = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
    return {text, end};
  }
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return {text, end};
}

std::optional<std::string> patch_todo(std::string_view raw, const TodoEdit& edit, std::int64_t now_ms) {
  const std::vector<ContentLine> lines = split_content_lines(raw);
  const std::optional<ComponentSpan> span = master_todo(lines);
  if (!span) return std::nullopt;
  // Returning here keeps an empty edit from touching the time stamps and SEQUENCE.
  if (edit.empty()) return std::string(raw);

  ComponentPatch patch(raw, lines, *span);
  const std::string now = format_utc(now_ms);
  if (edit.text) patch.set("SUMMARY", escape_text(*edit.text), /*keep_head=*/true);
  if (edit.completed) {
    if (*edit.completed) {
      patch.set("STATUS", "COMPLETED");
      // A completion time already there is kept, so completing a to-do again does not move it.
      if (!patch.find("COMPLETED")) patch.set("COMPLETED", now);
      patch.set("PERCENT-COMPLETE", "100");
    } else {
      // All three markers have to change: read_todo takes a leftover COMPLETED time or 100 percent
      // as completed, and the check below would then refuse the patch.
      patch.set("STATUS", "NEEDS-ACTION");
      patch.remove("COMPLETED");
      patch.remove("PERCENT-COMPLETE");
    }
  }
  if (edit.sort_order) patch.set("X-APPLE-SORT-ORDER", format_sort_order(*edit.sort_order));
  patch.set("DTSTAMP", now);
  patch.set("LAST-MODIFIED", now);
  patch.set("SEQUENCE", next_sequence(patch.find("SEQUENCE")));
  std::string patched = patch.apply();
  // Only a text that reads back with the values written is ever sent: a
  // malformed object that libical and the line reader see differently is
  // left as it is on the server.
  const auto before = read_todo(raw);
  const auto after = read_todo(patched);
  // The UID is compared too, so an edit cannot end up in a text that reads as another to-do. The
  // summary must match exactly after escaping, folding and reading back.
  if (!before || !after || after->uid != before->uid || (edit.text && after->summary != *edit.text) ||
      (edit.completed && after->completed != *edit.completed) ||
      (edit.sort_order && after->sort_order != edit.sort_order))
    return std::nullopt;
  return patched;
}

std::string new_todo_object(const NewTodo& todo, std::int64_t now_ms) {
  constexpr std::string_view kBreak = "\r\n";
  const std::string now = format_utc(now_ms);
  std::string out;
  auto line = [&](const std::string& text) { out += fold_line(text, kBreak); };
  line("BEGIN:VCALENDAR");
  line("VERSION:2.0");
  line("PRODID:-//Vendrix//Tidra//EN");
  line("BEGIN:VTODO");
  line("UID:" + escape_text(todo.uid));
  line("DTSTAMP:" + now);
  line("CREATED:" + now);
  line("LAST-MODIFIED:" + now);
  // The first patch raises this to 1 through next_sequence.
  line("SEQUENCE:0");
  line("SUMMARY:" + escape_text(todo.text));
  if (todo.completed) {
    line("STATUS:COMPLETED");
    line("COMPLETED:" + now);
    line("PERCENT-COMPLETE:100");
  } else {
    line("STATUS:NEEDS-ACTION");
  }
  if (todo.parent_uid) line("RELATED-TO;RELTYPE=PARENT:" + escape_text(*todo.parent_uid));
  line("X-APPLE-SORT-ORDER:" + format_sort_order(todo.sort_order));
  line("END:VTODO");
  line("END:VCALENDAR");
  return out;
}

}  // namespace tidra::sync
