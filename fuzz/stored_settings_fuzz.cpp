// The stored-settings file as found on disk: any bytes open as a usable store (a damaged file
// moved aside, stray rows skipped), and what is set and flushed then reads back after reopening.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/store/stored_settings.h"
#include "fuzz_world.h"

namespace {

// One directory for the whole run, emptied before each input; nothing waits on the disk.
const std::filesystem::path& Directory() {
    static const std::filesystem::path directory = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bimbop-fuzz-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory from " + pattern);
        }
        engine::Log::SetConsoleEnabled(false);
        return std::filesystem::path(pattern);
    }();
    return directory;
}

void Empty(const std::filesystem::path& directory) {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::filesystem::remove_all(entry.path());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& directory = Directory();
    Empty(directory);
    std::ofstream(directory / engine::StoredSettings::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        auto store = engine::StoredSettings::Open(directory, engine::StoreSync::System);
        for (const std::string& key : store->Keys()) {
            FUZZ_CHECK(store->TypeOf(key).has_value());
            static_cast<void>(store->GetString(key));
        }
        store->SetInt("fuzz.levelNo", 3);
        store->SetString("fuzz.name", "Ann");
        FUZZ_CHECK(store->Flush());
    }
    auto reopened = engine::StoredSettings::Open(directory, engine::StoreSync::System);
    FUZZ_CHECK(reopened->GetInt("fuzz.levelNo") == 3);
    FUZZ_CHECK(reopened->GetString("fuzz.name") == "Ann");
    return 0;
}
