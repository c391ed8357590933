/*
 * Translates between the page's JSON and the shell's types. The readers go through `object_of` and
 * check each member's type before taking it, so a bad request comes back as a message and parsing
 * doesn't throw. Addresses also pass `checked_server_url`. The writers build a JSON value and dump
 * it to text.
 */
#include "core/sync/sync_commands.hpp"

#include <nlohmann/json.hpp>

namespace tidra::sync {
namespace {

using nlohmann::json;

std::expected<json, std::string> object_of(std::string_view text) {
  json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // A text that fails to parse gives a discarded value, which is not an object either, so this one
  // check covers both cases.
  if (!value.is_object()) return std::unexpected(std::string("The request is not an object."));
  return value;
}

std::expected<std::string, std::string> text_field(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string())
    return std::unexpected("The request's " + std::string(name) + " is missing or not a text.");
  return it->get<std::string>();
}

}  // namespace

std::expected<Credentials, std::string> read_credentials(std::string_view text) {
  const auto object = object_of(text);
  if (!object) return std::unexpected(object.error());
  Credentials out;
  // The first member that is missing or not a text ends the reading, and its name goes into the
  // message. An empty password passes; an empty user name is refused below.
  for (auto [name, slot] : {std::pair{"url", &out.url}, {"username", &out.username}, {"password", &out.password}}) {
    auto value = text_field(*object, name);
    if (!value) return std::unexpected(value.error());
    *slot = std::move(*value);
  }
  if (out.username.empty()) return std::unexpected(std::string("Enter your user name."));
  auto checked = checked_server_url(out.url);
  if (!checked) return std::unexpected(checked.error());
  out.checked_url = std::move(*checked);
  return out;
}

std::expected<ConnectArguments, std::string> read_connect(std::string_view text) {
  auto credentials = read_credentials(text);
  if (!credentials) return std::unexpected(credentials.error());
  // Parsed a second time without a check, because `read_credentials` has already succeeded on the
  // same text and so it is an object.
  const auto object = object_of(text);
  auto collection = text_field(*object, "collection");
  if (!collection) return std::unexpected(collection.error());
  auto checked = checked_server_url(*collection);
  if (!checked) return std::unexpected(checked.error());
  // The merge expects the collection's address to end with '/', so ".../tasks" becomes
  // ".../tasks/" here.
  if (!checked->ends_with('/')) checked->push_back('/');
  return ConnectArguments{std::move(*credentials), std::move(*checked)};
}

std::expected<bool, std::string> read_confirm_deletions(std::string_view text) {
  const auto object = object_of(text);
  if (!object) return std::unexpected(object.error());
  const auto it = object->find("allow");
  if (it == object->end() || !it->is_boolean())
    return std::unexpected(std::string("The request's allow is missing or not true or false."));
  return it->get<bool>();
}

std::string status_json(const SyncStatus& status) {
  // Indexed by the value of `StatusKind`, so the names must keep the order of its enumerators, and
  // a new kind needs its name at the same position.
  static constexpr const char* kNames[] = {"synced", "syncing", "offline", "failed"};
  json out = {{"account", status.account},
              {"state", kNames[static_cast<int>(status.state)]},
              {"lastSync", status.last_sync_ms ? json(*status.last_sync_ms) : json(nullptr)}};
  if (!status.message.empty()) out["message"] = status.message;
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string account_json(const std::optional<SyncSettings>& settings) {
  if (!settings) return "null";
  return json{{"url", settings->url}, {"username", settings->username}, {"collection", settings->collection}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

std::string collections_json(const std::vector<FoundCollection>& collections) {
  // Starts as an array so that no collections gives [] and not null.
  json list = json::array();
  for (const FoundCollection& c : collections) list.push_back({{"url", c.url}, {"name", c.name}});
  return json{{"collections", list}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string collection_json(const FoundCollection& collection) {
  return json{{"collection", {{"url", collection.url}, {"name", collection.name}}}}.dump(
      -1, ' ', false, json::error_handler_t::replace);
}

std::string deletions_json(std::size_t server, std::size_t local) {
  // Only numbers are written, so the UTF-8 replacement used by the other writers isn't needed.
  return json{{"server", server}, {"local", local}}.dump();
}

}  // namespace tidra::sync
