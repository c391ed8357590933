/*
 * Looks for an entry named renderD* in the given folder; a missing or unreadable folder gives
 * false instead of throwing.
 */
#include "core/render_node.hpp"

#include <string>
#include <system_error>

namespace tidra {

bool has_gpu_render_node(const std::filesystem::path& dri_folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri_folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace tidra
