// The content-security-policy steps applied to HTML pages when the settings
// hold a policy: nonces for the placeholders, hash sources, 'self'.
#include <algorithm>

#include "core/serve.hpp"

namespace tidra {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Runs of whitespace count as one separator, so no empty words come out, and blank text gives an
// empty list.
std::vector<std::string> split_whitespace(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_space(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !is_space(s[i])) ++i;
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

// Replaces every occurrence of `placeholder` with its own fresh nonce.
std::vector<std::uint64_t> replace_with_nonces(std::string& html, std::string_view placeholder,
                                               const NonceSource& nonce) {
  std::vector<std::uint64_t> nonces;
  // An empty placeholder would be found again after each insertion, and the loop below would never
  // end.
  if (placeholder.empty()) return nonces;
  std::size_t at = 0;
  while ((at = html.find(placeholder, at)) != std::string::npos) {
    const std::uint64_t n = nonce();
    const std::string text = std::to_string(n);
    html.replace(at, placeholder.size(), text);
    // Searching goes on behind the inserted digits, so they are not scanned again and the text
    // before them is left alone.
    at += text.size();
    nonces.push_back(n);
  }
  return nonces;
}

// Finds the sources of a directive, appending an empty one when the name is new. Names are
// compared exactly, letter case included. Use the reference before the next call, which may append
// to the list.
std::vector<std::string>& directive(CspDirectives& directives, std::string_view name) {
  for (auto& [key, sources] : directives)
    if (key == name) return sources;
  directives.emplace_back(std::string(name), std::vector<std::string>{});
  return directives.back().second;
}

void add_sources(CspDirectives& directives, std::string_view name, const std::vector<std::uint64_t>& nonces,
                 const std::vector<std::string>& hashes) {
  // With nothing to add the policy stays as written: no directive is created and no 'self' slips
  // in.
  if (nonces.empty() && hashes.empty()) return;
  auto& sources = directive(directives, name);
  // A directive created just above starts empty; 'self' keeps the page's own files allowed beside
  // the nonces and hashes. It is not added twice.
  if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) sources.emplace_back("'self'");
  for (auto n : nonces) sources.push_back("'nonce-" + std::to_string(n) + "'");
  sources.insert(sources.end(), hashes.begin(), hashes.end());
}

}  // namespace

CspDirectives parse_csp(std::string_view text) {
  CspDirectives out;
  std::size_t i = 0;
  // The bound is inclusive so that the piece after the last semicolon is read. In "a b;c" the
  // pieces end at 3 and 5, and i goes 0, 4, 6, which ends the loop.
  while (i <= text.size()) {
    const auto end = std::min(text.find(';', i), text.size());
    auto words = split_whitespace(text.substr(i, end - i));
    if (!words.empty()) {
      // A directive named twice is merged: "img-src a; img-src b" becomes "img-src a b".
      auto& sources = directive(out, words.front());
      sources.insert(sources.end(), std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    }
    i = end + 1;
  }
  return out;
}

std::string csp_to_string(const CspDirectives& directives) {
  std::string out;
  for (const auto& [name, sources] : directives) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const auto& s : sources) {
      out += ' ';
      out += s;
    }
  }
  return out;
}

// Changes `html` in place and returns the policy that names the nonces put into it, so the two
// belong together: the policy of one call does not fit the page of another.
std::string apply_csp_policy(const CspPolicy& policy, const SecuritySettings& security,
                             const std::vector<CspHashSource>& hashes, std::string& html, const NonceSource& nonce) {
  CspDirectives directives = std::holds_alternative<std::string>(policy) ? parse_csp(std::get<std::string>(policy))
                                                                         : std::get<CspDirectives>(policy);
  std::vector<std::string> script_hashes;
  std::vector<std::string> style_hashes;
  for (const auto& h : hashes)
    (h.kind == CspHashSource::Kind::Script ? script_hashes : style_hashes).push_back(h.source);

  const auto& sw = security.dangerous_disable_asset_csp_modification;
  // When modification is switched off for a directive, its placeholders stay in the page and its
  // hashes are left out as well.
  if (!policy_modification_disabled_for(sw, "script-src")) {
    const auto nonces = replace_with_nonces(html, kScriptNoncePlaceholder, nonce);
    add_sources(directives, "script-src", nonces, script_hashes);
  }
  if (!policy_modification_disabled_for(sw, "style-src")) {
    const auto nonces = replace_with_nonces(html, kStyleNoncePlaceholder, nonce);
    add_sources(directives, "style-src", nonces, style_hashes);
  }
  return csp_to_string(directives);
}

}  // namespace tidra
