// The content-security-policy steps, with a test policy (the shipped settings
// hold none).
#include <gtest/gtest.h>

#include <set>

#include "core/serve.hpp"
#include "test_assets.hpp"

namespace tidra {
namespace {

// Nonces 11, 12, 13, ... so results are predictable.
NonceSource counting_nonces() {
  // The counter is held through a shared pointer, so copies of the source go on counting together
  // instead of each starting again at 11.
  auto next = std::make_shared<std::uint64_t>(11);
  return [next] { return (*next)++; };
}

const std::vector<CspHashSource> kHashes = {
    {CspHashSource::Kind::Script, "'sha256-S'"},
    {CspHashSource::Kind::Style, "'sha256-T'"},
};

const std::string kPage =
    "<script nonce=\"__TIDRA_SCRIPT_NONCE__\"></script><script nonce=\"__TIDRA_SCRIPT_NONCE__\"></script>"
    "<style nonce=\"__TIDRA_STYLE_NONCE__\"></style>";

// One call of apply_csp_policy: the policy, the directives it must leave alone (false for none,
// true for all, or a list of names), the hashes on offer, and the document before and after.
struct PolicyCase {
  std::string name;
  CspPolicy policy;
  DisablePolicyModification disable;
  std::vector<CspHashSource> hashes;
  std::string html;
  std::string expected_policy;
  std::string expected_html;
};

// In kPage the two script placeholders take 11 and 12 and the style placeholder 13, so script
// nonces are drawn before style nonces. Added sources follow those already in a directive, in the
// order 'self', nonces, hashes. A directive that is switched off gets neither nonces nor hashes,
// and its placeholders stay in the document.
TEST(CspPolicySteps, Table) {
  const PolicyCase cases[] = {
      {"nonces_and_hashes_added", std::string("default-src 'self'; img-src *"), false, kHashes, kPage,
       "default-src 'self'; img-src *; script-src 'self' 'nonce-11' 'nonce-12' 'sha256-S'; "
       "style-src 'self' 'nonce-13' 'sha256-T'",
       R"(<script nonce="11"></script><script nonce="12"></script><style nonce="13"></style>)"},
      {"existing_self_not_repeated", std::string("script-src 'self' https://cdn; style-src 'unsafe-inline'"), false,
       kHashes, "<p>", "script-src 'self' https://cdn 'sha256-S'; style-src 'unsafe-inline' 'self' 'sha256-T'", "<p>"},
      {"nothing_to_add_creates_nothing",
       std::string("default-src 'none'"),
       false,
       {},
       "<p>",
       "default-src 'none'",
       "<p>"},
      {"modification_disabled", std::string("default-src 'self'"), true, kHashes, kPage, "default-src 'self'", kPage},
      {"only_style_src_disabled", std::string("default-src 'self'"), std::vector<std::string>{"style-src"}, kHashes,
       kPage, "default-src 'self'; script-src 'self' 'nonce-11' 'nonce-12' 'sha256-S'",
       R"(<script nonce="11"></script><script nonce="12"></script><style nonce="__TIDRA_STYLE_NONCE__"></style>)"},
      {"directive_map_form",
       CspDirectives{{"default-src", {"'self'"}}, {"connect-src", {"ipc:", "tidra:"}}},
       false,
       {kHashes[0]},
       "<p>",
       "default-src 'self'; connect-src ipc: tidra:; script-src 'self' 'sha256-S'",
       "<p>"},
      {"policy_text_whitespace",
       std::string("  default-src   'self' ;;  img-src  data: "),
       false,
       {},
       "",
       "default-src 'self'; img-src data:",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SecuritySettings security;
    security.dangerous_disable_asset_csp_modification = c.disable;
    // The document is rewritten in place, so each case works on its own copy.
    std::string html = c.html;
    EXPECT_EQ(apply_csp_policy(c.policy, security, c.hashes, html, counting_nonces()), c.expected_policy);
    EXPECT_EQ(html, c.expected_html);
  }
}

TEST(CspPolicySteps, ServedHtmlCarriesThePolicyAndOtherAssetsDoNot) {
  AssetTable table = test::make_test_table();
  // This hash belongs to one page, while the script hash in the expected policy comes with the
  // test table; both must reach the header.
  table.add_page_hash("/index.html", {CspHashSource::Kind::Style, "'sha256-PAGE'"});
  SecuritySettings security;
  security.csp = std::string("default-src 'self'");
  const AssetService service(table, security, Logger{}, counting_nonces());

  const AppResponse page = service.serve_app_request("tidra://localhost/");
  EXPECT_EQ(page.header("Content-Security-Policy").value_or("<none>"),
            "default-src 'self'; script-src 'self' 'sha256-SCRIPTHASH'; style-src 'self' 'sha256-PAGE'");
  EXPECT_EQ(page.header("Content-Type").value_or(""), "text/html");

  const AppResponse script = service.serve_app_request("tidra://localhost/assets/index-AbCd1234.js");
  EXPECT_FALSE(script.header("Content-Security-Policy").has_value());
  EXPECT_EQ(test::text_of(script.body), test::kScript);
}

TEST(CspPolicySteps, OperatingSystemNoncesAreFreshPerPlaceholder) {
  SecuritySettings security;
  std::string html = kPage;
  const std::string policy = apply_csp_policy(std::string("default-src 'self'"), security, {}, html, os_nonce_source());
  EXPECT_EQ(html.find("__TIDRA_"), std::string::npos);
  std::set<std::string> nonces;
  for (std::size_t at = 0; (at = policy.find("'nonce-", at)) != std::string::npos; ++at) {
    // The text 'nonce- with its opening quote is 7 characters long, so the digits start at at + 7
    // and run to the closing quote. For 'nonce-11' found at 0, the quote is at 9 and the length is
    // 9 - 0 - 7 = 2.
    const auto end = policy.find('\'', at + 7);
    const std::string digits = policy.substr(at + 7, end - at - 7);
    EXPECT_FALSE(digits.empty());
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    // The same number must stand in quotes in the document, since a browser accepts an inline
    // script or style by nonce only if its attribute matches the policy.
    EXPECT_NE(html.find("\"" + digits + "\""), std::string::npos);
    nonces.insert(digits);
  }
  // Two script placeholders and one style placeholder make three nonces; a repeated one would
  // collapse in the set and lower the count.
  EXPECT_EQ(nonces.size(), 3U);
}

}  // namespace
}  // namespace tidra
