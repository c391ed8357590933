/*
 * Checks how a served file's type is chosen from its bytes and its path. The table runs through
 * the order of precedence: an .svg path decides at once, then a signature at the start of the
 * content, then the extension, and HTML is the answer when nothing matches.
 */
#include <gtest/gtest.h>

#include "core/serve.hpp"
#include "test_assets.hpp"

namespace tidra {
namespace {

using namespace std::string_literals;

struct MimeCase {
  std::string content;
  std::string path;
  std::string expected;
};

// The <pre> row shows the limit of the tag match: it begins with <p, but the next character is r,
// neither a space nor '>', so the .js extension decides. Tag names match in either case, as <HeAd>
// does, while extensions do not: a.JS falls through to HTML.
TEST(GuessMimeType, ByContentThenByExtension) {
  const std::string png(test::kPng);
  // Contents with zero bytes need the s suffix. As plain C strings they would end at the first
  // zero, so the RIFF row would stop after five bytes and never reach WEBP.
  const MimeCase cases[] = {
      // HTML signatures win over the extension...
      {"<!doctype html>\n<html>", "index.html", "text/html"},
      {"<!DOCTYPE HTML>", "page.js", "text/html"},
      {" \t\r\n\f<html>", "x.css", "text/html"},
      {"<HeAd>", "x.json", "text/html"},
      {"<p>hello", "x.txt", "text/html"},
      {"<b class=x>", "x.csv", "text/html"},
      {"<!-- note -->", "x.js", "text/html"},
      {"<script src=a>", "x.js", "text/html"},
      // ...only when followed by a space or '>'.
      {"<pre>", "x.js", "text/javascript"},
      {"<a", "x.css", "text/css"},
      {"<html", "x.txt", "text/plain"},
      {"x<html>", "x.txt", "text/plain"},
      // Binary signatures.
      {png, "image", "image/png"},
      {"\xFF\xD8\xFF\xE0", "photo.bin", "image/jpeg"},
      {"GIF89a....", "anim", "image/gif"},
      {"GIF87a....", "anim", "image/gif"},
      {"RIFF\x10\x00\x00\x00WEBPVP8 "s, "pic", "image/webp"},
      {"wOF2\x00\x01"s, "font.bin", "font/woff2"},
      {"%PDF-1.7", "doc", "application/pdf"},
      // An .svg path is never sniffed.
      {"<html>", "icon.svg", "image/svg+xml"},
      {"<svg xmlns='http://www.w3.org/2000/svg'/>", "icon.svg", "image/svg+xml"},
      // The extension table.
      {"x", "a.bin", "application/octet-stream"},
      {"x", "a.css", "text/css"},
      {"x", "a.less", "text/css"},
      {"x", "a.sass", "text/css"},
      {"x", "a.styl", "text/css"},
      {"x", "a.csv", "text/csv"},
      {"x", "a.html", "text/html"},
      {"x", "a.ico", "image/vnd.microsoft.icon"},
      {"x", "a.js", "text/javascript"},
      {"x", "a.mjs", "text/javascript"},
      {"x", "a.json", "application/json"},
      {"x", "a.jsonld", "application/ld+json"},
      {"x", "a.mp4", "video/mp4"},
      {"x", "a.rtf", "application/rtf"},
      {"x", "a.svg", "image/svg+xml"},
      {"x", "a.txt", "text/plain"},
      // Anything else is HTML, including unlisted image types and no extension.
      {"x", "a.png", "text/html"},
      {"x", "a.JS", "text/html"},
      {"x", "archive.tar.gz", "text/html"},
      {"x", "noextension", "text/html"},
      {"x", "dir.v2/file", "text/html"},
      {"", "", "text/html"},
      {"", "a.js", "text/javascript"},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes(c.content.begin(), c.content.end());
    EXPECT_EQ(guess_mime_type(bytes, c.path), c.expected) << "path " << c.path << ", content " << c.content;
  }
}

}  // namespace
}  // namespace tidra
