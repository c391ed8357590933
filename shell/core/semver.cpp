/*
 * Turns a version text into a SemVer and back, and ranks two such values. parse_semver cuts off
 * the build metadata, then the pre-release, then reads the three dotted numbers; parse_number and
 * split_identifiers check the pieces, and one bad piece rejects the whole text. Numeric
 * pre-release identifiers are stored as numbers, which lets compare_precedence order them by
 * value.
 */
#include "core/semver.hpp"

#include <algorithm>
#include <limits>

namespace tidra {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ident_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

// A numeric part: digits only, no leading zero (except "0"), fits 64 bits.
std::optional<std::uint64_t> parse_number(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    if (!is_digit(c)) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying so that the next line cannot wrap. For 18446744073709551616 the
    // last digit is 6, the limit is 1844674407370955160 and value is already 1844674407370955161,
    // so the text is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Splits on '.', every part non-empty and made of [0-9A-Za-z-].
std::optional<std::vector<std::string_view>> split_identifiers(std::string_view s) {
  // The parts are views into the caller's text and stay valid only as long as it does.
  std::vector<std::string_view> parts;
  while (true) {
    const auto dot = s.find('.');
    const auto part = s.substr(0, dot);
    // Refuses empty text and leading, doubled or trailing dots: "a." leaves an empty remainder for
    // the second round.
    if (part.empty()) return std::nullopt;
    for (char c : part)
      if (!is_ident_char(c)) return std::nullopt;
    parts.push_back(part);
    if (dot == std::string_view::npos) break;
    s.remove_prefix(dot + 1);
  }
  return parts;
}

bool all_digits(std::string_view s) { return std::ranges::all_of(s, is_digit); }

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  std::string_view pre;
  std::string_view build;
  bool has_pre = false;
  bool has_build = false;

  // The plus has to be found before the dash, because build metadata may hold dashes: in
  // "1.0.0+a-b" the other order would take "b" for a pre-release.
  if (const auto plus = core.find('+'); plus != std::string_view::npos) {
    build = core.substr(plus + 1);
    core = core.substr(0, plus);
    has_build = true;
  }
  // Only the first dash separates, so "1.0.0-a-b" has the single identifier "a-b".
  if (const auto dash = core.find('-'); dash != std::string_view::npos) {
    pre = core.substr(dash + 1);
    core = core.substr(0, dash);
    has_pre = true;
  }

  const auto first = core.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = core.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto major = parse_number(core.substr(0, first));
  const auto minor = parse_number(core.substr(first + 1, second - first - 1));
  const auto patch = parse_number(core.substr(second + 1));
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;

  // The flag is tested rather than pre.empty(), so "1.0.0-" still reaches split_identifiers and is
  // refused.
  if (has_pre) {
    const auto ids = split_identifiers(pre);
    if (!ids) return std::nullopt;
    for (auto id : *ids) {
      if (all_digits(id)) {
        const auto n = parse_number(id);
        if (!n) return std::nullopt;  // leading zero or overflow
        v.pre.emplace_back(*n);
      } else {
        v.pre.emplace_back(std::string(id));
      }
    }
  }
  if (has_build) {
    const auto ids = split_identifiers(build);
    if (!ids) return std::nullopt;
    for (auto id : *ids) v.build.emplace_back(id);  // leading zeros allowed in build metadata
  }
  return v;
}

std::string SemVer::to_string() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  for (std::size_t i = 0; i < pre.size(); ++i) {
    out += i == 0 ? '-' : '.';
    if (const auto* n = std::get_if<std::uint64_t>(&pre[i]))
      out += std::to_string(*n);
    else
      out += std::get<std::string>(pre[i]);
  }
  for (std::size_t i = 0; i < build.size(); ++i) {
    out += i == 0 ? '+' : '.';
    out += build[i];
  }
  return out;
}

std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; std::is_neq(c)) return c;
  if (auto c = a.minor <=> b.minor; std::is_neq(c)) return c;
  if (auto c = a.patch <=> b.patch; std::is_neq(c)) return c;
  // A version without pre-release ranks above one with it.
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  const auto n = std::min(a.pre.size(), b.pre.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto* an = std::get_if<std::uint64_t>(&a.pre[i]);
    const auto* bn = std::get_if<std::uint64_t>(&b.pre[i]);
    if (an && bn) {
      // Compared as numbers, 2 ranks below 10; as text it would rank above.
      if (auto c = *an <=> *bn; std::is_neq(c)) return c;
      continue;
    }
    if (an) return std::strong_ordering::less;  // numeric ranks below alphanumeric
    if (bn) return std::strong_ordering::greater;
    const int c = std::get<std::string>(a.pre[i]).compare(std::get<std::string>(b.pre[i]));
    if (c != 0) return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  }
  // All shared identifiers are equal here, so the longer list ranks higher: 1.0.0-alpha comes
  // before 1.0.0-alpha.1.
  return a.pre.size() <=> b.pre.size();
}

}  // namespace tidra
