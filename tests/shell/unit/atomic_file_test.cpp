/*
 * Checks that a file is replaced through a temporary one, so that a failed write leaves the old
 * content in place. FailingFileOps passes each step on to the real file system, records its name
 * and can make one chosen step fail. The tests then compare the folder's content and the order of
 * the calls. Failures after the rename differ: the new file is already there, yet an error is
 * reported.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/atomic_file.hpp"
#include "core/file_ops.hpp"

namespace tidra {
namespace {

namespace fs = std::filesystem;

// The real calls, with one step made to fail (by its position among the
// calls of its kind) and every call recorded.
class FailingFileOps : public PosixFileOps {
 public:
  // Left empty, it matches no step name and all calls go through to the real ones.
  std::string fail_step;
  // ENOSPC is the code whose text, "No space left on device", the tests look for in the error
  // message.
  int fail_code = ENOSPC;
  std::vector<std::string> calls;

  int make_temp(std::string& path_template, int& fd) override {
    // A chosen failure returns before the real call, so the step has no effect on disk. Only close
    // differs.
    if (const int code = step("make_temp")) return code;
    return PosixFileOps::make_temp(path_template, fd);
  }
  int write_all(int fd, std::string_view data) override {
    if (const int code = step("write_all")) return code;
    return PosixFileOps::write_all(fd, data);
  }
  int sync(int fd) override {
    // Both flushes arrive through the same call, so they are told apart by order: the first is the
    // file's, later ones are the folder's.
    if (const int code = step(++syncs == 1 ? "sync_file" : "sync_folder")) return code;
    return PosixFileOps::sync(fd);
  }
  int close(int fd) override {
    // A failing close still releases the descriptor, as close(2) does.
    const int code = step(++closes == 1 ? "close_file" : "close_folder");
    const int real = PosixFileOps::close(fd);
    // The chosen failure wins over the real result; otherwise a real close error is still passed
    // on.
    return code != 0 ? code : real;
  }
  int rename(const std::string& from, const std::string& to) override {
    if (const int code = step("rename")) return code;
    return PosixFileOps::rename(from, to);
  }
  int open_directory(const std::string& path, int& fd) override {
    if (const int code = step("open_directory")) return code;
    return PosixFileOps::open_directory(path, fd);
  }
  int remove(const std::string& path) override {
    if (const int code = step("remove")) return code;
    return PosixFileOps::remove(path);
  }

 private:
  // Records the step even when it is about to fail. Zero means that the caller should go on with
  // the real operation.
  int step(const std::string& name) {
    calls.push_back(name);
    return name == fail_step ? fail_code : 0;
  }
  // These counters are not reset, so the file and folder names are right only for the first write
  // made with an object.
  int syncs = 0;
  int closes = 0;
};

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name give each test its own folder, so runs at the same time do not
    // disturb each other.
    folder = fs::temp_directory_path() / ("tidra-atomic-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // A missing file reads as an empty string, so absence has to be checked through names().
  std::string read(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> names() const {
    std::vector<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder)) result.push_back(entry.path().filename().string());
    return result;
  }

  fs::path folder;
};

TEST_F(AtomicWrite, WritesFlushesRenamesAndFlushesTheFolder) {
  FailingFileOps ops;
  ASSERT_TRUE(write_file_atomically(folder.string(), "a.json", "[1]", ops));
  EXPECT_EQ(read("a.json"), "[1]");
  EXPECT_EQ(names(), std::vector<std::string>{"a.json"});
  // The data is flushed and closed before the rename, so the final name does not point at content
  // that is still unwritten. Flushing the folder afterwards makes the rename itself last.
  EXPECT_EQ(ops.calls, (std::vector<std::string>{"make_temp", "write_all", "sync_file", "close_file", "rename",
                                                 "open_directory", "sync_folder", "close_folder"}));

  // The same call must also replace a file that already exists.
  ASSERT_TRUE(write_file_atomically(folder.string(), "a.json", "[2]", ops));
  EXPECT_EQ(read("a.json"), "[2]");
}

TEST_F(AtomicWrite, AFailedStepKeepsTheOldFileAndLeavesNoTemporaryFile) {
  // These are the steps up to and including the rename. Until that has succeeded, the old file
  // must stay as it was.
  const struct {
    const char* step;
    const char* message_start;
  } cases[] = {
      {"make_temp", "could not create a temporary file in "},
      {"write_all", "could not write "},
      {"sync_file", "could not flush "},
      {"close_file", "could not close "},
      {"rename", "could not rename a temporary file to "},
  };
  for (const auto& c : cases) {
    { std::ofstream(folder / "a.json") << "old"; }
    FailingFileOps ops;
    ops.fail_step = c.step;
    const auto result = write_file_atomically(folder.string(), "a.json", "new", ops);
    ASSERT_FALSE(result) << c.step;
    EXPECT_TRUE(result.error().message().starts_with(c.message_start)) << result.error().message();
    EXPECT_NE(result.error().message().find("No space left on device"), std::string::npos) << c.step;
    EXPECT_EQ(read("a.json"), "old") << c.step;
    // A single name also shows that the temporary file was removed after the failure.
    EXPECT_EQ(names(), std::vector<std::string>{"a.json"}) << c.step;
  }
}

TEST_F(AtomicWrite, AFailedFolderFlushIsReportedAfterTheNewFileIsInPlace) {
  for (const char* step : {"open_directory", "sync_folder"}) {
    FailingFileOps ops;
    ops.fail_step = step;
    // The step's name serves as the content, so the second round cannot pass on the file left by
    // the first.
    const auto result = write_file_atomically(folder.string(), "a.json", step, ops);
    ASSERT_FALSE(result) << step;
    EXPECT_EQ(result.error().path, folder.string());
    EXPECT_EQ(read("a.json"), step);
    EXPECT_EQ(names(), std::vector<std::string>{"a.json"});
  }
}

TEST_F(AtomicWrite, AMissingFolderIsAFailureNotACrash) {
  PosixFileOps ops;
  const auto result = write_file_atomically((folder / "missing").string(), "a.json", "x", ops);
  ASSERT_FALSE(result);
  // The folder is not created on the way; a caller has to make it first.
  EXPECT_EQ(result.error().code, ENOENT);
}

}  // namespace
}  // namespace tidra
