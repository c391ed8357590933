// The real embedded page, as the build packed it: three assets that refer to
// each other, each unpacks, the script hash matches the script, and the page
// is served with the expected types.
#include <gtest/gtest.h>

#include <regex>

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

  ASSERT_EQ(table.global_hashes().size(), 1u);
  const auto& hash = table.global_hashes().front();
  EXPECT_EQ(hash.kind, CspHashSource::Kind::Script);
  EXPECT_EQ(hash.source.size(), 53u);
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

}  // namespace
}  // namespace tidra
