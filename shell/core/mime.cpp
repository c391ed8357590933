/*
 * Picks a MIME type for a file from its leading bytes and its path. The content is tried first, as
 * HTML and then against binary signatures, and the extension decides only when neither matches. A
 * path ending in ".svg" skips the content checks. When nothing matches, the answer is text/html.
 */
#include <algorithm>
#include <array>

#include "core/serve.hpp"

namespace tidra {
namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  // The size check comes first because the subtraction would wrap around for a string shorter than
  // the suffix.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
  // Covers the whole prefix at its offset, so the loop below cannot index past the end.
  if (bytes.size() < at + prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (bytes[at + i] != static_cast<std::uint8_t>(prefix[i])) return false;
  return true;
}

std::uint8_t ascii_upper(std::uint8_t b) { return b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b; }

bool is_html_whitespace(std::uint8_t b) { return b == '\t' || b == '\n' || b == '\f' || b == '\r' || b == ' '; }

// Tag openings that mark a document as HTML when followed by ' ' or '>'.
constexpr std::array<std::string_view, 17> kHtmlSignatures = {
    "<!DOCTYPE HTML", "<HTML",  "<HEAD", "<SCRIPT", "<IFRAME", "<H1", "<DIV", "<FONT", "<TABLE", "<A",
    "<STYLE",         "<TITLE", "<B",    "<BODY",   "<BR",     "<P",  "<!--",
};

bool looks_like_html(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && is_html_whitespace(bytes[i])) ++i;
  for (auto sig : kHtmlSignatures) {
    // The extra byte is the one read after the signature, so a file that ends right after "<html"
    // does not match.
    if (bytes.size() < i + sig.size() + 1) continue;
    bool same = true;
    // Only the file's bytes are upper-cased; a signature added to the table must be in upper case
    // already.
    for (std::size_t k = 0; k < sig.size() && same; ++k)
      same = ascii_upper(bytes[i + k]) == static_cast<std::uint8_t>(sig[k]);
    if (!same) continue;
    // The next byte keeps short tags from matching longer ones: "<br>" fails against "<B" because
    // 'r' follows, then matches "<BR".
    const auto next = bytes[i + sig.size()];
    if (next == ' ' || next == '>') return true;
  }
  return false;
}

// Binary signatures of other common web assets.
std::string_view sniff_binary(std::span<const std::uint8_t> bytes) {
  if (starts_with_bytes(bytes, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts_with_bytes(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
  if (starts_with_bytes(bytes, "GIF87a") || starts_with_bytes(bytes, "GIF89a")) return "image/gif";
  // RIFF is a container for several formats; bytes 4 to 7 hold a size, so the format name is
  // checked at offset 8.
  if (starts_with_bytes(bytes, "RIFF") && starts_with_bytes(bytes, "WEBP", 8)) return "image/webp";
  if (starts_with_bytes(bytes, "wOF2")) return "font/woff2";
  if (starts_with_bytes(bytes, "wOFF")) return "font/woff";
  if (starts_with_bytes(bytes, "%PDF-")) return "application/pdf";
  return {};
}

struct ExtensionType {
  std::string_view extension;
  std::string_view mime;
};

constexpr std::array<ExtensionType, 16> kExtensionTypes = {{
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"less", "text/css"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};

}  // namespace

std::string guess_mime_type(std::span<const std::uint8_t> bytes, std::string_view path) {
  // An SVG file may open with a comment, and "<!-- " would otherwise make it HTML.
  if (!ends_with(path, ".svg")) {
    if (looks_like_html(bytes)) return "text/html";
    if (const auto sniffed = sniff_binary(bytes); !sniffed.empty()) return std::string(sniffed);
  }
  const auto dot = path.rfind('.');
  // "app.min.js" gives "js". A path without a dot is looked up whole, so a file named just "css"
  // gets text/css.
  const auto extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
  for (const auto& entry : kExtensionTypes)
    if (entry.extension == extension) return std::string(entry.mime);
  return "text/html";
}

}  // namespace tidra
