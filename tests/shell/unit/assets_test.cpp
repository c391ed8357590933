/*
 * Checks how page assets are unpacked and looked up. Bytes are packed with Brotli and must come
 * back unchanged from brotli_unpack, while damaged streams give an empty result. AssetTable keeps
 * the packed bytes and unpacks them on each get, so an asset with bad bytes is listed but cannot
 * be fetched.
 */
#include <gtest/gtest.h>

#include "core/assets.hpp"
#include "pack.hpp"
#include "test_assets.hpp"

namespace tidra {
namespace {

// Gives the same bytes for the same length on each call, so a test can build the original again
// for comparison. Bytes are letters a to d with other values mixed in, which leaves the packer
// both repeats and irregular data.
std::vector<std::uint8_t> varied_bytes(std::size_t n) {
  std::vector<std::uint8_t> out(n);
  std::uint32_t x = 12345;
  for (auto& b : out) {
    x = x * 1103515245U + 12345U;
    b = static_cast<std::uint8_t>((x >> 16) % 7 == 0 ? x >> 8 : 'a' + (x >> 20) % 4);
  }
  return out;
}

TEST(BrotliUnpack, RoundTripsThroughSmallBuffers) {
  // The sizes sit at and on both sides of 4096, to catch errors at a buffer edge. Length 0 must
  // unpack to an empty result, which is not the same as the empty stream refused below.
  for (std::size_t n :
       {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097}, std::size_t{400000}}) {
    const auto original = varied_bytes(n);
    const auto packed = pack::brotli_compress(original, 5);
    const auto unpacked = brotli_unpack(packed);
    ASSERT_TRUE(unpacked) << n;
    EXPECT_EQ(*unpacked, original) << n;
  }
}

TEST(BrotliUnpack, BadStreamsAreRejected) {
  const auto packed = pack::brotli_compress(varied_bytes(20000));
  auto truncated = packed;
  truncated.resize(packed.size() / 2);
  // The stream itself is complete here; the extra byte after its end must be enough to refuse it.
  auto trailing = packed;
  trailing.push_back(0x42);
  auto flipped = packed;
  // XOR with a nonzero mask is sure to change the byte. Brotli streams carry no checksum, so the
  // damage may go unnoticed by the decoder.
  flipped[flipped.size() / 2] ^= 0xFF;
  flipped[1] ^= 0x5A;
  const struct {
    std::string name;
    std::vector<std::uint8_t> stored;
  } cases[] = {
      {"empty", {}},
      {"text", test::bytes_of("not brotli at all")},
      {"truncated", truncated},
      {"trailing_garbage", trailing},
  };
  for (const auto& c : cases) EXPECT_FALSE(brotli_unpack(c.stored)) << c.name;
  // A corrupted stream must not crash; it either fails or yields other bytes.
  const auto result = brotli_unpack(flipped);
  if (result) {
    EXPECT_NE(*result, varied_bytes(20000));
  }
}

TEST(AssetTable, LookupIsExactAndUnpacksEveryTime) {
  const AssetTable table = test::make_test_table();
  EXPECT_EQ(test::text_of(*table.get("/index.html")), test::kIndexHtml);
  EXPECT_FALSE(table.get("/INDEX.HTML"));
  EXPECT_FALSE(table.get("index.html"));
  EXPECT_FALSE(table.get("/index.html/"));
  // contains looks only at the name, so it stays true for an asset whose bytes do not unpack.
  EXPECT_TRUE(table.contains("/broken.js"));
  EXPECT_FALSE(table.get("/broken.js")) << "an asset that fails to unpack counts as absent";
  // The stored bytes are compressed, not the page text.
  EXPECT_NE(test::text_of(
                std::vector<std::uint8_t>(table.stored("/index.html")->begin(), table.stored("/index.html")->end())),
            test::kIndexHtml);
}

TEST(AssetTable, CopiesShareOwnedBytes) {
  // The copy outlives the table it was made from, so it must keep the stored bytes alive by
  // itself.
  AssetTable copy;
  {
    const AssetTable original = test::make_test_table();
    copy = original;
  }
  EXPECT_EQ(test::text_of(*copy.get("/assets/index-AbCd1234.js")), test::kScript);
}

TEST(AssetTable, HashSourcesAreGlobalThenPerPage) {
  AssetTable table = test::make_test_table();
  // Only /docs.html gets this hash. The script hash already in the test table applies to both
  // pages and must come first.
  table.add_page_hash("/docs.html", {CspHashSource::Kind::Style, "'sha256-D'"});
  EXPECT_EQ(table.hash_sources("/index.html"),
            (std::vector<CspHashSource>{{CspHashSource::Kind::Script, "'sha256-SCRIPTHASH'"}}));
  EXPECT_EQ(table.hash_sources("/docs.html"),
            (std::vector<CspHashSource>{{CspHashSource::Kind::Script, "'sha256-SCRIPTHASH'"},
                                        {CspHashSource::Kind::Style, "'sha256-D'"}}));
}

}  // namespace
}  // namespace tidra
