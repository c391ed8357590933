// Cost of answering the web view from the embedded page: Brotli unpacking of
// the script through 4096-byte buffers, resolving the index page, and the
// access check the command channel runs per request.
#include <benchmark/benchmark.h>

#include <string>

#include "core/access.hpp"
#include "core/serve.hpp"

namespace {

using namespace tidra;

// The table is built on the first call and kept for the whole run. The benchmarks that use it
// reach it during setup, so building it stays out of their timed loops.
const AssetTable& table() {
  static const AssetTable t = embedded_asset_table();
  return t;
}

// Gives the first key, in the order of keys(), that ends with the suffix, or an empty string when
// none does. The size test has to come first: for a key shorter than the suffix the subtraction
// would wrap around.
std::string key_with_suffix(std::string_view suffix) {
  for (const auto& key : table().keys())
    if (key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) return key;
  return {};
}

void BM_ServeScript(benchmark::State& state) {
  const SecuritySettings security;
  const AssetService service(table(), security);
  const std::string uri = std::string(kPageOrigin) + key_with_suffix(".js");
  std::size_t bytes = 0;
  for (auto _ : state) {
    const AppResponse r = service.serve_app_request(uri);
    bytes = r.body.size();
    benchmark::DoNotOptimize(r.body.data());
  }
  state.counters["body_bytes"] = static_cast<double>(bytes);
  if (const auto stored = table().stored(key_with_suffix(".js")))
    state.counters["stored_bytes"] = static_cast<double>(stored->size());
  // Counts the size of the last body once per iteration, so the rate holds as long as each
  // response has the same size.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ServeScript)->Unit(benchmark::kMicrosecond);

void BM_UnpackScript(benchmark::State& state) {
  const std::string key = key_with_suffix(".js");
  for (auto _ : state) benchmark::DoNotOptimize(table().get(key));
}
BENCHMARK(BM_UnpackScript)->Unit(benchmark::kMicrosecond);

void BM_ResolveIndex(benchmark::State& state) {
  const SecuritySettings security;
  const AssetService service(table(), security);
  for (auto _ : state) benchmark::DoNotOptimize(service.resolve_asset(""));
}
BENCHMARK(BM_ResolveIndex)->Unit(benchmark::kMicrosecond);

void BM_ResolveUnknownPathFallsBackToIndex(benchmark::State& state) {
  const SecuritySettings security;
  const AssetService service(table(), security);
  for (auto _ : state) benchmark::DoNotOptimize(service.resolve_asset("/some/route"));
}
BENCHMARK(BM_ResolveUnknownPathFallsBackToIndex)->Unit(benchmark::kMicrosecond);

// The rules are built once, outside the loop. The request is a granted one, so each pass takes the
// lock, misses in the deny table, finds the command, matches the window pattern "main" and copies
// the grant.
void BM_CheckPageRequest(benchmark::State& state) {
  const PageAccessRules rules;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        rules.check_page_request("plugin:window|start_dragging", "main", "main", OriginKind::Local));
}
BENCHMARK(BM_CheckPageRequest);

}  // namespace

BENCHMARK_MAIN();
