// The AssetTable: asset key -> Brotli-compressed bytes, the global
// script hashes and the (empty) per-page hash map. Lookups unpack with
// libbrotlidec on every call; nothing is cached.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tidra {

// A content-security hash source such as "'sha256-...'" tagged script or style.
struct CspHashSource {
  enum class Kind { Script, Style };
  Kind kind = Kind::Script;
  std::string source;  // "'sha256-<44 base64 chars>'" (53 chars)
  friend bool operator==(const CspHashSource&, const CspHashSource&) = default;
};

// One compiled-in asset as the generated source describes it.
struct EmbeddedAsset {
  std::string_view key;                  // "/index.html"
  std::span<const std::uint8_t> brotli;  // stored bytes
};

class AssetTable {
 public:
  AssetTable() = default;

  // Non-owning: the bytes live in static storage (the generated table).
  void add_static(std::string_view key, std::span<const std::uint8_t> brotli);
  // Owning (tests): the table keeps the bytes alive; copies share them.
  void add_owned(std::string key, std::vector<std::uint8_t> brotli);
  void add_global_hash(CspHashSource hash) { global_hashes_.push_back(std::move(hash)); }
  void add_page_hash(const std::string& html_key, CspHashSource hash) {
    per_page_hashes_[html_key].push_back(std::move(hash));
  }

  // Unpacked bytes of `key` (exact, case-sensitive), or nullopt when the key is
  // absent or the stored bytes fail to unpack.
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
  // Stored (compressed) bytes, or nullopt.
  std::optional<std::span<const std::uint8_t>> stored(std::string_view key) const;
  bool contains(std::string_view key) const { return assets_.find(key) != assets_.end(); }
  std::vector<std::string> keys() const;
  std::size_t size() const { return assets_.size(); }

  // Global hashes followed by the per-page hashes of `key` (if any).
  std::vector<CspHashSource> hash_sources(std::string_view key) const;
  const std::vector<CspHashSource>& global_hashes() const { return global_hashes_; }
  const std::map<std::string, std::vector<CspHashSource>, std::less<>>& per_page_hashes() const {
    return per_page_hashes_;
  }

 private:
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> assets_;
  std::vector<CspHashSource> global_hashes_;
  std::map<std::string, std::vector<CspHashSource>, std::less<>> per_page_hashes_;
  std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> owned_;
};

// Brotli-unpacks `stored` through 4096-byte input and output buffers into a
// vector reserved to stored.size(). nullopt if the stream is invalid or truncated.
std::optional<std::vector<std::uint8_t>> brotli_unpack(std::span<const std::uint8_t> stored);

// The embedded page's table (defined in the GENERATED source of the
// asset-table target, see tidra_add_asset_table in shell/pack). Built afresh
// from static data on each call; cheap (no unpacking, no byte copies).
AssetTable embedded_asset_table();

}  // namespace tidra
