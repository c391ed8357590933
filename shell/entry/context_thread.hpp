// Builds the AppContext on a thread of its own with an explicitly requested
// 8 MiB stack, so no environment setting for thread stacks is consulted.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

#include "core/app_context.hpp"

namespace tidra {

inline constexpr std::size_t kContextThreadStackBytes = std::size_t{8} * 1024 * 1024;
// Linux limits thread names to 15 characters.
inline constexpr char kContextThreadName[] = "tidra-context";

struct ContextThreadError {
  enum class Kind {
    Spawn,     // the thread could not be created; `message` holds the system error
    Panicked,  // the build threw; the details are deliberately not kept
  };
  Kind kind = Kind::Panicked;
  std::string message;
};

// Runs `build` on the context thread and waits for it (the calling thread
// does nothing else meanwhile). Any exception thrown by `build` is caught on
// that thread and reported as Panicked at the join.
std::expected<AppContext, ContextThreadError> run_on_context_thread(std::function<AppContext()> build);

}  // namespace tidra
