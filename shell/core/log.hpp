// The shell's diagnostic log (debug and error levels,
// no sink installed, so messages are neither shown nor stored).
// No global state: a Logger is a value that carries an optional sink pointer;
// the default Logger discards everything. Tests install a capturing sink.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tidra {

enum class LogLevel { Debug, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view message) = 0;
};

class Logger {
 public:
  Logger() = default;                              // discards
  explicit Logger(LogSink* sink) : sink_(sink) {}  // sink not owned; may be null
  void debug(std::string_view message) const {
    if (sink_) sink_->write(LogLevel::Debug, message);
  }
  void error(std::string_view message) const {
    if (sink_) sink_->write(LogLevel::Error, message);
  }
  bool has_sink() const { return sink_ != nullptr; }

 private:
  LogSink* sink_ = nullptr;
};

// A sink that keeps every message in memory (for tests).
class CapturingLogSink : public LogSink {
 public:
  void write(LogLevel level, std::string_view message) override { entries.emplace_back(level, std::string(message)); }
  std::vector<std::pair<LogLevel, std::string>> entries;
};

}  // namespace tidra
