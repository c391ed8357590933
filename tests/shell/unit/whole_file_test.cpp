#include "core/whole_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tidra {
namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, ReadsTheBytesUpToTheLimit) {
  const fs::path path = fs::path(::testing::TempDir()) / "whole_file_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string("line one\nline two\0end", 22);
  }
  EXPECT_EQ(read_whole_file(path), std::string("line one\nline two\0end", 22));
  EXPECT_EQ(read_whole_file(path, 22), std::string("line one\nline two\0end", 22));
  EXPECT_EQ(read_whole_file(path, 21), std::nullopt);
  fs::remove(path);
  EXPECT_EQ(read_whole_file(path), std::nullopt);
}

// A read that fails after the file opened (here: memory that is not mapped;
// in the app: the /proc file of a process that ended meanwhile, ESRCH) is
// nothing read, not an exception out of the stream buffer.
TEST(ReadWholeFile, AReadErrorAfterOpeningIsNothingRead) { EXPECT_EQ(read_whole_file("/proc/self/mem"), std::nullopt); }

}  // namespace
}  // namespace tidra
