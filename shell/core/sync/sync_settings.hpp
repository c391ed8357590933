// The sync account's settings (sync.ini, group [sync]: url, username,
// collection) and the rule for server addresses. Reading and writing the
// file is the GTK side's (GKeyFile); what is valid is decided here.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace tidra::sync {

struct SyncSettings {
  std::string url;  // the server address as the user typed it
  std::string username;
  std::string collection;  // the chosen task list's full address
  bool operator==(const SyncSettings&) const = default;
};

inline constexpr std::string_view kSettingsGroup = "sync";
inline constexpr std::string_view kPlainHttpRefused =
    "Use an https:// address: a plain http:// address is only allowed to this computer.";

// The address to use, or the user-facing reason it is refused. https is
// always fine; http only to 127.0.0.0/8, ::1 and localhost. A bare host gets
// https:// in front.
std::expected<std::string, std::string> checked_server_url(std::string_view typed);

// Settings as read back; any missing or refused value makes them unusable
// (sync stays off and the dialog asks again).
std::expected<SyncSettings, std::string> checked_settings(const SyncSettings& settings);

}  // namespace tidra::sync
