// The few file-system calls that saving a file touches, behind an interface
// so tests can make any one of them fail. Each call returns 0 or an errno value.
#pragma once

#include <string>
#include <string_view>

namespace tidra {

class FileOps {
 public:
  virtual ~FileOps() = default;
  // mkstemp: `path_template` ends in "XXXXXX" and is replaced by the name made.
  virtual int make_temp(std::string& path_template, int& fd) = 0;
  virtual int write_all(int fd, std::string_view data) = 0;
  virtual int sync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int open_directory(const std::string& path, int& fd) = 0;
  virtual int remove(const std::string& path) = 0;
};

// The real calls.
class PosixFileOps : public FileOps {
 public:
  int make_temp(std::string& path_template, int& fd) override;
  int write_all(int fd, std::string_view data) override;
  int sync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to) override;
  int open_directory(const std::string& path, int& fd) override;
  int remove(const std::string& path) override;
};

}  // namespace tidra
