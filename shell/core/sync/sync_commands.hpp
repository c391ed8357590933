// The sync commands' arguments as the page sends them, checked, and the
// JSON texts the shell answers with or hands to the page's tidraSync
// functions. Wrong shapes are refused with a message, never thrown.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sync/discovery.hpp"
#include "core/sync/sync_settings.hpp"

namespace tidra::sync {

struct Credentials {
  std::string url;  // as typed (kept in the settings)
  std::string checked_url;
  std::string username;
  std::string password;
};

struct ConnectArguments {
  Credentials credentials;
  std::string collection;  // checked
};

// {url, username, password}: every one a string, the address acceptable.
std::expected<Credentials, std::string> read_credentials(std::string_view json);
// {url, username, password, collection}
std::expected<ConnectArguments, std::string> read_connect(std::string_view json);
// {allow: boolean}
std::expected<bool, std::string> read_confirm_deletions(std::string_view json);

enum class StatusKind { Synced, Syncing, Offline, Failed };

struct SyncStatus {
  bool account = false;
  StatusKind state = StatusKind::Synced;
  std::optional<std::int64_t> last_sync_ms;
  std::string message;  // left out when empty
  bool operator==(const SyncStatus&) const = default;
};

// {account, state, lastSync, message?}
std::string status_json(const SyncStatus& status);
// {url, username, collection} or null: never the password.
std::string account_json(const std::optional<SyncSettings>& settings);
// {collections: [{url, name}]}
std::string collections_json(const std::vector<FoundCollection>& collections);
// {collection: {url, name}}
std::string collection_json(const FoundCollection& collection);
// {server, local}
std::string deletions_json(std::size_t server, std::size_t local);

}  // namespace tidra::sync
