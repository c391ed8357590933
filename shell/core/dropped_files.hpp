// What a drop's address list (text/uri-list) means for the page's text
// fields: files on this computer are typed as their paths; links and other
// addresses are left to the page's own drop handling; file addresses that
// name no local file are refused with a reason.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tidra {

// The local path of one file: address ("file:///home/a%20b.txt" →
// "/home/a b.txt"). The host must be empty, "localhost" or `local_host`
// (this computer's name). Refused, with a reason: other schemes, other hosts,
// malformed escapes, an escaped "/" or NUL, a query or fragment, a relative
// path, and paths that are not UTF-8 or hold control characters (they could
// not be typed as they are).
std::expected<std::string, std::string> local_path_of_file_uri(std::string_view uri, std::string_view local_host);

struct DroppedPaths {
  std::vector<std::string> paths;  // in the list's order, at least one
};
// The list holds no addresses, or one that is not a file: address (a link):
// not a file drop, the page handles it as text.
struct NotAFileDrop {};
struct RefusedFileDrop {
  std::string reason;  // one line, for the diagnostic
};
using UriListDrop = std::variant<DroppedPaths, NotAFileDrop, RefusedFileDrop>;

// Reads a text/uri-list (lines separated by CRLF or LF, "#" comment lines,
// blank lines ignored). Only a list of file: addresses only is a file drop;
// one unusable file address refuses the whole drop.
UriListDrop read_dropped_uri_list(std::string_view uri_list, std::string_view local_host);

// The text a file drop types: the paths separated by spaces.
std::string dropped_paths_text(const std::vector<std::string>& paths);

// The script (one expression) that asks the page to type `text` into the
// text field at the viewport point (x, y) in CSS pixels. Its value is true
// when a field was there and took the text. Every value is JSON-encoded
// (ASCII only), never spliced in as raw text; bytes of `text` that are not
// UTF-8 become U+FFFD.
std::string drop_insert_script(std::string_view text, double x, double y);

}  // namespace tidra
