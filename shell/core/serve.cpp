/*
 * Answers page requests from an asset table. serve_app_request reduces the URI to a path and
 * resolve_asset tries it, then its fallbacks, against the table. An HTML hit goes through the
 * policy step when a policy is configured, and the outcome becomes a 200 response, or a 500 with a
 * plain text message if no candidate exists.
 */
#include "core/serve.hpp"

#include "core/random.hpp"

namespace tidra {
namespace {

// Table lookups use keys with a leading slash, so one is added where the path lacks it; an empty
// path becomes "/".
std::string asset_key(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  std::string key;
  key.reserve(path.size() + 1);
  key += '/';
  key += path;
  return key;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

NonceSource os_nonce_source() { return os_random_u64; }

std::optional<std::string_view> AppResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return std::string_view(value);
  return std::nullopt;
}

// An empty nonce function is swapped for the system source here, so resolve_asset can pass nonce_
// on without testing it.
AssetService::AssetService(const AssetTable& table, const SecuritySettings& security, Logger log, NonceSource nonce)
    : table_(table), security_(security), log_(log), nonce_(nonce ? std::move(nonce) : os_nonce_source()) {}

ResolveResult AssetService::resolve_asset(std::string_view raw_path) const {
  const std::string path = normalize_asset_path(raw_path);

  // Exact key, then "<path>.html", "<path>/index.html" and "/index.html".
  struct Candidate {
    std::string key;
    std::string shown;  // how the candidate is named in the fallback diagnostic
  };
  // For "about" the keys tried are "/about", "/about.html", "/about/index.html" and "/index.html".
  // An unknown path therefore gets the start page, and the lookup fails only if that is absent
  // too.
  const Candidate candidates[] = {
      {asset_key(path), path},
      {asset_key(path + ".html"), path + ".html"},
      {asset_key(path + "/index.html"), path + "/index.html"},
      {"/index.html", "index.html"},
  };

  std::optional<std::vector<std::uint8_t>> bytes;
  const Candidate* matched = nullptr;
  for (std::size_t i = 0; i < std::size(candidates); ++i) {
    bytes = table_.get(candidates[i].key);
    if (bytes) {
      matched = &candidates[i];
      break;
    }
    // The last candidate has no successor; the test keeps candidates[i + 1] inside the array.
    if (i + 1 < std::size(candidates))
      log_.debug("Asset `" + path + "` not found; fallback to " + candidates[i + 1].shown);
  }
  if (!matched || !bytes) {  // found together
    AssetNotFound failure{path};
    log_.error(failure.message());
    return failure;
  }

  ResolvedAsset asset;
  // Tests the key that matched, not the requested path, since a fallback can answer "about" with
  // an HTML page.
  if (ends_with(matched->key, ".html")) {
    std::string html = utf8_lossy(*bytes);
    // The policy step rewrites html in place, so the bytes may be copied from it only afterwards.
    if (security_.csp)
      asset.csp = apply_csp_policy(*security_.csp, security_, table_.hash_sources(matched->key), html, nonce_);
    asset.bytes.assign(html.begin(), html.end());
  } else {
    asset.bytes = std::move(*bytes);
  }
  asset.mime_type = guess_mime_type(asset.bytes, path);
  return asset;
}

AppResponse AssetService::serve_app_request(std::string_view uri) const {
  const std::string path = request_path_from_uri(uri);

  AppResponse response;
  response.status = 200;
  // Configured headers go in first; as header() returns the first match, it reports the configured
  // value for a repeated name.
  if (security_.headers)
    for (const auto& header : *security_.headers) response.headers.push_back(header);
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(kPageOrigin));

  auto result = resolve_asset(path);
  if (auto* asset = std::get_if<ResolvedAsset>(&result)) {
    response.headers.emplace_back("Content-Type", std::move(asset->mime_type));
    if (asset->csp) response.headers.emplace_back("Content-Security-Policy", std::move(*asset->csp));
    response.body = std::move(asset->bytes);
    return response;
  }

  const auto& failure = std::get<AssetNotFound>(result);
  // Starts a fresh response, so the configured headers gathered above are not sent with an error.
  AppResponse error;
  error.status = 500;
  error.headers.emplace_back("Content-Type", "text/plain");
  error.headers.emplace_back("Access-Control-Allow-Origin", std::string(kPageOrigin));
  const std::string text = failure.message();
  error.body.assign(text.begin(), text.end());
  return error;
}

// The temporary service keeps its references only during this call, and the result owns its data.
ResolveResult resolve_asset(const AssetTable& table, const SecuritySettings& security, std::string_view path,
                            Logger log) {
  return AssetService(table, security, log).resolve_asset(path);
}

AppResponse serve_app_request(const AssetTable& table, const SecuritySettings& security, std::string_view uri,
                              Logger log) {
  return AssetService(table, security, log).serve_app_request(uri);
}

}  // namespace tidra
