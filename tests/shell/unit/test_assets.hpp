// Small asset tables for the unit tests, compressed with libbrotlienc here
// rather than taken from the real page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.hpp"

namespace tidra::test {

std::vector<std::uint8_t> bytes_of(std::string_view text);
std::string text_of(const std::vector<std::uint8_t>& bytes);

inline constexpr std::string_view kIndexHtml =
    "<!doctype html>\n<html><head>"
    "<script type=\"module\" crossorigin src=\"/assets/index-AbCd1234.js\"></script>"
    "<link rel=\"stylesheet\" crossorigin href=\"/assets/index-XyZw5678.css\"></head>"
    "<body><div id=\"root\"></div></body></html>\n";
inline constexpr std::string_view kScript = "console.log('tidra');\n";
inline constexpr std::string_view kStyle = "body{margin:0}\n";
inline constexpr std::string_view kDocsHtml = "<!DOCTYPE html><title>docs</title>";
inline constexpr std::string_view kGuideHtml = "<html><body>guide</body></html>";
inline constexpr char kPngBytes[] = "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR";
inline constexpr std::string_view kPng{kPngBytes, sizeof kPngBytes - 1};

// index, script, style, /docs.html, /guide/index.html, /logo.png and a
// stored asset /broken.js whose bytes are not a Brotli stream.
AssetTable make_test_table();
// The same without "/index.html".
AssetTable make_table_without_index();

}  // namespace tidra::test
