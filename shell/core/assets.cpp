/*
 * Keeps compressed assets in a map from key to a view of their bytes, and inflates one on request.
 * Both add functions feed that map; bytes handed over with ownership are also held through shared
 * pointers, which keeps their views valid. A lookup finds the view first, and get then passes it
 * to the streaming unpacker, so each call pays for a full decode.
 */
#include "core/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

namespace tidra {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};
using DecoderHandle = std::unique_ptr<BrotliDecoderState, DecoderDeleter>;

constexpr std::size_t kBufferSize = 4096;

}  // namespace

std::optional<std::vector<std::uint8_t>> brotli_unpack(std::span<const std::uint8_t> stored) {
  DecoderHandle decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> out;
  out.reserve(stored.size());
  std::array<std::uint8_t, kBufferSize> in_buf;
  std::array<std::uint8_t, kBufferSize> out_buf;

  std::size_t consumed = 0;  // bytes of `stored` handed to the decoder so far
  std::size_t avail_in = 0;
  const std::uint8_t* next_in = in_buf.data();

  while (true) {
    // Refilling only once the decoder has drained the buffer keeps unread input from being
    // overwritten. A 5000-byte asset arrives as 4096 bytes, then 904.
    if (avail_in == 0 && consumed < stored.size()) {
      const std::size_t n = std::min(kBufferSize, stored.size() - consumed);
      std::copy_n(stored.data() + consumed, n, in_buf.data());
      consumed += n;
      avail_in = n;
      next_in = in_buf.data();
    }
    std::size_t avail_out = out_buf.size();
    std::uint8_t* next_out = out_buf.data();
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // next_out now points just past what this round produced, so only those bytes are appended.
    out.insert(out.end(), out_buf.data(), next_out);

    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after the end of the stream make the asset invalid.
        if (avail_in != 0 || consumed != stored.size()) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // Wanting more input when none is left would otherwise loop forever. Empty input ends here
        // too.
        if (consumed == stored.size() && avail_in == 0) return std::nullopt;  // truncated
        break;
      case BROTLI_DECODER_RESULT_ERROR:
      default:
        return std::nullopt;
    }
  }
}

void AssetTable::add_static(std::string_view key, std::span<const std::uint8_t> brotli) {
  assets_.insert_or_assign(std::string(key), brotli);
}

// The view points into the heap-held vector, so moving the shared pointer into owned_ leaves it
// valid. Adding a key again replaces its view, while the earlier bytes stay in owned_.
void AssetTable::add_owned(std::string key, std::vector<std::uint8_t> brotli) {
  auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(brotli));
  assets_.insert_or_assign(std::move(key), std::span<const std::uint8_t>(*owned));
  owned_.push_back(std::move(owned));
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
  const auto it = assets_.find(key);
  if (it == assets_.end()) return std::nullopt;
  return brotli_unpack(it->second);
}

std::optional<std::span<const std::uint8_t>> AssetTable::stored(std::string_view key) const {
  const auto it = assets_.find(key);
  if (it == assets_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> AssetTable::keys() const {
  std::vector<std::string> out;
  out.reserve(assets_.size());
  for (const auto& [key, bytes] : assets_) out.push_back(key);
  return out;
}

// A key without page hashes, even an unknown one, still gets the global hashes.
std::vector<CspHashSource> AssetTable::hash_sources(std::string_view key) const {
  std::vector<CspHashSource> out = global_hashes_;
  if (const auto it = per_page_hashes_.find(key); it != per_page_hashes_.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

}  // namespace tidra
