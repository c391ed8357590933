// Fuzz target for the sync parsers: whatever a server or a damaged file
// sends, reading gives a defined answer, and a to-do that reads can be
// patched so that it reads back with the new values and every line that is
// not Tidra's own kept byte for byte (or is refused, and nothing is written).
//
// Input: byte 0 selects the parser, the rest is the text.
//   0: iCalendar object (read, then patch and read again)
//   1: WebDAV multistatus   2: WebDAV error body
//   3: stored sync state    4: the page's stored list
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/ical_lines.hpp"
#include "core/sync/local_list.hpp"
#include "core/sync/remote_list.hpp"
#include "core/sync/sync_state.hpp"
#include "core/sync/todo_reader.hpp"
#include "core/sync/todo_writer.hpp"
#include "core/sync/webdav_xml.hpp"

namespace {

using namespace tidra::sync;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<std::string> foreign_lines(const std::string& raw) {
  static const std::vector<std::string> owned = {
      "SUMMARY", "STATUS",        "COMPLETED", "PERCENT-COMPLETE", "X-APPLE-SORT-ORDER",
      "DTSTAMP", "LAST-MODIFIED", "SEQUENCE"};
  std::vector<std::string> out;
  const auto lines = split_content_lines(raw);
  const auto master = master_todo(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool in_master = master && i > master->first && i < master->last && lines[i].depth == 2;
    bool skip = false;
    for (const auto& n : owned) skip = skip || (in_master && lines[i].name == n);
    if (!skip) out.push_back(raw.substr(lines[i].begin, lines[i].end - lines[i].begin));
  }
  return out;
}

void fuzz_todo(const std::string& text) {
  const auto read = read_todo(text);
  (void)build_remote_list({{"/a.ics", "\"1\"", text}});
  if (!read) return;
  for (const bool completed : {true, false}) {
    TodoEdit edit;
    edit.text = "Retyped, with; marks\\ and \u00e9";
    edit.completed = completed;
    edit.sort_order = -3;
    const auto patched = patch_todo(text, edit, 1765900000000);
    if (!patched) continue;  // refused: it would not read back as written
    const auto again = read_todo(*patched);
    check(again.has_value());
    check(again->uid == read->uid);
    check(again->summary == *edit.text);
    check(again->completed == completed);
    check(again->sort_order == -3.0);
    check(foreign_lines(*patched) == foreign_lines(text));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 5) {
    case 0:
      fuzz_todo(text);
      break;
    case 1:
      if (const auto ms = parse_multistatus(text)) (void)task_collections(*ms);
      break;
    case 2:
      (void)parse_error_body(text);
      break;
    case 3:
      if (const auto state = parse_state(text)) check(parse_state(serialise_state(*state)) == state);
      break;
    case 4:
      (void)read_local_list(text);
      break;
  }
  return 0;
}
