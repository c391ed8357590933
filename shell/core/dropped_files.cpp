/*
 * Decides what a dropped address list means and prepares the text and script that type it into the
 * page. The list is split into addresses, and only if all of them are file addresses is each
 * decoded to a local path; the first that fails refuses the drop with its reason. The resulting
 * paths are joined into one text, which the script passes to the page as JSON-encoded arguments.
 */
#include "core/dropped_files.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "core/serve.hpp"
#include "core/startup_scripts.hpp"

namespace tidra {
namespace {

// tolower is undefined for negative values, which a plain char holds for non-ASCII bytes where it
// is signed; hence the casts.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

bool has_file_scheme(std::string_view uri) { return uri.size() >= 5 && equal_ignoring_case(uri.substr(0, 5), "file:"); }

bool is_valid_utf8(std::string_view text) {
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return utf8_lossy(bytes) == text;
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

}  // namespace

std::expected<std::string, std::string> local_path_of_file_uri(std::string_view uri, std::string_view local_host) {
  if (!has_file_scheme(uri)) return std::unexpected("not a file address");
  std::string_view rest = uri.substr(5);
  if (!rest.starts_with("//")) return std::unexpected("a file address without a host part");
  rest.remove_prefix(2);
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::unexpected("a file address without a path");
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && !equal_ignoring_case(host, "localhost") &&
      (local_host.empty() || !equal_ignoring_case(host, local_host))) {
    return std::unexpected("a file on another computer (" + std::string(host) + ")");
  }
  const std::string_view encoded = rest.substr(slash);
  // Only a bare "?" or "#" is refused; in a file name they arrive escaped, as %3F and %23, and are
  // decoded below.
  if (encoded.find_first_of("?#") != std::string_view::npos) {
    return std::unexpected("a file address with a query or fragment");
  }

  std::string path;
  path.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    // Both digits must lie within the text, so an address ending in "%4" is refused instead of
    // read past its end.
    if (i + 2 >= encoded.size() || hex_digit_value(encoded[i + 1]) < 0 || hex_digit_value(encoded[i + 2]) < 0) {
      return std::unexpected("a malformed escape in a file address");
    }
    // For "%20" this is 2 * 16 + 0 = 32, a space.
    const char byte = static_cast<char>(hex_digit_value(encoded[i + 1]) * 16 + hex_digit_value(encoded[i + 2]));
    // An escaped "/" would join names into a different path.
    if (byte == '/' || byte == '\0') return std::unexpected("an escaped \"/\" or NUL in a file address");
    path += byte;
    i += 2;
  }
  // Checked on the finished path, because one character may span several escapes: "%C3%A9" is a
  // single letter.
  if (!is_valid_utf8(path)) return std::unexpected("a file path that is not UTF-8 text");
  if (std::ranges::any_of(path, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
    return std::unexpected("a file path with a line break or control character");
  }
  return path;
}

UriListDrop read_dropped_uri_list(std::string_view uri_list, std::string_view local_host) {
  std::vector<std::string_view> uris;
  while (!uri_list.empty()) {
    const std::size_t end = uri_list.find('\n');
    const std::string_view line = trimmed(uri_list.substr(0, end));
    // The last line may lack a line feed; emptying the view then ends the loop.
    uri_list = end == std::string_view::npos ? std::string_view() : uri_list.substr(end + 1);
    if (!line.empty() && line.front() != '#') uris.push_back(line);
  }
  // all_of is true for an empty list, so a list without addresses needs its own test.
  if (uris.empty() || !std::ranges::all_of(uris, has_file_scheme)) return NotAFileDrop{};

  DroppedPaths dropped;
  for (const std::string_view uri : uris) {
    auto path = local_path_of_file_uri(uri, local_host);
    if (!path) return RefusedFileDrop{path.error()};
    dropped.paths.push_back(std::move(*path));
  }
  return dropped;
}

std::string dropped_paths_text(const std::vector<std::string>& paths) {
  std::string text;
  for (const auto& path : paths) {
    if (!text.empty()) text += ' ';
    text += path;
  }
  return text;
}

std::string drop_insert_script(std::string_view text, double x, double y) {
  // ASCII-only JSON: no character of the text can end the string literal or
  // the line it stands on.
  const auto json = [](const nlohmann::json& value) {
    // The `true` asks for ASCII-only output; the replace handler keeps dump from throwing on bytes
    // that are not UTF-8.
    return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  };
  return "window[" + json(std::string(kDropInsertFunction)) + "](" + json(std::string(text)) + ", " + json(x) + ", " +
         json(y) + ")";
}

}  // namespace tidra
