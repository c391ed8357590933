/*
 * Turns a SyncState into JSON text and back, and derives a file name from the collection's
 * address; the disk itself is not touched here. The writing and reading halves mirror each other
 * key by key, so a field added to one has to be added to the other. Maps travel as arrays and are
 * rebuilt from the ids inside their items. Parsing gives a complete state or an error text, not a
 * partly filled state.
 */
#include "core/sync/sync_state.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tidra::sync {
namespace {

using nlohmann::json;
constexpr std::string_view kFormat = "tidra-sync-state";
// parse_state accepts this number alone, so raising it makes states already stored unreadable.
// agreedList shows the milder way: a new key read with a default.
constexpr int kVersion = 1;

json item_json(const SyncItem& item) {
  return {{"id", item.id},
          {"text", item.text},
          {"completed", item.completed},
          {"parent", item.parent ? json(*item.parent) : json(nullptr)},
          {"sort", item.sort},
          {"created", item.created_ms}};
}

// A time or a version: a whole number that fits. A JSON number beyond
// 64 bits, or with a fraction, is damage, not something to convert.
std::int64_t whole_number(const json& j) {
  // The parser holds 3.0 and 1e3 as floating point, so both are refused although their values are
  // whole; 1000 passes.
  if (!j.is_number_integer()) throw std::invalid_argument("a number that is not a whole 64-bit one");
  return j.get<std::int64_t>();
}

// Throws on a member of the wrong type (caught by parse_state).
SyncItem item_from(const json& j) {
  SyncItem item;
  item.id = j.at("id").get<std::string>();
  item.text = j.at("text").get<std::string>();
  item.completed = j.at("completed").get<bool>();
  // A task has to carry an explicit null: a missing key makes at() throw, and the whole state is
  // refused.
  if (!j.at("parent").is_null()) item.parent = j.at("parent").get<std::string>();
  item.sort = j.at("sort").get<double>();
  item.created_ms = whole_number(j.at("created"));
  if (item.id.empty()) throw std::invalid_argument("an entry without id");
  return item;
}

}  // namespace

std::string serialise_state(const SyncState& state) {
  json base = json::array();
  // The map key is not written; reading takes it from item.id, so the two must be equal.
  for (const auto& [id, e] : state.base)
    base.push_back(
        {{"item", item_json(e.item)}, {"href", e.href}, {"etag", e.etag}, {"raw", e.raw}, {"cleared", e.cleared}});
  json seen = json::array();
  for (const auto& [id, s] : state.seen)
    seen.push_back(
        {{"item", item_json(s.item)}, {"textAt", s.text_at}, {"completedAt", s.completed_at}, {"sortAt", s.sort_at}});
  json rejected = json::array();
  for (const auto& [id, item] : state.rejected) rejected.push_back(item_json(item));
  const json out = {{"format", kFormat},
                    {"version", kVersion},
                    {"collection", state.collection},
                    {"syncToken", state.sync_token},
                    {"lastClear", state.last_clear_ms},
                    {"reportedUnparsable", state.reported_unparsable},
                    {"rejected", std::move(rejected)},
                    {"agreedList", state.agreed_list},
                    {"agreedListing", state.agreed_listing},
                    {"base", std::move(base)},
                    {"seen", std::move(seen)}};
  // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
  // would throw out of this function.
  return out.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::expected<SyncState, std::string> parse_state(std::string_view text) {
  const json j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::unexpected(std::string("the sync state is not JSON"));
  // Every read below throws on a field of the wrong type, the header's too.
  try {
    // A missing format gives an empty string and fails the comparison; a number there throws and
    // is reported as damage.
    if (j.value("format", std::string()) != kFormat) return std::unexpected(std::string("not a sync state file"));
    if (!j.contains("version") || whole_number(j.at("version")) != kVersion)
      return std::unexpected(std::string("a sync state of another version"));
    SyncState state;
    state.collection = j.at("collection").get<std::string>();
    state.sync_token = j.at("syncToken").get<std::string>();
    state.last_clear_ms = whole_number(j.at("lastClear"));
    state.reported_unparsable = j.at("reportedUnparsable").get<std::set<std::string>>();
    // Absent from older files: the list is then read once more.
    state.agreed_list = j.value("agreedList", std::string());
    state.agreed_listing = j.value("agreedListing", std::string());
    for (const auto& r : j.at("rejected")) {
      SyncItem item = item_from(r);
      // A repeated id keeps its first entry here and in seen, while in base it refuses the whole
      // state.
      state.rejected.emplace(item.id, std::move(item));
    }
    for (const auto& e : j.at("base")) {
      BaseEntry entry{item_from(e.at("item")), e.at("href").get<std::string>(), e.at("etag").get<std::string>(),
                      e.at("raw").get<std::string>(), e.at("cleared").get<bool>()};
      // Copied first: the entry is moved away on the next line, and the error text still needs the
      // id.
      const std::string id = entry.item.id;
      if (!state.base.emplace(id, std::move(entry)).second) return std::unexpected("a repeated entry: " + id);
    }
    for (const auto& s : j.at("seen")) {
      SeenLocal seen{item_from(s.at("item")), whole_number(s.at("textAt")), whole_number(s.at("completedAt")),
                     whole_number(s.at("sortAt"))};
      const std::string id = seen.item.id;
      state.seen.emplace(id, std::move(seen));
    }
    return state;
  } catch (const std::exception& e) {
    return std::unexpected(std::string("a damaged sync state: ") + e.what());
  }
}

std::string state_file_name(std::string_view collection_url) {
  std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
  for (const char c : collection_url) {
    // Where char is signed, byte 0xC3 would otherwise widen to 0xFFFFFFFFFFFFFFC3, and the name
    // would differ between platforms.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  // The name takes 27 characters and a terminator: 6 for the prefix, 16 zero-padded hex digits, 5
  // for the suffix.
  char name[40];
  std::snprintf(name, sizeof name, "state-%016llx.json", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace tidra::sync
