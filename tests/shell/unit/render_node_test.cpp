#include "core/render_node.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tidra {
namespace {

namespace fs = std::filesystem;

class DriFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tidra-dri-XXXXXX").string();
    // mkdtemp writes the final name over the XXXXXX in place, so pattern must be a writable string
    // and root_ is taken from it afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(DriFolder, OnlyARenderNodeCountsAsAGpu) {
  const struct {
    std::vector<const char*> entries;
    bool gpu;
  } cases[] = {
      {{}, false},
      {{"card0"}, false},  // a display controller alone: no rendering through it
      {{"by-path", "card0"}, false},
      {{"card0", "renderD128"}, true},
      {{"renderD129"}, true},
  };
  for (const auto& c : cases) {
    // The folder is emptied for each case; otherwise a renderD128 left from one case would make a
    // later one pass.
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The entries are ordinary files holding one newline, so the answer can rest on the names
    // alone and not on the entries being devices.
    for (const char* entry : c.entries) std::ofstream(root_ / entry).put('\n');
    EXPECT_EQ(has_gpu_render_node(root_), c.gpu) << c.entries.size() << " entries";
  }
}

// Neither path can be listed as a folder: the first does not exist and the second is a file. Both
// must give false, not an exception.
TEST_F(DriFolder, AMissingOrUnreadableFolderMeansNoGpu) {
  EXPECT_FALSE(has_gpu_render_node(root_ / "absent"));
  std::ofstream(root_ / "file").put('\n');
  EXPECT_FALSE(has_gpu_render_node(root_ / "file"));
}

}  // namespace
}  // namespace tidra
