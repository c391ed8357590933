// The content lines of an iCalendar text exactly as they stand in its bytes.
// Writing back edits these lines in place, so every line Tidra does not own
// keeps its bytes: folding, parameter order, escaping and line endings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidra::sync {

struct ContentLine {
  std::size_t begin = 0;   // first byte of the line in the raw text
  std::size_t end = 0;     // one past its line break (continuation lines included)
  std::string name;        // the property name, upper case ("SUMMARY", "BEGIN")
  std::string head;        // name and parameters as written, before the value's ':'
  bool separated = false;  // the line has its unquoted ':' (else head is the whole line)
  std::string value;       // the raw value after the first unquoted ':', unfolded, still escaped
  int depth = 0;           // nesting of components around it (VCALENDAR's own lines: 1)
};

// Splits `raw` into logical lines. A line with no name or no ':' keeps an
// empty name. Components are tracked by BEGIN/END lines.
std::vector<ContentLine> split_content_lines(std::string_view raw);

// The range of lines [first, last] of one component: first is its BEGIN line,
// last its END line.
struct ComponentSpan {
  std::size_t first = 0;
  std::size_t last = 0;
};

// Whether BEGIN and END lines nest and name each other, inside one VCALENDAR.
bool components_balanced(const std::vector<ContentLine>& lines);

// The VTODO shown for the object: the first VTODO without RECURRENCE-ID (the
// master of a recurring to-do), else the first VTODO.
std::optional<ComponentSpan> master_todo(const std::vector<ContentLine>& lines);

// "\r\n" when the text's first line break is one, else "\n".
std::string_view line_break_of(std::string_view raw);

// A TEXT value escaped for iCalendar: backslash, ';', ',' and line breaks.
std::string escape_text(std::string_view text);

// A whole content line, folded at 75 octets without splitting a UTF-8
// sequence, ending with `line_break`.
std::string fold_line(std::string_view unfolded, std::string_view line_break);

// A UTC time as iCalendar writes it: 20261216T141500Z.
std::string format_utc(std::int64_t ms_since_epoch);

}  // namespace tidra::sync
