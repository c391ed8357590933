// Fuzz target for resolve_asset and serve_app_request: every request, however
// malformed, must get a defined answer from the table or the status-500
// response, never a crash and never bytes from outside the table.
//
// Input: byte 0 selects the variant, the rest is the request text.
//   bit 0: 0 = request URI under "tidra://localhost", 1 = the raw text as URI
//   bit 1: table without "/index.html"
//   bit 2: a content-security policy is configured
//   bit 3: call resolve_asset with the text as a path instead
#include <brotli/encode.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/serve.hpp"

namespace {

using namespace tidra;

std::vector<std::uint8_t> compress(std::string_view text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                             reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()))
    std::abort();
  out.resize(size);
  return out;
}

struct Fixture {
  static constexpr std::string_view kIndex =
      "<!doctype html><html><head><script type=\"module\" nonce=\"__TIDRA_SCRIPT_NONCE__\" "
      "src=\"/assets/index-AbCd1234.js\"></script></head><body></body></html>";
  static constexpr std::string_view kScript = "console.log('fuzz');";
  static constexpr std::string_view kStyle = "body{margin:0}";
  static constexpr std::string_view kDocs = "<p>docs</p>";

  AssetTable with_index, without_index;
  SecuritySettings plain, with_policy;
  std::set<std::string> known_bodies;  // every body the table can produce without a policy
  std::string rewritten_index;         // the index page with its nonce placeholder filled in
  std::set<std::string> html_bodies;   // bodies of HTML assets (they carry the policy)

  Fixture() {
    for (AssetTable* t : {&with_index, &without_index}) {
      t->add_owned("/assets/index-AbCd1234.js", compress(kScript));
      t->add_owned("/assets/index-XyZw5678.css", compress(kStyle));
      t->add_owned("/docs.html", compress(kDocs));
      t->add_owned("/dir/index.html", compress(kDocs));
      t->add_owned("/broken.js", std::vector<std::uint8_t>{1, 2, 3});
      t->add_global_hash({CspHashSource::Kind::Script, "'sha256-FUZZ'"});
    }
    with_index.add_owned("/index.html", compress(kIndex));
    with_policy.csp = std::string("default-src 'self'; img-src data:");
    for (auto body : {kIndex, kScript, kStyle, kDocs}) known_bodies.emplace(body);
    rewritten_index = std::string(kIndex);
    rewritten_index.replace(rewritten_index.find(kScriptNoncePlaceholder), kScriptNoncePlaceholder.size(), "42");
    html_bodies = {rewritten_index, std::string(kDocs)};
  }
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::uint64_t fixed_nonce() { return 42; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Fixture& f = fixture();
  const std::uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool raw_uri = (mode & 1) != 0;
  const bool no_index = (mode & 2) != 0;
  const bool policy = (mode & 4) != 0;
  const bool resolve_only = (mode & 8) != 0;
  const AssetTable& table = no_index ? f.without_index : f.with_index;
  const SecuritySettings& security = policy ? f.with_policy : f.plain;
  const AssetService service(table, security, Logger{}, fixed_nonce);

  if (resolve_only) {
    const ResolveResult result = service.resolve_asset(text);
    if (const auto* asset = std::get_if<ResolvedAsset>(&result)) {
      const std::string body(asset->bytes.begin(), asset->bytes.end());
      check(!asset->mime_type.empty());
      check(f.known_bodies.count(body) == 1 || f.rewritten_index == body);
      check(asset->csp.has_value() == (policy && f.html_bodies.count(body) == 1));
    } else {
      check(no_index);  // with an index page every path resolves
      check(std::get<AssetNotFound>(result).message().rfind("asset not found: ", 0) == 0);
    }
    return 0;
  }

  const std::string uri = raw_uri ? text : "tidra://localhost" + text;
  const AppResponse r = service.serve_app_request(uri);
  check(r.header("Access-Control-Allow-Origin") == std::optional<std::string_view>("tidra://localhost"));
  const std::string body(r.body.begin(), r.body.end());
  if (r.status == 200) {
    check(r.header("Content-Type").has_value());
    // Nothing from outside the table; the index page is rewritten only under a policy.
    check(policy ? (f.known_bodies.count(body) == 1 && body != Fixture::kIndex) || body == f.rewritten_index
                 : f.known_bodies.count(body) == 1);
    check(r.header("Content-Security-Policy").has_value() == (policy && f.html_bodies.count(body) == 1));
  } else {
    check(r.status == 500);
    check(no_index);
    check(body.rfind("asset not found: ", 0) == 0);
    check(r.header("Content-Type") == std::optional<std::string_view>("text/plain"));
  }
  // The MIME guess must cope with any bytes and any path.
  check(!guess_mime_type(std::span(data, size), text).empty());
  return 0;
}
