#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/device.h"
#include "bimbop/engine/store/stored_settings.h"
#include "bimbop/engine/time/clock.h"

/// A new temporary directory, removed with everything in it at the end of the run.
struct FuzzTempDir {
    std::filesystem::path path;
    FuzzTempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bimbop-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory from " + pattern);
        }
        path = pattern;
    }
    ~FuzzTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    FuzzTempDir(const FuzzTempDir&) = delete;
    FuzzTempDir& operator=(const FuzzTempDir&) = delete;
};

/// One world on a manual clock with a store in a temporary directory, shared by every input
/// of a fuzz run, on a device with an identifier. The console log is off: the targets log
/// on every input.
class FuzzWorld {
  public:
    static FuzzWorld& Instance() {
        static FuzzWorld world;
        return world;
    }

    engine::World& World() { return world_; }
    engine::StoredSettings& Store() { return *store_; }
    engine::ManualClock& Clock() { return clock_; }

  private:
    FuzzWorld()
        : store_(engine::StoredSettings::Open(dir_.path)),
          clock_(engine::UtcTime{std::chrono::sys_days{std::chrono::year{2024} / 6 / 1}}),
          world_(clock_) {
        engine::Log::SetConsoleEnabled(false);
        // Records made on a device without an identifier fail validation by design.
        engine::Device().deviceUniqueIdentifier = "fuzz-device";
        world_.SetStore(store_.get());
    }

    // Declared first, so the directory goes after the store has closed its file.
    FuzzTempDir dir_;
    std::unique_ptr<engine::StoredSettings> store_;
    engine::ManualClock clock_;
    engine::World world_;
};

/// Stops the run with a crash report when an invariant of the code under test breaks.
#define FUZZ_CHECK(condition) \
    do {                      \
        if (!(condition)) {   \
            std::abort();     \
        }                     \
    } while (false)
