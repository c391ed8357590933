// The real embedded page, as the build packed it: the document, script and
// style sheet refer to each other, every asset unpacks, the script hash
// matches the script, the fonts are separate assets the style sheet names, and
// the page is served with the expected types.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "core/serve.hpp"
#include "pack.hpp"
#include "test_assets.hpp"

namespace tidra {
namespace {

TEST(EmbeddedPage, IndexScriptAndStyleAgree) {
  const AssetTable table = embedded_asset_table();
  const auto index = table.get("/index.html");
  ASSERT_TRUE(index);
  const auto shape = pack::inspect_index_html(test::text_of(*index));
  for (const auto& key : table.keys()) EXPECT_TRUE(table.get(key)) << key << " does not unpack";
  ASSERT_TRUE(table.get(shape.script_path)) << shape.script_path;
  ASSERT_TRUE(table.get(shape.style_path)) << shape.style_path;

  ASSERT_EQ(table.global_hashes().size(), 1U);
  const auto& hash = table.global_hashes().front();
  EXPECT_EQ(hash.kind, CspHashSource::Kind::Script);
  EXPECT_EQ(hash.source.size(), 53U);
  EXPECT_EQ(hash.source, pack::sha256_hash_source(*table.get(shape.script_path)));
  EXPECT_TRUE(table.per_page_hashes().empty());

  const SecuritySettings security;
  const AssetService service(table, security);
  const struct {
    std::string uri, type;
  } cases[] = {
      {"tidra://localhost", "text/html"},
      {"tidra://localhost/", "text/html"},
      {"tidra://localhost" + shape.script_path, "text/javascript"},
      {"tidra://localhost" + shape.style_path, "text/css"},
  };
  for (const auto& c : cases) {
    const AppResponse r = service.serve_app_request(c.uri);
    EXPECT_EQ(r.status, 200) << c.uri;
    EXPECT_EQ(r.header("Content-Type").value_or(""), c.type) << c.uri;
    EXPECT_FALSE(r.header("Content-Security-Policy")) << c.uri;
  }
  // Served byte for byte: no policy rewrites the document.
  EXPECT_EQ(service.serve_app_request("tidra://localhost/").body, *index);
}

// Inter in every subset and weight the page uses, each its own woff2 asset;
// the style sheet loads them by absolute path from the table and carries no
// inlined font data, so every font the page asks for is served from here.
TEST(EmbeddedPage, FontsAreSeparateAssetsTheStyleSheetNames) {
  const AssetTable table = embedded_asset_table();
  const auto index = table.get("/index.html");
  ASSERT_TRUE(index);
  const auto shape = pack::inspect_index_html(test::text_of(*index));
  const auto style = table.get(shape.style_path);
  ASSERT_TRUE(style);
  const std::string css = test::text_of(*style);
  EXPECT_EQ(css.find("data:"), std::string::npos) << "the style sheet inlines a resource";

  std::set<std::string> named;
  const std::regex url_pattern(R"re(url\(\s*["']?([^"')\s]+)["']?\s*\))re");
  for (auto it = std::sregex_iterator(css.begin(), css.end(), url_pattern); it != std::sregex_iterator(); ++it)
    named.insert((*it)[1].str());
  const auto keys = table.keys();
  for (const auto& url : named) {
    EXPECT_EQ(url.rfind("/assets/", 0), 0U) << url << " is not a path on the page's own origin";
    EXPECT_NE(std::find(keys.begin(), keys.end(), url), keys.end()) << url << " is not in the table";
  }

  const SecuritySettings security;
  const AssetService service(table, security);
  const char* subsets[] = {"latin", "latin-ext", "cyrillic", "cyrillic-ext", "greek", "greek-ext", "vietnamese"};
  const char* weights[] = {"300", "400", "500", "600"};
  std::size_t fonts = 0;
  for (const auto& key : keys)
    if (key.ends_with(".woff2")) ++fonts;
  EXPECT_EQ(fonts, std::size(subsets) * std::size(weights));
  for (const char* subset : subsets) {
    for (const char* weight : weights) {
      const std::regex name("/assets/inter-" + std::string(subset) + "-" + weight + "-normal-[\\w-]+\\.woff2");
      const auto found =
          std::find_if(keys.begin(), keys.end(), [&](const std::string& key) { return std::regex_match(key, name); });
      ASSERT_NE(found, keys.end()) << "no asset for Inter " << subset << " " << weight;
      EXPECT_TRUE(named.contains(*found)) << *found << " is not named by the style sheet";
      const AppResponse r = service.serve_app_request("tidra://localhost" + *found);
      EXPECT_EQ(r.status, 200) << *found;
      EXPECT_EQ(r.header("Content-Type").value_or(""), "font/woff2") << *found;
      EXPECT_EQ(r.body, *table.get(*found)) << *found;
    }
  }
}

}  // namespace
}  // namespace tidra
