// Strict Semantic Versioning 2.0.0 (https://semver.org) parser and value type.
// Used for PackageIdentity::version, parsed from the text "0.1.0".
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tidra {

struct SemVer {
  // A pre-release identifier is numeric (no leading zeros) or alphanumeric.
  using PreIdentifier = std::variant<std::uint64_t, std::string>;

  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<PreIdentifier> pre;  // empty: no pre-release part
  std::vector<std::string> build;  // empty: no build part (ignored in precedence)

  std::string to_string() const;

  // Precedence as in SemVer 2.0.0 section 11 (build metadata ignored).
  friend std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b);
  // Full equality including build metadata.
  friend bool operator==(const SemVer& a, const SemVer& b) = default;
};

// Strict parse of the whole text; no leading "v", no surrounding spaces,
// no leading zeros in numeric parts, numbers must fit 64 bits.
std::optional<SemVer> parse_semver(std::string_view text);

}  // namespace tidra
