/*
 * Decides which server addresses are accepted and brings them into a usable form.
 * `checked_server_url` trims the text, settles the scheme, then uses `host_of` to find the host,
 * which for plain http must be this machine. `checked_settings` applies the same rule to both
 * stored addresses.
 */
#include "core/sync/sync_settings.hpp"

#include <algorithm>
#include <charconv>

namespace tidra::sync {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The host of "scheme://[userinfo@]host[:port][/...]" (IPv6 without brackets).
std::string host_of(std::string_view rest) {
  const auto end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    // A bracket that is never closed gives an empty host, which the callers refuse.
    return close == std::string_view::npos ? std::string() : lower(authority.substr(1, close - 1));
  }
  return lower(authority.substr(0, authority.find(':')));
}

bool is_loopback_v4(std::string_view host) {
  int parts[4];
  const char* p = host.data();
  const char* end = host.data() + host.size();
  for (int i = 0; i < 4; ++i) {
    const auto [next, ec] = std::from_chars(p, end, parts[i]);
    if (ec != std::errc{} || parts[i] < 0 || parts[i] > 255 || next == p) return false;
    p = next;
    if (i < 3) {
      if (p == end || *p != '.') return false;
      ++p;
    }
  }
  return p == end && parts[0] == 127;
}

bool is_this_machine(const std::string& host) {
  return host == "localhost" || host == "::1" || host == "0:0:0:0:0:0:0:1" || is_loopback_v4(host);
}

}  // namespace

std::expected<std::string, std::string> checked_server_url(std::string_view typed) {
  while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.front()))) typed.remove_prefix(1);
  while (!typed.empty() && std::isspace(static_cast<unsigned char>(typed.back()))) typed.remove_suffix(1);
  if (typed.empty()) return std::unexpected(std::string("Enter the server's address."));
  std::string url(typed);
  const std::string scheme_part = lower(typed.substr(0, std::min<std::size_t>(typed.size(), 8)));
  if (scheme_part.starts_with("http://")) {
    if (!is_this_machine(host_of(typed.substr(7)))) return std::unexpected(std::string(kPlainHttpRefused));
  } else if (!scheme_part.starts_with("https://")) {
    if (typed.find("://") != std::string_view::npos) return std::unexpected(std::string("Use an https:// address."));
    url = "https://" + url;
  }
  const auto scheme_end = url.find("://") + 3;
  if (host_of(std::string_view(url).substr(scheme_end)).empty())
    return std::unexpected(std::string("The address has no server name."));
  if (url.find_first_of(" \t\r\n") != std::string::npos)
    return std::unexpected(std::string("The address holds spaces."));
  return url;
}

std::expected<SyncSettings, std::string> checked_settings(const SyncSettings& settings) {
  if (settings.username.empty()) return std::unexpected(std::string("no user name"));
  const auto url = checked_server_url(settings.url);
  if (!url) return std::unexpected(url.error());
  const auto collection = checked_server_url(settings.collection);
  if (!collection) return std::unexpected(collection.error());
  // The first address stays as typed, for showing it again, while the collection is returned in
  // its checked form.
  return SyncSettings{settings.url, settings.username, *collection};
}

}  // namespace tidra::sync
