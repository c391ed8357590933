// The page service: resolve_asset, guess_mime_type,
// serve_app_request and the content-security-policy steps.
// The app scheme is "tidra"; the page origin is "tidra://localhost".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/assets.hpp"
#include "core/log.hpp"
#include "core/settings.hpp"

namespace tidra {

inline constexpr std::string_view kAppScheme = "tidra";
inline constexpr std::string_view kPageOrigin = "tidra://localhost";
// Nonce placeholders a page build would write when a policy is configured.
inline constexpr std::string_view kScriptNoncePlaceholder = "__TIDRA_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__TIDRA_STYLE_NONCE__";

struct ResolvedAsset {
  std::vector<std::uint8_t> bytes;  // unpacked, or the rewritten HTML text
  std::string mime_type;
  std::optional<std::string> csp;  // only for HTML when a policy is configured
};

struct AssetNotFound {
  std::string path;  // the normalized path that was looked up
  std::string message() const { return "asset not found: " + path; }
};

using ResolveResult = std::variant<ResolvedAsset, AssetNotFound>;

struct AppResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in order
  std::vector<std::uint8_t> body;
  // First header with this exact name, or nullopt.
  std::optional<std::string_view> header(std::string_view name) const;
};

// Source of nonces: defaults to os_random_u64 (getrandom; throws FatalError
// "failed to get random bytes" on failure).
using NonceSource = std::function<std::uint64_t()>;
NonceSource os_nonce_source();

// ------------------------------------------------------------ free helpers --

// The request path of a full request URI: the part after the page's origin,
// without query or fragment; empty for any other origin.
std::string request_path_from_uri(std::string_view uri);
// The value of one hexadecimal digit, or -1 for any other character.
int hex_digit_value(char c);
// Percent-decode (invalid escapes kept literally), then lossy UTF-8
// (invalid sequences -> U+FFFD, maximal-subpart rule).
std::string percent_decode_lossy(std::string_view text);
std::string utf8_lossy(std::span<const std::uint8_t> bytes);
// The asset path a request path names: one trailing "/" taken off, decoded,
// then one leading "/" taken off ("index.html" for empty).
std::string normalize_asset_path(std::string_view path);

std::string guess_mime_type(std::span<const std::uint8_t> bytes, std::string_view path);

// The policy steps for one HTML page. `html` is rewritten in place
// (placeholders -> fresh nonces); returns the policy header text.
std::string apply_csp_policy(const CspPolicy& policy, const SecuritySettings& security,
                             const std::vector<CspHashSource>& hashes, std::string& html, const NonceSource& nonce);
// Parse a policy text into directives ("a b c; d e" -> {{"a",{"b","c"}},{"d",{"e"}}}).
CspDirectives parse_csp(std::string_view text);
std::string csp_to_string(const CspDirectives& directives);

// ---------------------------------------------------------------- service --

// Holds references to the table and the security settings (both normally in
// the AppContext): they must outlive the service. A FatalError escapes only
// when a policy is configured and the OS random source fails.
class AssetService {
 public:
  AssetService(const AssetTable& table, const SecuritySettings& security, Logger log = {}, NonceSource nonce = {});

  ResolveResult resolve_asset(std::string_view path) const;
  // `uri` is the FULL request URI text ("tidra://localhost/assets/x.js?q#f").
  AppResponse serve_app_request(std::string_view uri) const;

 private:
  const AssetTable& table_;
  const SecuritySettings& security_;
  Logger log_;
  NonceSource nonce_;
};

// Convenience wrappers (default: discarding log, OS nonces).
ResolveResult resolve_asset(const AssetTable& table, const SecuritySettings& security, std::string_view path,
                            Logger log = {});
AppResponse serve_app_request(const AssetTable& table, const SecuritySettings& security, std::string_view uri,
                              Logger log = {});

}  // namespace tidra
