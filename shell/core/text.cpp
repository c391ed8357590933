// Text helpers of the page service: request paths, percent-decoding and
// lossy UTF-8.
#include "core/serve.hpp"

namespace tidra {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Cuts the query and fragment before comparing the origin. An empty result stands for both a
// foreign origin and the bare page origin.
std::string request_path_from_uri(std::string_view uri) {
  const auto cut = uri.find_first_of("?#");
  if (cut != std::string_view::npos) uri = uri.substr(0, cut);
  if (uri.substr(0, kPageOrigin.size()) != kPageOrigin) return {};
  return std::string(uri.substr(kPageOrigin.size()));
}

std::string utf8_lossy(std::span<const std::uint8_t> b) {
  std::string out;
  out.reserve(b.size());
  std::size_t i = 0;
  while (i < b.size()) {
    const std::uint8_t c = b[i];
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Lead byte: number of continuation bytes and the range of the first one.
    std::size_t need = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F would
      // encode a surrogate.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      // Likewise, below 90 after F0 is overlong, and above 8F after F4 lies past U+10FFFF.
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      out += kReplacement;  // stray continuation byte or invalid lead
      ++i;
      continue;
    }
    // Consume the maximal valid prefix; a short one becomes one U+FFFD.
    std::size_t j = 1;
    for (; j <= need && i + j < b.size(); ++j) {
      const std::uint8_t cc = b[i + j];
      const std::uint8_t l = j == 1 ? lo : 0x80;
      const std::uint8_t h = j == 1 ? hi : 0xBF;
      if (cc < l || cc > h) break;
    }
    if (j == need + 1) {
      out.append(reinterpret_cast<const char*>(b.data() + i), need + 1);
    } else {
      out += kReplacement;
    }
    // The byte that broke a sequence is not skipped but examined afresh as a lead: E2 82 41 stops
    // with j at 2, gives one U+FFFD, and 41 then comes out as "A".
    i += j;
  }
  return out;
}

std::string percent_decode_lossy(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be present, so "%4" at the end stays literal, while "%41" gives 4 * 16 + 1
    // = 65, "A".
    if (text[i] == '%' && i + 2 < text.size() && hex_digit_value(text[i + 1]) >= 0 &&
        hex_digit_value(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<std::uint8_t>(hex_digit_value(text[i + 1]) * 16 + hex_digit_value(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(text[i]));
    }
  }
  // UTF-8 is checked only once the bytes are collected, since one character may span several
  // escapes, as in "%C3%A9".
  return utf8_lossy(bytes);
}

// The trailing slash goes before decoding and the leading one after, so a final "%2F" is kept but
// an initial one is dropped. "/" becomes "index.html".
std::string normalize_asset_path(std::string_view path) {
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = percent_decode_lossy(path);
  if (decoded.empty()) return "index.html";
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

}  // namespace tidra
