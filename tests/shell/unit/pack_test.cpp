// The build-time packer: page shape checks, the script hash, the packed table.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/assets.hpp"
#include "pack.hpp"
#include "test_assets.hpp"

namespace tidra::pack {
namespace {

namespace fs = std::filesystem;

// Both tags name a file under /assets/ as name, hyphen, hash and extension. The stylesheet's hash
// Xy_Z-567 itself holds an underscore and a hyphen, so a check that cut the name at its last
// hyphen would see just 567.
const std::string kScriptTag = R"(<script type="module" crossorigin src="/assets/index-AbCd1234.js"></script>)";
const std::string kStyleTag = R"(<link rel="stylesheet" crossorigin href="/assets/style-Xy_Z-567.css">)";

// Wraps the given tags in the smallest full page. The body is empty, so what the inspection finds
// comes from the head argument alone.
std::string page(const std::string& head) {
  return "<!doctype html><html><head>" + head + "</head><body></body></html>";
}

// The icon link shows that a link tag counts as a stylesheet through its rel value, not through
// being a link. A script with a src has no inline text, so it adds nothing to inline_hashes.
TEST(InspectIndexHtml, AcceptsOneHashedModuleScriptAndStylesheet) {
  const auto shape = inspect_index_html(page(kScriptTag + kStyleTag + R"(<link rel="icon" href="/favicon.svg">)"));
  EXPECT_EQ(shape.script_path, "/assets/index-AbCd1234.js");
  EXPECT_EQ(shape.style_path, "/assets/style-Xy_Z-567.css");
  EXPECT_TRUE(shape.inline_hashes.empty());
}

// Script and style hold the same text and so get the same hash; just the script flag tells the two
// entries apart. The hash covers the text between the tags, here the three bytes of abc, and the
// module script with a src adds no third entry.
TEST(InspectIndexHtml, InlineScriptsAndStylesAreHashed) {
  const auto shape = inspect_index_html(page(kScriptTag + kStyleTag + "<script>abc</script><style>abc</style>"));
  ASSERT_EQ(shape.inline_hashes.size(), 2U);
  EXPECT_TRUE(shape.inline_hashes[0].script);
  EXPECT_FALSE(shape.inline_hashes[1].script);
  EXPECT_EQ(shape.inline_hashes[0].source, "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

// Each page starts from the accepted shape and breaks it in one place, so the message can be tied
// to that one rule. The count in the message is checked too: two module scripts must be reported
// as "found 2".
TEST(InspectIndexHtml, RejectsOtherShapesWithAClearMessage) {
  const struct {
    std::string name, html, message;
  } cases[] = {
      {"no_script", page(kStyleTag), "exactly one module script, found 0"},
      {"two_scripts", page(kScriptTag + kScriptTag + kStyleTag), "exactly one module script, found 2"},
      {"classic_script", page(kScriptTag + kStyleTag + R"(<script src="/x.js"></script>)"), "non-module script"},
      {"no_stylesheet", page(kScriptTag), "exactly one stylesheet, found 0"},
      {"two_stylesheets", page(kScriptTag + kStyleTag + kStyleTag), "exactly one stylesheet, found 2"},
      {"unhashed_script", page(R"(<script type="module" src="/assets/index.js"></script>)" + kStyleTag),
       "not a content-hashed file under /assets/"},
      {"script_elsewhere", page(R"(<script type="module" src="/js/index-AbCd1234.js"></script>)" + kStyleTag),
       "not a content-hashed file under /assets/"},
      {"remote_stylesheet", page(kScriptTag + R"(<link rel="stylesheet" href="https://cdn/x-AbCd1234.css">)"),
       "not a content-hashed file under /assets/"},
      {"unclosed_script", page(R"(<script type="module" src="/assets/index-AbCd1234.js">)"), "without </script>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT_THROW would check the exception type but not its text, so the call is wrapped by
    // hand. ADD_FAILURE records a failure without throwing, and the loop goes on to the next case.
    try {
      inspect_index_html(c.html);
      ADD_FAILURE() << "accepted";
    } catch (const PackError& e) {
      // A substring match leaves the packer free to add details, such as the offending path,
      // around the expected words.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// If the commented copy were counted, the page would have two module scripts and be refused, as in
// the two_scripts case above.
TEST(InspectIndexHtml, CommentedOutTagsDoNotCount) {
  const auto shape = inspect_index_html(page(kScriptTag + kStyleTag + "<!-- " + kScriptTag + " -->"));
  EXPECT_EQ(shape.script_path, "/assets/index-AbCd1234.js");
}

// The length is fixed because a SHA-256 digest is 32 bytes, which base64 turns into 44 characters.
// With the 7 characters of sha256- and the two quotes that makes 53. The quotes are part of the
// value, as a Content-Security-Policy source needs them.
TEST(Sha256HashSource, Is53CharactersOfQuotedBase64) {
  const std::vector<std::uint8_t> empty;
  EXPECT_EQ(sha256_hash_source(empty), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(sha256_hash_source(test::bytes_of("abc")).size(), 53U);
}

// Gives each test its own dist folder on disk, since pack_dist reads real files. SetUp makes the
// folder and an empty assets folder in it, and TearDown removes both with whatever the test wrote.
class PackDist : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps test processes that run at the same time out of each other's
    // folders.
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tidra-pack-test-" + std::to_string(rd()));
    fs::create_directories(dir_ / "assets");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before pack_dist reads it. Binary mode keeps the bytes as given. The parent
  // folder must exist, because a stream does not create one.
  void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel, std::ios::binary) << text; }
  fs::path dir_;
};

// The index is written first but comes last in the table: the assets are ordered by key, and
// "/assets/..." sorts before "/index.html". The checks below rely on these positions.
TEST_F(PackDist, PacksEveryFileAndHashesTheScript) {
  const std::string html = page(kScriptTag + kStyleTag);
  const std::string script(50000, 'x');
  write("index.html", html);
  write("assets/index-AbCd1234.js", script);
  write("assets/style-Xy_Z-567.css", "body{}");

  const PackedTable table = pack_dist(dir_);
  // This has to be an ASSERT, because the lines below index the first three entries.
  ASSERT_EQ(table.assets.size(), 3U);
  EXPECT_EQ(table.assets[0].key, "/assets/index-AbCd1234.js");
  EXPECT_EQ(table.assets[1].key, "/assets/style-Xy_Z-567.css");
  EXPECT_EQ(table.assets[2].key, "/index.html");
  // Unpacking must give back the exact input. The dereference relies on brotli_unpack having
  // returned a value.
  EXPECT_EQ(test::text_of(*brotli_unpack(table.assets[0].brotli)), script);
  EXPECT_EQ(test::text_of(*brotli_unpack(table.assets[2].brotli)), html);
  EXPECT_LT(table.assets[0].brotli.size(), 100U) << "quality 11 packs a run of one byte tightly";
  // One hash for three files: the stylesheet gets none, and the page has no inline code to hash.
  // The hash is taken over the script as written, not over its brotli form.
  ASSERT_EQ(table.global_hashes.size(), 1U);
  EXPECT_EQ(table.global_hashes[0].source, sha256_hash_source(test::bytes_of(script)));
  EXPECT_TRUE(table.index_page_hashes.empty());

  const std::string source = generate_table_source(table, "test");
  // The number in kAsset2 is the position in table.assets, where /index.html stands at index 2.
  EXPECT_NE(source.find("table.add_static(\"/index.html\", kAsset2);"), std::string::npos);
  EXPECT_NE(source.find("add_global_hash({CspHashSource::Kind::Script, \"" + table.global_hashes[0].source + "\"})"),
            std::string::npos);
  const std::string depfile = generate_depfile("out.cpp", table);
  // rfind with start position 0 can match only at the beginning, so this is a "starts with" check:
  // the depfile must open with the target and its colon.
  EXPECT_EQ(depfile.rfind("out.cpp:", 0), 0U);
  EXPECT_NE(depfile.find("index-AbCd1234.js"), std::string::npos);
}

// The three failures are met in the order of the packer's needs: no folder, a folder without
// index.html, then a page that names a script that is not there. The stylesheet is written so that
// the script is the one file missing in the last step.
TEST_F(PackDist, FailsWhenTheInputIsIncomplete) {
  EXPECT_THROW(pack_dist(dir_ / "missing"), PackError);
  EXPECT_THROW(pack_dist(dir_), PackError);  // no index.html
  write("index.html", page(kScriptTag + kStyleTag));
  write("assets/style-Xy_Z-567.css", "body{}");
  try {
    pack_dist(dir_);
    ADD_FAILURE() << "accepted a missing script";
  } catch (const PackError& e) {
    // The message must give the path as the page names it, so that the build log shows which
    // reference is broken.
    EXPECT_NE(std::string(e.what()).find("/assets/index-AbCd1234.js, which is not in"), std::string::npos);
  }
}

}  // namespace
}  // namespace tidra::pack
