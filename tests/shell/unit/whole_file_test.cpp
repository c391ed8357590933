#include "core/whole_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tidra {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(ReadWholeFile, ReadsTheBytesUpToTheLimit) {
  const fs::path path = fs::path(::testing::TempDir()) / "whole_file_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "line one\nline two\0end"s;
  }
  const std::string written = "line one\nline two\0end"s;
  EXPECT_EQ(read_whole_file(path), written);
  EXPECT_EQ(read_whole_file(path, written.size()), written);
  EXPECT_EQ(read_whole_file(path, written.size() - 1), std::nullopt);
  fs::remove(path);
  EXPECT_EQ(read_whole_file(path), std::nullopt);
}

// A read that fails after the file opened (here: memory that is not mapped;
// in the app: the /proc file of a process that ended meanwhile, ESRCH) is
// nothing read, not an exception out of the stream buffer.
TEST(ReadWholeFile, AReadErrorAfterOpeningIsNothingRead) { EXPECT_EQ(read_whole_file("/proc/self/mem"), std::nullopt); }

}  // namespace
}  // namespace tidra
