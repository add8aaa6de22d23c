#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bimbop/engine/store/stored_settings.h"

namespace {

// Sets N keys to new values and flushes them: one transaction with a synced commit, so the
// figure depends on the disk holding the temp directory. One key is the cost of a flush per
// frame; a hundred is a large batch. The second argument 1 flushes as for a throw-away data
// directory: no sync, so the figure is SQLite's own work.
void BM_SetKeysAndFlush(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const auto sync = state.range(1) == 0 ? engine::StoreSync::Disk : engine::StoreSync::System;
    std::string dir = (std::filesystem::temp_directory_path() / "bimbop-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("cannot create a temporary directory");
        return;
    }
    {
        auto store = engine::StoredSettings::Open(dir, sync);
        int round = 0;
        for (auto _ : state) {
            ++round;
            for (int i = 0; i < keys; ++i) {
                store->SetInt("key" + std::to_string(i), round);
            }
            if (!store->Flush()) {
                state.SkipWithError("flush failed");
                break;
            }
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SetKeysAndFlush)
    ->ArgsProduct({{1, 100}, {0, 1}})
    ->ArgNames({"keys", "throwaway"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
