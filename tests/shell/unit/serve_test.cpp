// The page service end to end: request URI -> status, headers, body.
#include <gtest/gtest.h>

#include "core/serve.hpp"
#include "test_assets.hpp"

namespace tidra {
namespace {

using test::text_of;

// One request with the answer it must get. The name becomes part of the test's name, and the body
// is compared byte for byte.
struct RequestCase {
  std::string name;
  std::string uri;
  int status;
  std::string content_type;
  std::string body;
};

// GoogleTest finds this function through the namespace of RequestCase and uses it to print a
// parameter. Printing the name alone keeps long values, such as the 100000-character path, out of
// the output.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class ServeRequest : public ::testing::TestWithParam<RequestCase> {};

// Runs once for each RequestCase in the list below. The security settings are the defaults, which
// carry no policy, so no Content-Security-Policy header may appear whatever the path.
TEST_P(ServeRequest, AnswersFromTheTable) {
  const auto& c = GetParam();
  const AssetTable table = test::make_test_table();
  const SecuritySettings security;
  const AppResponse r = serve_app_request(table, security, c.uri);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.header("Content-Type").value_or("<none>"), c.content_type);
  EXPECT_EQ(text_of(r.body), c.body);
  EXPECT_EQ(r.header("Access-Control-Allow-Origin").value_or("<none>"), "tidra://localhost");
  EXPECT_FALSE(r.header("Content-Security-Policy").has_value());
}

const std::string kIndex(test::kIndexHtml);
const std::string kJs(test::kScript);
const std::string kCss(test::kStyle);
// Long enough to show that the length of a path alone neither fails the request nor changes the
// fallback to the index page.
const std::string kLongPath(100000, 'a');

// All of these answer 200, because a path that matches no asset ends at the index page. Before
// that, /docs is tried as docs.html, and /guide/ loses its slash and is found as guide/index.html.
// The content type follows the body that is served: /missing.png gets text/html. A wrong scheme or
// host also ends at the index, even when the path names an asset. Dot segments give the index page
// and nothing from outside the table. The lambda supplies the test names, which must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, ServeRequest,
    ::testing::Values(
        RequestCase{"bare_origin", "tidra://localhost", 200, "text/html", kIndex},
        RequestCase{"origin_slash", "tidra://localhost/", 200, "text/html", kIndex},
        RequestCase{"index_by_name", "tidra://localhost/index.html", 200, "text/html", kIndex},
        RequestCase{"script", "tidra://localhost/assets/index-AbCd1234.js", 200, "text/javascript", kJs},
        RequestCase{"style", "tidra://localhost/assets/index-XyZw5678.css", 200, "text/css", kCss},
        RequestCase{"query_and_fragment", "tidra://localhost/assets/index-AbCd1234.js?v=2&x#top", 200,
                    "text/javascript", kJs},
        RequestCase{"fragment_only", "tidra://localhost/assets/index-AbCd1234.js#a?b", 200, "text/javascript", kJs},
        RequestCase{"trailing_slash", "tidra://localhost/assets/index-AbCd1234.js/", 200, "text/javascript", kJs},
        RequestCase{"percent_escaped_hyphen", "tidra://localhost/assets/index%2DAbCd1234.js", 200, "text/javascript",
                    kJs},
        RequestCase{"double_leading_slash", "tidra://localhost//assets/index-AbCd1234.js", 200, "text/javascript", kJs},
        RequestCase{"unknown_without_extension", "tidra://localhost/settings", 200, "text/html", kIndex},
        RequestCase{"unknown_png_typed_by_content", "tidra://localhost/missing.png", 200, "text/html", kIndex},
        RequestCase{"assets_directory", "tidra://localhost/assets/", 200, "text/html", kIndex},
        RequestCase{"html_extension_fallback", "tidra://localhost/docs", 200, "text/html",
                    std::string(test::kDocsHtml)},
        RequestCase{"directory_index_fallback", "tidra://localhost/guide/", 200, "text/html",
                    std::string(test::kGuideHtml)},
        RequestCase{"png_by_signature", "tidra://localhost/logo.png", 200, "image/png", std::string(test::kPng)},
        RequestCase{"corrupt_asset_counts_as_absent", "tidra://localhost/broken.js", 200, "text/html", kIndex},
        RequestCase{"other_host", "tidra://example.com/assets/index-AbCd1234.js", 200, "text/html", kIndex},
        RequestCase{"other_scheme", "https://localhost/assets/index-AbCd1234.js", 200, "text/html", kIndex},
        RequestCase{"scheme_case_differs", "TIDRA://localhost/assets/index-AbCd1234.js", 200, "text/html", kIndex},
        RequestCase{"host_prefix_only", "tidra://localhostx/assets/index-AbCd1234.js", 200, "text/html", kIndex},
        RequestCase{"empty_uri", "", 200, "text/html", kIndex},
        RequestCase{"invalid_percent_escape", "tidra://localhost/%zz%4", 200, "text/html", kIndex},
        RequestCase{"lone_percent", "tidra://localhost/%", 200, "text/html", kIndex},
        RequestCase{"invalid_utf8", "tidra://localhost/%FF%FE%C3", 200, "text/html", kIndex},
        RequestCase{"encoded_nul", "tidra://localhost/assets/index-AbCd1234.js%00", 200, "text/html", kIndex},
        RequestCase{"dot_dot", "tidra://localhost/../../etc/passwd", 200, "text/html", kIndex},
        RequestCase{"dot_dot_inside_assets", "tidra://localhost/assets/../index.html", 200, "text/html", kIndex},
        RequestCase{"encoded_dot_dot", "tidra://localhost/%2e%2e/%2e%2e/etc/passwd", 200, "text/html", kIndex},
        RequestCase{"very_long_path", "tidra://localhost/" + kLongPath, 200, "text/html", kIndex}),
    [](const auto& info) { return info.param.name; });

