// Fatal errors of the shell core. The shell catches them at the process entry
// (or at its GTK callback boundary), writes the message on standard error and
// exits with status 101.
#pragma once

#include <stdexcept>
#include <string>

namespace tidra {

class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tidra
