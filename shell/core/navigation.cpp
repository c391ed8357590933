#include "core/navigation.hpp"

#include <algorithm>
#include <cctype>

#include "core/serve.hpp"

namespace tidra {
namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool is_scheme_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

bool is_host_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '[' || c == ']' || c == ':';
}

}  // namespace

std::optional<std::string> origin_of(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view scheme = address.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(scheme.front())) || !std::ranges::all_of(scheme, is_scheme_char)) {
    return std::nullopt;
  }
  if (address.substr(colon + 1, 2) != "//") return std::nullopt;
  const std::string_view rest = address.substr(colon + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || !std::ranges::all_of(authority, is_host_char)) return std::nullopt;
  std::string origin;
  origin.reserve(scheme.size() + 3 + authority.size());
  std::ranges::transform(scheme, std::back_inserter(origin), lower);
  origin += "://";
  std::ranges::transform(authority, std::back_inserter(origin), lower);
  return origin;
}

std::string app_origin(const AppSettings& settings, bool use_dev_page) {
  if (use_dev_page && settings.build.dev_url) {
    if (auto origin = origin_of(*settings.build.dev_url)) return *origin;
  }
  return std::string(kPageOrigin);
}

bool is_app_document(std::string_view address, std::string_view app_origin) {
  const auto origin = origin_of(address);
  // The document's path must be there: WebKit's script allow list cannot
  // match an address that ends at the host, so such a document would run
  // without the start-up scripts.
  return origin && *origin == app_origin && address.size() > app_origin.size() && address[app_origin.size()] == '/';
}

NavigationVerdict decide_navigation(NavigationKind kind, std::string_view target, std::string_view app_origin) {
  if (kind == NavigationKind::NewWindow) return NavigationVerdict::Refuse;
  return is_app_document(target, app_origin) ? NavigationVerdict::Allow : NavigationVerdict::Refuse;
}

std::vector<std::string> app_document_patterns(std::string_view app_origin) {
  // WebKit's patterns carry no port: a development origin with a port is
  // matched by its host, the closest the patterns allow; the navigation lock
  // keeps every other port out of the window anyway.
  std::string origin(app_origin);
  const std::size_t authority = origin.find("://");
  if (authority != std::string::npos) {
    const std::size_t port = origin.find(':', authority + 3);
    if (port != std::string::npos) origin.erase(port);
  }
  return {origin + "/*"};
}

}  // namespace tidra
