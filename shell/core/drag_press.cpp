/*
 * Reads the press number from a drag request's arguments; text that is not a JSON object, or a
 * negative or fractional number, names no press.
 */
#include "core/drag_press.hpp"

#include <nlohmann/json.hpp>

namespace tidra {

std::optional<std::uint64_t> drag_press_of(std::string_view arguments_json) {
  const auto arguments = nlohmann::json::parse(arguments_json, nullptr, /*allow_exceptions=*/false);
  if (!arguments.is_object()) return std::nullopt;
  const auto press = arguments.find("press");
  if (press == arguments.end() || !press->is_number_unsigned()) return std::nullopt;
  return press->get<std::uint64_t>();
}

}  // namespace tidra
