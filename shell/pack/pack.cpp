#include "pack.hpp"

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>

namespace tidra::pack {
namespace fs = std::filesystem;

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string to_lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

struct Tag {
  std::string name;                                        // lower case
  std::vector<std::pair<std::string, std::string>> attrs;  // names lower case
  std::size_t end = 0;                                     // index after '>'

  std::optional<std::string> attr(std::string_view n) const {
    for (const auto& [k, v] : attrs)
      if (k == n) return v;
    return std::nullopt;
  }
};

// Parses the tag that starts at html[at] == '<'; nullopt if it is not an
// element start tag.
std::optional<Tag> parse_tag(std::string_view html, std::size_t at) {
  std::size_t i = at + 1;
  const std::size_t name_start = i;
  while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-')) ++i;
  if (i == name_start) return std::nullopt;
  Tag tag;
  tag.name = to_lower(html.substr(name_start, i - name_start));
  while (i < html.size()) {
    while (i < html.size() && (is_space(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size()) break;
    if (html[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    const std::size_t an = i;
    while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
    std::string name = to_lower(html.substr(an, i - an));
    std::string value;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i < html.size() && html[i] == '=') {
      ++i;
      while (i < html.size() && is_space(html[i])) ++i;
      if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
        const char q = html[i++];
        const std::size_t vs = i;
        while (i < html.size() && html[i] != q) ++i;
        value = std::string(html.substr(vs, i - vs));
        if (i < html.size()) ++i;
      } else {
        const std::size_t vs = i;
        while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
        value = std::string(html.substr(vs, i - vs));
      }
    }
    tag.attrs.emplace_back(std::move(name), std::move(value));
  }
  return std::nullopt;  // unterminated tag
}

// Index of the closing tag "</name" (case-insensitive) at or after `from`.
std::size_t find_closing(std::string_view html, std::string_view name, std::size_t from) {
  const std::string lowered = to_lower(html);
  return lowered.find("</" + std::string(name), from);
}

bool is_content_hashed_asset(const std::string& path, std::string_view extension) {
  static const std::regex hashed(R"(^/assets/[A-Za-z0-9_.-]+-[A-Za-z0-9_-]{8,}\.([a-z]+)$)");
  std::smatch m;
  return std::regex_match(path, m, hashed) && m[1].str() == extension;
}

std::vector<std::uint8_t> read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw PackError("cannot read " + p.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool has_hidden_component(const fs::path& rel) {
  return std::any_of(rel.begin(), rel.end(),
                     [](const fs::path& part) { return !part.empty() && part.string().front() == '.'; });
}

std::string cpp_string_literal(std::string_view s) {
  std::string out = "\"";
  static const char* hex = "0123456789abcdef";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      out += "\\x";
      out += hex[u >> 4];
      out += hex[u & 15];
      out += "\"\"";  // end the hex escape
    }
  }
  return out + "\"";
}

}  // namespace

PageShape inspect_index_html(std::string_view html) {
  PageShape shape;
  std::vector<std::string> module_scripts;
  std::vector<std::string> stylesheets;
  std::vector<std::string> classic_scripts;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i, 4) == "<!--") {
      const auto end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const auto tag = parse_tag(html, i);
    if (!tag) {
      ++i;
      continue;
    }
    i = tag->end;
    if (tag->name == "script") {
      const auto close = find_closing(html, "script", i);
      if (close == std::string::npos) throw PackError("index.html: <script> without </script>");
      if (const auto src = tag->attr("src")) {
        if (to_lower(tag->attr("type").value_or("")) == "module")
          module_scripts.push_back(*src);
        else
          classic_scripts.push_back(*src);
      } else {
        const auto body = html.substr(i, close - i);
        shape.inline_hashes.push_back(
            {true, sha256_hash_source({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()})});
      }
      i = close;
    } else if (tag->name == "style") {
      const auto close = find_closing(html, "style", i);
      if (close == std::string::npos) throw PackError("index.html: <style> without </style>");
      const auto body = html.substr(i, close - i);
      shape.inline_hashes.push_back(
          {false, sha256_hash_source({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()})});
      i = close;
    } else if (tag->name == "link") {
      if (to_lower(tag->attr("rel").value_or("")) == "stylesheet")
        stylesheets.push_back(tag->attr("href").value_or(""));
    }
  }

  if (!classic_scripts.empty())
    throw PackError("index.html: unexpected non-module script " + classic_scripts.front() +
                    " (the page must load exactly one module script)");
  if (module_scripts.size() != 1)
    throw PackError("index.html must reference exactly one module script, found " +
                    std::to_string(module_scripts.size()));
  if (stylesheets.size() != 1)
    throw PackError("index.html must reference exactly one stylesheet, found " + std::to_string(stylesheets.size()));
  shape.script_path = module_scripts.front();
  shape.style_path = stylesheets.front();
  if (!is_content_hashed_asset(shape.script_path, "js"))
    throw PackError("index.html: module script " + shape.script_path +
                    " is not a content-hashed file under /assets/ (expected /assets/<name>-<hash>.js)");
  if (!is_content_hashed_asset(shape.style_path, "css"))
    throw PackError("index.html: stylesheet " + shape.style_path +
                    " is not a content-hashed file under /assets/ (expected /assets/<name>-<hash>.css)");
  return shape;
}

