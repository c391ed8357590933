// The shell's side of a sync cycle at 1,000 tasks of 3 subtasks each: an idle
// cycle (with and without sync tokens), a cycle with one changed item, and the
// first upload, each from the page's stored text to the cycle's end, against
// the in-memory collection of the cycle's tests. The request counters say how
// many requests a cycle made.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/sync/cycle.hpp"
#include "core/sync/local_list.hpp"
#include "fake_collection.hpp"
#include "stored_list.hpp"

namespace {

using tidra::sync::Cycle;
using tidra::sync::CycleEnd;
using tidra::sync::SyncState;
using tidra::sync::testing::FakeCollection;
using tidra::sync::testing::kCollection;

constexpr std::int64_t kNow = 1765900000000;

struct Outcome {
  SyncState state;
  std::size_t requests = 0;
};

// One cycle from the stored text: read the list, then answer each request.
Outcome run_cycle(const std::string& stored, SyncState state, FakeCollection& server) {
  Cycle cycle({std::move(state), stored, std::string(kCollection), server.offers_sync, false, 0, kNow});
  Outcome outcome;
  for (;;) {
    const auto request = cycle.next_request();
    if (!request) break;
    cycle.take_response(server.answer(*request));
    ++outcome.requests;
  }
  if (cycle.result().end != CycleEnd::Synced) throw std::runtime_error("the cycle did not end synced");
  outcome.state = cycle.result().state;
  return outcome;
}

void FirstUpload(benchmark::State& state) {
  const std::string stored = tidra::bench::thousand_tasks();
  std::size_t requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FakeCollection server;
    state.ResumeTiming();
    requests = run_cycle(stored, SyncState{}, server).requests;
  }
  state.counters["requests"] = static_cast<double>(requests);
}

// The shell's part only: the server's answer (always the same for an
// unchanged collection) is made once, outside the timing.
void IdleCycle(benchmark::State& state) {
  FakeCollection server;
  server.offers_sync = state.range(0) != 0;
  const std::string stored = tidra::bench::thousand_tasks();
  // The first upload, then a cycle that takes in the token after our own
  // writes (its report names every object once): then the list is idle.
  SyncState synced = run_cycle(stored, run_cycle(stored, SyncState{}, server).state, server).state;
  const tidra::sync::HttpResponse answer = [&] {
    const Cycle probe({synced, stored, std::string(kCollection), server.offers_sync, false, 0, kNow});
    const auto request = probe.next_request();
    if (!request) throw std::runtime_error("an idle cycle asks the server first");
    return server.answer(*request);
  }();
  std::size_t requests = 0;
  for (auto _ : state) {
    // As the sync service does: the cycle gets a copy of the kept state, and
    // what it returns is kept (and written) only when it differs.
    Cycle cycle({synced, stored, std::string(kCollection), server.offers_sync, false, 0, kNow});
    for (requests = 0; !cycle.done(); ++requests) {
      benchmark::DoNotOptimize(cycle.next_request());
      cycle.take_response(answer);
    }
    if (cycle.result().end != CycleEnd::Synced) throw std::runtime_error("the idle cycle did not end synced");
    if (cycle.result().state != synced) synced = cycle.result().state;
  }
  state.counters["requests"] = static_cast<double>(requests);
  state.SetLabel(server.offers_sync ? "sync-collection" : "ETag listing");
}

void ReadStoredList(benchmark::State& state) {
  const std::string stored = tidra::bench::thousand_tasks();
  for (auto _ : state) benchmark::DoNotOptimize(tidra::sync::read_local_list(stored));
}

void OneChangedItem(benchmark::State& state) {
  FakeCollection server;
  SyncState synced = run_cycle(tidra::bench::thousand_tasks(), SyncState{}, server).state;
  std::size_t requests = 0;
  int edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string stored = tidra::bench::thousand_tasks(++edit);
    state.ResumeTiming();
    Outcome outcome = run_cycle(stored, synced, server);
    requests = outcome.requests;
    synced = std::move(outcome.state);
  }
  state.counters["requests"] = static_cast<double>(requests);
}

BENCHMARK(FirstUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(IdleCycle)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadStoredList)->Unit(benchmark::kMillisecond);
BENCHMARK(OneChangedItem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
