#include "core/engine_environment.hpp"

#include <array>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace tidra {
namespace {

constexpr std::array kProbe{EnvironmentSetting{"TIDRA_ENGINE_ENVIRONMENT_PROBE", "0.5"}};

class EngineEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("TIDRA_ENGINE_ENVIRONMENT_PROBE"); }
  void TearDown() override { ::unsetenv("TIDRA_ENGINE_ENVIRONMENT_PROBE"); }
};

TEST_F(EngineEnvironment, SetsWhatTheEnvironmentDoesNotHold) {
  apply_engine_environment(kProbe);
  ASSERT_NE(std::getenv("TIDRA_ENGINE_ENVIRONMENT_PROBE"), nullptr);
  EXPECT_EQ(std::string(std::getenv("TIDRA_ENGINE_ENVIRONMENT_PROBE")), "0.5");
}

TEST_F(EngineEnvironment, KeepsTheUsersOwnValue) {
  ::setenv("TIDRA_ENGINE_ENVIRONMENT_PROBE", "3", 1);
  apply_engine_environment(kProbe);
  EXPECT_EQ(std::string(std::getenv("TIDRA_ENGINE_ENVIRONMENT_PROBE")), "3");
}

TEST(EngineEnvironmentSettings, BoundTheJavaScriptHeapsGrowth) {
  const auto settings = engine_environment();
  ASSERT_EQ(settings.size(), 1U);
  EXPECT_EQ(settings[0].name, "JSC_heapGrowthMaxIncrease");
  EXPECT_EQ(settings[0].value, "1.0");
}

}  // namespace
}  // namespace tidra
