// The benchmark's timing marks are in the page only where the benchmark drives
// it: built once against the shipped page, which must hold none of them, and
// once against the WebDriver build's page (TIDRA_MARKED_PAGE), which must hold
// every one, so the check cannot pass by looking for the wrong text.
#include <gtest/gtest.h>

#include <string>

#include "test_assets.hpp"

namespace tidra {
namespace {

// What the marks leave in a script: the address switch that turns them on,
// the Performance API call that records them, the hooks the benchmark calls.
constexpr const char* kMarkTexts[] = {"perf-marks", "performance.mark(", "tidraPerf"};

#ifdef TIDRA_MARKED_PAGE
constexpr bool kMarksExpected = true;
#else
constexpr bool kMarksExpected = false;
#endif

TEST(EmbeddedPage, BenchmarkMarksOnlyInTheWebDriverBuild) {
  const AssetTable table = embedded_asset_table();
  std::string scripts;
  for (const auto& key : table.keys()) {
    if (!key.ends_with(".js") && !key.ends_with(".html")) continue;
    const auto bytes = table.get(key);
    ASSERT_TRUE(bytes) << key << " does not unpack";
    scripts += test::text_of(*bytes);
  }
  ASSERT_FALSE(scripts.empty());
  for (const char* text : kMarkTexts)
    EXPECT_EQ(scripts.find(text) != std::string::npos, kMarksExpected)
        << (kMarksExpected ? "the WebDriver build's page lacks " : "the shipped page holds ") << text;
}

}  // namespace
}  // namespace tidra