std::string sha256_hash_source(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &digest_len, EVP_sha256(), nullptr) != 1 || digest_len != 32)
    throw PackError("SHA-256 failed");
  unsigned char b64[4 * ((32 + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(b64, digest, 32);
  return "'sha256-" + std::string(reinterpret_cast<const char*>(b64), static_cast<std::size_t>(n)) + "'";
}

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes, int quality) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
  std::size_t out_size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &out_size,
                             out.data()))
    throw PackError("Brotli compression failed");
  out.resize(out_size);
  return out;
}

PackedTable pack_dist(const fs::path& dist_dir) {
  if (!fs::is_directory(dist_dir)) throw PackError("page build directory " + dist_dir.string() + " does not exist");
  const fs::path index = dist_dir / "index.html";
  if (!fs::is_regular_file(index)) throw PackError("page build directory " + dist_dir.string() + " has no index.html");

  const auto index_bytes = read_file(index);
  const PageShape shape =
      inspect_index_html(std::string_view(reinterpret_cast<const char*>(index_bytes.data()), index_bytes.size()));

  std::vector<DistFile> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist_dir)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), dist_dir);
    if (has_hidden_component(rel)) continue;
    files.push_back({"/" + rel.generic_string(), entry.path(), read_file(entry.path())});
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });

  auto find = [&](const std::string& key) -> const DistFile* {
    for (const auto& f : files)
      if (f.key == key) return &f;
    return nullptr;
  };
  const DistFile* script = find(shape.script_path);
  if (!script) throw PackError("index.html references " + shape.script_path + ", which is not in " + dist_dir.string());
  if (!find(shape.style_path))
    throw PackError("index.html references " + shape.style_path + ", which is not in " + dist_dir.string());

  PackedTable table;
  table.global_hashes.push_back({true, sha256_hash_source(script->bytes)});
  table.index_page_hashes = shape.inline_hashes;
  for (const auto& f : files) {
    table.assets.push_back({f.key, brotli_compress(f.bytes), f.bytes.size()});
    table.inputs.push_back(f.source);
  }
  return table;
}

std::string generate_table_source(const PackedTable& table, std::string_view origin_note) {
  std::ostringstream out;
  out << "// Generated by tidra_pack from " << origin_note << "; do not edit.\n"
      << "#include \"core/assets.hpp\"\n\nnamespace {\n";
  static const char* hex = "0123456789abcdef";
  for (std::size_t a = 0; a < table.assets.size(); ++a) {
    const auto& asset = table.assets[a];
    out << "\n// " << asset.key << ": " << asset.brotli.size() << " bytes stored, " << asset.unpacked_size
        << " unpacked\nconstexpr std::uint8_t kAsset" << a << "[] = {";
    for (std::size_t i = 0; i < asset.brotli.size(); ++i) {
      if (i % 20 == 0) out << "\n   ";
      const auto b = asset.brotli[i];
      out << " 0x" << hex[b >> 4] << hex[b & 15] << ',';
    }
    out << "\n};\n";
  }
  out << "\n}  // namespace\n\nnamespace tidra {\n\nAssetTable embedded_asset_table() {\n  AssetTable table;\n";
  for (std::size_t a = 0; a < table.assets.size(); ++a)
    out << "  table.add_static(" << cpp_string_literal(table.assets[a].key) << ", kAsset" << a << ");\n";
  auto kind = [](const HashSource& h) {
    return h.script ? "CspHashSource::Kind::Script" : "CspHashSource::Kind::Style";
  };
  for (const auto& h : table.global_hashes)
    out << "  table.add_global_hash({" << kind(h) << ", " << cpp_string_literal(h.source) << "});\n";
  for (const auto& h : table.index_page_hashes)
    out << "  table.add_page_hash(\"/index.html\", {" << kind(h) << ", " << cpp_string_literal(h.source) << "});\n";
  out << "  return table;\n}\n\n}  // namespace tidra\n";
  return out.str();
}

std::string generate_depfile(const std::string& output, const PackedTable& table) {
  auto escape = [](const std::string& p) {
    std::string out;
    for (char c : p) {
      if (c == ' ' || c == '#' || c == '\\') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::string out = escape(output) + ":";
  for (const auto& in : table.inputs) out += " \\\n  " + escape(in.string());
  return out + "\n";
}

}  // namespace tidra::pack
