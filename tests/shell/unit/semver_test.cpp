/*
 * Checks version parsing, printing and ordering against the rules of Semantic Versioning. The
 * parser is tested with text it must accept and give back unchanged and with text it must refuse.
 * The ordering tests then build on it, dereferencing parse results directly because their inputs
 * are known to be valid.
 */
#include <gtest/gtest.h>

#include <compare>

#include "core/semver.hpp"

namespace tidra {
namespace {

// The list holds the edges of the grammar. Build metadata may have leading zeros (+001),
// identifiers may consist of hyphens alone (--), and 18446744073709551615 is the largest value of
// an unsigned 64-bit number.
TEST(SemVerParse, AcceptsAndRoundTrips) {
  const char* valid[] = {"0.1.0",
                         "1.2.3",
                         "10.20.30",
                         "1.0.0-alpha",
                         "1.0.0-alpha.1",
                         "1.0.0-0.3.7",
                         "1.0.0-x.7.z.92",
                         "1.0.0+20130313144700",
                         "1.0.0-beta+exp.sha.5114f85",
                         "1.0.0+21AF26D3----117B344092BD",
                         "1.0.0-x-y-z.--",
                         "18446744073709551615.0.0",
                         "1.0.0+001"};
  for (const char* text : valid) {
    const auto v = parse_semver(text);
    // This stops the test on a failed parse, since the next line dereferences v.
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(v->to_string(), text);
  }
  const auto v = parse_semver("0.1.0");
  EXPECT_EQ(v->major, 0U);
  EXPECT_EQ(v->minor, 1U);
  EXPECT_EQ(v->patch, 0U);
  EXPECT_TRUE(v->pre.empty());
  EXPECT_TRUE(v->build.empty());
}

// 18446744073709551616 is one more than 64 bits hold and must be refused, not wrapped to 0. A
// numeric pre-release identifier may not start with a zero, so -01 fails although +001 is valid
// above. Empty identifiers fail too, as in a..b or the pre-release part of -+.
TEST(SemVerParse, RejectsMalformedText) {
  const char* invalid[] = {"",
                           "1",
                           "1.2",
                           "1.2.3.4",
                           "01.2.3",
                           "1.02.3",
                           "1.2.03",
                           "v1.2.3",
                           " 1.2.3",
                           "1.2.3 ",
                           "1.2.3-",
                           "1.2.3+",
                           "1.2.3-01",
                           "1.2.3-a..b",
                           "1.2.3-a_b",
                           "1.2.3+a..b",
                           "-1.2.3",
                           "1.2.-3",
                           "a.b.c",
                           "1.2.3-+",
                           "18446744073709551616.0.0",
                           "1..3",
                           "1.2.3-alpha_beta"};
  for (const char* text : invalid) EXPECT_FALSE(parse_semver(text)) << '"' << text << '"';
}

// A shorter list of identifiers ranks below a longer one with the same start (alpha before
// alpha.1), numbers rank below words (alpha.1 before alpha.beta), and numbers compare by value:
// beta.2 comes before beta.11, which a text comparison would turn round. A pre-release ranks below
// its release.
TEST(SemVerPrecedence, FollowsTheOrderingRules) {
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                           "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                           "1.0.0-rc.1",  "1.0.0",         "1.0.1",
                           "1.1.0",       "2.0.0"};
  // Neighbours are compared in both directions, so a comparison that is right one way round but
  // not the other is caught. The bound i + 1 keeps the last pair inside the array.
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    const auto a = *parse_semver(ordered[i]);
    const auto b = *parse_semver(ordered[i + 1]);
    EXPECT_TRUE(std::is_lt(compare_precedence(a, b))) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_TRUE(std::is_gt(compare_precedence(b, a))) << ordered[i + 1] << " > " << ordered[i];
  }
  // Build metadata has no part in precedence but does count for ==. Two versions can therefore
  // rank equal and still differ, so compare_precedence cannot stand in for an equality check.
  EXPECT_TRUE(std::is_eq(compare_precedence(*parse_semver("1.0.0+a"), *parse_semver("1.0.0+b"))));
  EXPECT_NE(*parse_semver("1.0.0+a"), *parse_semver("1.0.0+b"));
}

}  // namespace
}  // namespace tidra