// Without index.html the last fallback has nothing to serve, and the answer is a 500. The body
// shows the normalised path, not the raw one: /a/b/ loses its outer slashes, %2Fdeep is decoded
// after the leading slash is cut and so keeps one, and an empty path reads index.html.
TEST(ServeRequest, TableWithoutIndexAnswers500WithThePath) {
  const AssetTable table = test::make_table_without_index();
  const SecuritySettings security;
  const struct {
    std::string uri;
    std::string body;
  } cases[] = {
      {"tidra://localhost/nothing", "asset not found: nothing"},
      {"tidra://localhost/a/b/", "asset not found: a/b"},
      {"tidra://localhost/%2Fdeep", "asset not found: /deep"},
      {"tidra://localhost", "asset not found: index.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    const AppResponse r = serve_app_request(table, security, c.uri);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(text_of(r.body), c.body);
    // The whole list is compared, so an extra header or another order fails. Content-Type comes
    // first here, while on a 200 it follows Access-Control-Allow-Origin.
    const std::vector<std::pair<std::string, std::string>> expected_headers = {
        {"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", "tidra://localhost"}};
    EXPECT_EQ(r.headers, expected_headers);
  }
  // A path that names an asset is still served.
  EXPECT_EQ(serve_app_request(table, security, "tidra://localhost/assets/index-XyZw5678.css").status, 200);
}

// Headers are kept as a list of pairs, and this test fixes their order. A change that adds a
// header or moves one has to be made here as well.
TEST(ServeRequest, HeadersOfASuccessfulResponseInOrder) {
  const AssetTable table = test::make_test_table();
  SecuritySettings security;
  EXPECT_EQ(serve_app_request(table, security, "tidra://localhost/").headers,
            (std::vector<std::pair<std::string, std::string>>{{"Access-Control-Allow-Origin", "tidra://localhost"},
                                                              {"Content-Type", "text/html"}}));

  // Extra response headers come first on a 200, and not on the fresh 500.
  security.headers = std::vector<std::pair<std::string, std::string>>{{"X-Frame-Options", "DENY"}};
  EXPECT_EQ(serve_app_request(table, security, "tidra://localhost/").headers.front(),
            (std::pair<std::string, std::string>{"X-Frame-Options", "DENY"}));
  // The 500 is built without the configured headers, so X-Frame-Options must be absent although
  // the same settings put it on the 200 above.
  const AssetTable no_index = test::make_table_without_index();
  EXPECT_FALSE(serve_app_request(no_index, security, "tidra://localhost/x").header("X-Frame-Options"));
}

// The log shows the order of the search: the path itself, then with .html added, then as a folder
// with index.html, then the index page. Each fallback leaves one Debug line that names the
// normalised path, and just the final miss is an Error.
TEST(ResolveAsset, FallbackDiagnosticsGoToTheLog) {
  const AssetTable table = test::make_table_without_index();
  const SecuritySettings security;
  // Logger is given the sink's address, so the sink has to live until resolve_asset has returned.
  CapturingLogSink sink;
  const auto result = resolve_asset(table, security, "/missing/", Logger(&sink));
  // std::get in the next line throws if the variant holds the other type, so the test stops here
  // first.
  ASSERT_TRUE(std::holds_alternative<AssetNotFound>(result));
  EXPECT_EQ(std::get<AssetNotFound>(result).path, "missing");
  const std::vector<std::pair<LogLevel, std::string>> expected = {
      {LogLevel::Debug, "Asset `missing` not found; fallback to missing.html"},
      {LogLevel::Debug, "Asset `missing` not found; fallback to missing/index.html"},
      {LogLevel::Debug, "Asset `missing` not found; fallback to index.html"},
      {LogLevel::Error, "asset not found: missing"},
  };
  EXPECT_EQ(sink.entries, expected);
}

// The search ends at the first match, before any fallback line is written. The result has no csp
// because the default settings define no policy.
TEST(ResolveAsset, ExactHitLogsNothing) {
  const AssetTable table = test::make_test_table();
  CapturingLogSink sink;
  const auto result = resolve_asset(table, SecuritySettings{}, "/assets/index-AbCd1234.js", Logger(&sink));
  ASSERT_TRUE(std::holds_alternative<ResolvedAsset>(result));
  EXPECT_TRUE(sink.entries.empty());
  EXPECT_FALSE(std::get<ResolvedAsset>(result).csp.has_value());
}

TEST(RequestPath, CutsQueryFragmentAndOrigin) {
  const struct {
    std::string uri, path;
  } cases[] = {
      {"tidra://localhost", ""},
      {"tidra://localhost/", "/"},
      {"tidra://localhost/a?b#c", "/a"},
      {"tidra://localhost?x=/etc", ""},
      {"tidra://localhost#/frag", ""},
      {"tidra://other/a", ""},
      {"tidra://localhost:8080/a", ":8080/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(request_path_from_uri(c.uri), c.path) << c.uri;
}

// At most one slash is cut from each end: /a// gives a/ and //a gives /a. An empty rest becomes
// index.html, and percent escapes are decoded only after that. So %2F ends as an empty string and
// not as index.html, because it was not empty when that was tested. Broken escapes such as %zz
// stay as they are, and bytes that are not UTF-8 become the replacement character.
TEST(AssetPath, NormalisesAsTheLookupExpects) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", "index.html"}, {"/", "index.html"}, {"/a/", "a"},
      {"//a", "/a"},      {"/%2D", "-"},       {"/%41%42", "AB"},
      {"/%zz", "%zz"},    {"/%", "%"},         {"/%FF", "\xEF\xBF\xBD"},
      {"/a%20b", "a b"},  {"/a//", "a/"},      {"%2F", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalize_asset_path(c.in), c.out) << c.in;
}

// The bytes EF BF BD are U+FFFD, the replacement character. One of them stands for the longest
// start of a sequence that could still have become valid: E2 82 is such a start and gives one. ED
// may not be followed by A0, so ED A0 80 breaks at once and gives three, one for each byte. F4 90
// 80 80 gives four in the same way.
TEST(Utf8Lossy, ReplacesInvalidSequencesByMaximalSubparts) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"\xE2\x82", "\xEF\xBF\xBD"},  // truncated 3-byte sequence: one replacement
      {"\xE2\x82x", "\xEF\xBF\xBDx"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong lead and a stray continuation
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    // The copy goes through the string's iterators and turns each char into an unsigned byte, so
    // \xFF arrives as 255 also where char is signed.
    const std::vector<std::uint8_t> bytes(c.in.begin(), c.in.end());
    EXPECT_EQ(utf8_lossy(bytes), c.out);
  }
}

}  // namespace
}  // namespace tidra
