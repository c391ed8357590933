/*
 * Reads iCalendar text into logical lines and supplies the pieces for writing changed lines back.
 * split_content_lines unfolds the raw bytes and records byte range, name, value and nesting depth
 * per line; components_balanced and master_todo then work on that list alone. master_todo takes
 * the first END at the right depth without comparing names, so the list should have passed
 * components_balanced first. For writing, a value goes through escape_text before the whole line
 * goes through fold_line, because folding counts the escaped octets. No state is kept between
 * calls.
 */
#include "core/sync/ical_lines.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tidra::sync {
namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Fills name and value from one unfolded line.
void read_name_and_value(std::string_view line, ContentLine& out) {
  std::size_t i = 0;
  while (i < line.size() && name_char(line[i])) ++i;
  // Leaves `out` untouched, so the name stays empty while the byte range set by the caller still
  // covers the line.
  if (i == 0 || i == line.size() || (line[i] != ';' && line[i] != ':')) return;
  bool quoted = false;
  std::size_t colon = i;
  for (; colon < line.size(); ++colon) {
    // A ':' inside a quoted parameter does not end the head: in X;P="a:b":c the value is c. A
    // quote that never closes carries the scan to the end, and `separated` stays false.
    if (line[colon] == '"') quoted = !quoted;
    if (line[colon] == ':' && !quoted) break;
  }
  // A line with a name but no value separator keeps its name (and an empty
  // value), so that writing replaces it rather than adding a second one.
  out.name.reserve(i);
  for (std::size_t k = 0; k < i; ++k) out.name.push_back(upper(line[k]));
  out.head = std::string(line.substr(0, colon));
  out.separated = colon < line.size();
  if (out.separated) out.value = std::string(line.substr(colon + 1));
}

std::string upper_copy(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), upper);
  return out;
}

}  // namespace

std::vector<ContentLine> split_content_lines(std::string_view raw) {
  std::vector<ContentLine> lines;
  int depth = 0;
  std::size_t pos = 0;
  while (pos < raw.size()) {
    ContentLine line;
    line.begin = pos;
    std::string unfolded;
    // A physical line, then every continuation line that starts with a space or tab.
    for (;;) {
      const std::size_t nl = raw.find('\n', pos);
      std::size_t stop = nl == std::string_view::npos ? raw.size() : nl;
      const std::size_t next = nl == std::string_view::npos ? raw.size() : nl + 1;
      // Drops the '\r' of a CRLF; the `stop > pos` test keeps an empty line from looking at the
      // byte before it.
      if (stop > pos && raw[stop - 1] == '\r') --stop;
      unfolded.append(raw.substr(pos, stop - pos));
      pos = next;
      if (pos < raw.size() && (raw[pos] == ' ' || raw[pos] == '\t')) {
        ++pos;  // the fold's single white space is not part of the value
        continue;
      }
      break;
    }
    line.end = pos;
    read_name_and_value(unfolded, line);
    // END lowers the depth before the line is numbered and BEGIN raises it after, so a component's
    // BEGIN, own properties and END share one depth. BEGIN:VCALENDAR gets 1, BEGIN:VTODO, its
    // SUMMARY and END:VTODO get 2, and END:VCALENDAR gets 1 again.
    if (line.name == "END") --depth;
    line.depth = line.name == "BEGIN" ? depth + 1 : depth;
    if (line.name == "BEGIN") ++depth;
    if (line.name == "END") line.depth = depth + 1;
    lines.push_back(std::move(line));
  }
  return lines;
}

bool components_balanced(const std::vector<ContentLine>& lines) {
  // A stack of open component names, compared without regard to case. A second VCALENDAR fails,
  // and so does a text without one; nameless lines such as blanks are tolerated anywhere.
  std::vector<std::string> open;
  bool calendar_seen = false;
  for (const auto& line : lines) {
    if (line.name == "BEGIN") {
      const std::string kind = upper_copy(line.value);
      if (open.empty()) {
        if (kind != "VCALENDAR" || calendar_seen) return false;
        calendar_seen = true;
      }
      open.push_back(kind);
    } else if (line.name == "END") {
      if (open.empty() || open.back() != upper_copy(line.value)) return false;
      open.pop_back();
    } else if (open.empty() && !line.name.empty()) {
      return false;  // a property outside VCALENDAR
    }
  }
  return calendar_seen && open.empty();
}

std::optional<ComponentSpan> master_todo(const std::vector<ContentLine>& lines) {
  std::optional<ComponentSpan> first;
  std::optional<ComponentSpan> master;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Depth 2 means directly inside VCALENDAR.
    if (lines[i].name != "BEGIN" || lines[i].depth != 2 || upper_copy(lines[i].value) != "VTODO") continue;
    ComponentSpan span{i, i};
    bool has_recurrence_id = false;
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      if (lines[j].depth == 2 && lines[j].name == "END") {
        span.last = j;
        break;
      }
      // The depth test ignores properties of components nested inside the VTODO, which stand at
      // depth 3 or more.
      if (lines[j].depth == 2 && lines[j].name == "RECURRENCE-ID") has_recurrence_id = true;
    }
    if (span.last == i) return std::nullopt;  // not closed
    if (!first) first = span;
    if (!has_recurrence_id && !master) master = span;
  }
  return master ? master : first;
}

std::string_view line_break_of(std::string_view raw) {
  const std::size_t nl = raw.find('\n');
  // A text with no line break at all also gets "\r\n".
  return (nl != std::string_view::npos && nl > 0 && raw[nl - 1] == '\r') || nl == std::string_view::npos ? "\r\n"
                                                                                                         : "\n";
}

std::string escape_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == ';' || c == ',') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\r') {
      out += "\\n";
      // A CRLF pair becomes one escaped break, not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
      // other control characters are not allowed in a TEXT value
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string fold_line(std::string_view unfolded, std::string_view line_break) {
  std::string out;
  std::size_t width = 0;
  for (std::size_t i = 0; i < unfolded.size();) {
    std::size_t len = 1;
    const auto lead = static_cast<unsigned char>(unfolded[i]);
    // The lead byte gives the length of the UTF-8 sequence, which then moves to the next line as a
    // whole. The clamp below covers a sequence cut off by the end of the text.
    if (lead >= 0xF0)
      len = 4;
    else if (lead >= 0xE0)
      len = 3;
    else if (lead >= 0xC0)
      len = 2;
    len = std::min(len, unfolded.size() - i);
    if (width + len > 75) {
      out.append(line_break);
      out.push_back(' ');
      // The leading space counts towards the 75 octets, so 100 ASCII characters become a line of
      // 75 and a line of a space plus 25.
      width = 1;
    }
    out.append(unfolded.substr(i, len));
    width += len;
    i += len;
  }
  out.append(line_break);
  return out;
}

std::string format_utc(std::int64_t ms_since_epoch) {
  using namespace std::chrono;
  // Rounds down for times before 1970 too, where plain division would round towards zero: -1 ms
  // becomes second -1, which is 23:59:59 of the day before.
  const sys_seconds t{seconds{ms_since_epoch >= 0 ? ms_since_epoch / 1000 : (ms_since_epoch - 999) / 1000}};
  const auto day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss time{t - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace tidra::sync
