#include "core/engine_environment.hpp"

#include <array>
#include <cstdlib>
#include <string>

namespace tidra {

std::span<const EnvironmentSetting> engine_environment() {
  static constexpr std::array kSettings{
      EnvironmentSetting{"JSC_heapGrowthMaxIncrease", "1.0"},
  };
  return kSettings;
}

void apply_engine_environment(std::span<const EnvironmentSetting> settings) {
  for (const auto& setting : settings) {
    const std::string name(setting.name);
    const std::string value(setting.value);
    // 0: a value already in the environment (the user's own) is kept.
    ::setenv(name.c_str(), value.c_str(), 0);
  }
}

}  // namespace tidra
