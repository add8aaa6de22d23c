// Rewrites the same keys with a rising generation and flushes, over and over, until killed.
// Usage: store_kill_child DATA_DIR KEY_COUNT
// Prints the generation found at open, then each generation once its flush has returned.
// Exits 2 when the store cannot be opened and 3 when a flush fails.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bimbop/engine/store/stored_settings.h"

namespace {

void Report(int generation) {
    const std::string line = std::to_string(generation) + "\n";
    // One write per line: a line on a pipe arrives whole or not at all.
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::exit(4);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR KEY_COUNT\n", argv[0]);
        return 64;
    }
    const int keys = std::atoi(argv[2]);
    std::unique_ptr<engine::StoredSettings> store;
    try {
        store = engine::StoredSettings::Open(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    int generation = store->GetInt("generation");
    Report(generation);
    for (;;) {
        ++generation;
        // Long values spread one flush over several database pages.
        const std::string value = std::to_string(generation) + std::string(200, '#');
        store->SetInt("generation", generation);
        for (int i = 0; i < keys; ++i) {
            store->SetString("k" + std::to_string(i), value);
        }
        if (!store->Flush()) {
            return 3;
        }
        Report(generation);
    }
}
