// The build-time asset packer: reads a Vite dist directory, checks its shape,
// Brotli-compresses every file and writes the C++ source of the AssetTable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tidra::pack {

class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DistFile {
  std::string key;                  // "/assets/index-AbCd1234.js"
  std::filesystem::path source;     // where it was read from
  std::vector<std::uint8_t> bytes;  // unpacked
};

struct HashSource {
  bool script = true;  // false: style
  std::string source;  // "'sha256-...'"
};

struct PageShape {
  std::string script_path;                // the one module script, "/assets/<name>-<hash>.js"
  std::string style_path;                 // the one stylesheet, "/assets/<name>-<hash>.css"
  std::vector<HashSource> inline_hashes;  // hashes of inline scripts and styles (normally none)
};

struct PackedAsset {
  std::string key;
  std::vector<std::uint8_t> brotli;
  std::size_t unpacked_size = 0;
};

struct PackedTable {
  std::vector<PackedAsset> assets;            // sorted by key
  std::vector<HashSource> global_hashes;      // the module script's hash
  std::vector<HashSource> index_page_hashes;  // per-page hashes of "/index.html"
  std::vector<std::filesystem::path> inputs;  // files read (for the depfile)
};

// Checks index.html: exactly one module script and one stylesheet, both under
// /assets/ with content-hashed names. Throws PackError with a clear message.
PageShape inspect_index_html(std::string_view html);

// "'sha256-" + Base64(SHA-256(bytes)) + "'" (53 characters).
std::string sha256_hash_source(std::span<const std::uint8_t> bytes);

// Brotli at quality 11 (libbrotlienc).
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes, int quality = 11);

// Reads and checks the whole dist directory; every regular file is packed.
PackedTable pack_dist(const std::filesystem::path& dist_dir);

// The C++ source defining tidra::embedded_asset_table().
std::string generate_table_source(const PackedTable& table, std::string_view origin_note);

// Make-style depfile: "<output>: <input> <input> ...".
std::string generate_depfile(const std::string& output, const PackedTable& table);

}  // namespace tidra::pack
