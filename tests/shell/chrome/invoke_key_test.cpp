/*
 * Checks the invoke key from both ends: the form of a freshly generated one, and the comparison
 * that decides whether a presented string is accepted.
 */
#include "core/invoke_key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tidra {
namespace {

TEST(InvokeKey, IsFreshLowerCaseHexOfFixedLength) {
  const std::string first = generate_invoke_key();
  const std::string second = generate_invoke_key();
  EXPECT_EQ(first.size(), kInvokeKeyLength);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  // Two calls in a row must differ, which a constant key would fail.
  EXPECT_NE(first, second);
}

TEST(InvokeKey, MatchesOnlyTheExactKey) {
  const std::string key = "0123456789abcdef0123456789abcdef";
  struct Case {
    std::string presented;
    bool matches;
  };
  const std::vector<Case> cases = {
      {key, true},
      {"1123456789abcdef0123456789abcdef", false},  // first byte differs
      {"0123456789abcdef0123456789abcdee", false},  // last byte differs
      {key.substr(0, 31), false},                   // a prefix
      {key + "0", false},                           // an extension
      {"0123456789ABCDEF0123456789ABCDEF", false},  // case matters
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(invoke_key_matches(key, c.presented), c.matches) << c.presented;
}

// Plain string equality would accept this pair, so the comparison needs a rule of its own for an
// empty launch key.
TEST(InvokeKey, AnEmptyLaunchKeyMatchesNothing) { EXPECT_FALSE(invoke_key_matches("", "")); }

}  // namespace
}  // namespace tidra
