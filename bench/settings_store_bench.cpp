// Settings writes happen on taps and scene changes; a set must stay well under a frame's budget
// (target: median under 0.1 ms on a file store).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/SettingsStore.h"

namespace {

using tt::SettingsStore;

// Opens the store on a database in a fresh temporary directory and removes both at scope end.
// SettingsStore is reached through static calls, so each benchmark holds one of these for its
// whole run.
struct FileStore {
    std::filesystem::path dir;
    FileStore() {
        // mkdtemp overwrites the X's in place, so this has to be a writable array.
        char tmpl[] = "/tmp/tt-settings-bench-XXXXXX";
        if (mkdtemp(tmpl)) dir = tmpl;
        SettingsStore::Open((dir / "settings.db").string());
        for (int i = 0; i < 64; ++i) SettingsStore::SetInt("key" + std::to_string(i), i);
    }
    ~FileStore() {
        // Closed before its directory is deleted beneath it.
        SettingsStore::Close();
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of a destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_SetInt(benchmark::State& state) {
    FileStore store;
    int v = 0;
    // Counting up means no pass rewrites the value just stored.
    for (auto _ : state) SettingsStore::SetInt("Privacy", ++v);
}

void BM_SetString(benchmark::State& state) {
    FileStore store;
    int v = 0;
    // Building the string is timed along with the write.
    for (auto _ : state) SettingsStore::SetString("Mode", "Mode_" + std::to_string(++v) + "_Piano");
}

void BM_GetInt(benchmark::State& state) {
    FileStore store;
    SettingsStore::SetInt("Privacy", 1);
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetInt("Privacy"));
}

void BM_GetString(benchmark::State& state) {
    FileStore store;
    SettingsStore::SetString("Mode", "Mode_1_Piano");
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetString("Mode"));
}

}  // namespace

BENCHMARK(BM_SetInt)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SetString)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetInt)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GetString)->Repetitions(5)->ReportAggregatesOnly(true);
