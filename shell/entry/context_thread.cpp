#include "entry/context_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <optional>
#include <utility>

namespace tidra {
namespace {

// Shared between the two threads only across create/join: the main thread
// writes `build` before the thread starts and reads `result` after the join.
struct ContextJob {
  std::function<AppContext()> build;
  std::optional<AppContext> result;
};

void* run_context_job(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  pthread_setname_np(pthread_self(), kContextThreadName);
  try {
    job->result.emplace(job->build());
  } catch (...) {
    // Left empty: the join reports the abnormal end.
  }
  return nullptr;
}

class ThreadAttributes {
 public:
  ThreadAttributes() { status_ = pthread_attr_init(&attr_); }
  ~ThreadAttributes() {
    if (status_ == 0) pthread_attr_destroy(&attr_);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  int status() const { return status_; }
  pthread_attr_t* get() { return &attr_; }

 private:
  pthread_attr_t attr_{};
  int status_ = 0;
};

std::string error_text(int code) {
  char buffer[256] = {};
  // GNU strerror_r returns the message pointer (which may not be `buffer`).
  return strerror_r(code, buffer, sizeof buffer);
}

}  // namespace

std::expected<AppContext, ContextThreadError> run_on_context_thread(std::function<AppContext()> build) {
  ContextJob job{std::move(build), std::nullopt};

  ThreadAttributes attributes;
  int status = attributes.status();
  if (status == 0) status = pthread_attr_setstacksize(attributes.get(), kContextThreadStackBytes);
  pthread_t thread{};
  if (status == 0) status = pthread_create(&thread, attributes.get(), run_context_job, &job);
  if (status != 0) {
    return std::unexpected(ContextThreadError{ContextThreadError::Kind::Spawn, error_text(status)});
  }

  status = pthread_join(thread, nullptr);
  if (status != 0 || !job.result) {
    return std::unexpected(ContextThreadError{ContextThreadError::Kind::Panicked, {}});
  }
  return std::move(*job.result);
}

}  // namespace tidra
