/*
 * Builds the asset tables the unit tests run against, Brotli-compressing each text before storing
 * it under its path, with one shared builder behind both variants.
 */
#include "test_assets.hpp"

#include "pack.hpp"

namespace tidra::test {

// Copies by length, so the zero bytes inside kPng are kept.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }
std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

namespace {

void add(AssetTable& table, std::string key, std::string_view content) {
  table.add_owned(std::move(key), pack::brotli_compress(bytes_of(content)));
}

AssetTable make(bool with_index) {
  AssetTable table;
  if (with_index) add(table, "/index.html", kIndexHtml);
  add(table, "/assets/index-AbCd1234.js", kScript);
  add(table, "/assets/index-XyZw5678.css", kStyle);
  add(table, "/docs.html", kDocsHtml);
  add(table, "/guide/index.html", kGuideHtml);
  add(table, "/logo.png", kPng);
  // Bypasses add(), which would compress this text into a valid stream that decodes without error.
  table.add_owned("/broken.js", bytes_of("this is not brotli"));
  // Present in both variants, even when the index page is left out.
  table.add_global_hash({CspHashSource::Kind::Script, "'sha256-SCRIPTHASH'"});
  return table;
}

}  // namespace

AssetTable make_test_table() { return make(true); }
AssetTable make_table_without_index() { return make(false); }

}  // namespace tidra::test
