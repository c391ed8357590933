// The shell's side of one daily backup at 1,000 tasks of 3 subtasks each:
// telling a readable list from an unreadable store, the whole save (check,
// atomic write with both flushes, trimming a folder of 14 days), and reading
// 14 days back into the restore dialog's script.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/backups.hpp"
#include "core/file_ops.hpp"
#include "stored_list.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

const std::string& list_text() {
  static const std::string text = tidra::bench::thousand_tasks();
  return text;
}

struct Folder {
  Folder() : path(fs::temp_directory_path() / ("tidra-backup-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    tidra::PosixFileOps ops;
    for (int back = 1; back <= 14; ++back) {
      (void)tidra::save_backup(path.string(), sys_days(today) - days(back), list_text(), tidra::BackupWrite::Replace,
                               ops);
    }
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
  tidra::LocalDate today = 2026y / December / 15d;
};

void BM_ClassifyStoreText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tidra::classify_store_text(list_text()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * list_text().size()));
}
BENCHMARK(BM_ClassifyStoreText)->Unit(benchmark::kMillisecond);

void BM_SaveBackup(benchmark::State& state) {
  Folder folder;
  tidra::PosixFileOps ops;
  tidra::BackupRun run;
  run.record_document("bench", list_text(), list_text());
  for (auto _ : state) {
    const auto write = run.decide(list_text());
    benchmark::DoNotOptimize(tidra::save_backup(folder.path.string(), folder.today, list_text(), write, ops));
  }
  state.counters["bytes"] = static_cast<double>(list_text().size());
}
BENCHMARK(BM_SaveBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreOfferOfFourteenDays(benchmark::State& state) {
  Folder folder;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tidra::restore_offer_script(tidra::read_backup_files(folder.path.string())));
  }
}
BENCHMARK(BM_RestoreOfferOfFourteenDays)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
