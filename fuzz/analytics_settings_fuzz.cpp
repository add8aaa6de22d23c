// The analytics settings asset as the module loads it at start-up, beside the shipped tracker
// assets: any text gives either settings whose every listed tracker was created, or nothing
// with an error logged; never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bimbop/engine/log/log.h"
#include "bimbop/engine/platform/resources.h"
#include "fuzz_world.h"
#include "vantrel/analytics/analytics_module_settings.h"

namespace {

// A copy of the shipped analytics assets, whose settings file each input replaces.
std::filesystem::path AssetsCopy() {
    static const std::filesystem::path root = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bimbop-fuzz-assets-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        const std::filesystem::path copy = pattern;
        std::filesystem::create_directories(copy / "Resources");
        std::filesystem::copy(engine::DefaultAssetsRoot() / "Resources" / "Analytics",
                              copy / "Resources" / "Analytics",
                              std::filesystem::copy_options::recursive);
        engine::Resources::SetAssetsRoot(copy);
        return copy;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel::analytics;
    FuzzWorld::Instance();
    const std::filesystem::path settingsFile =
        AssetsCopy() / "Resources" / "Analytics" / "Settings.json";
    {
        std::ofstream file(settingsFile, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::LogCapture log;
    const std::unique_ptr<AnalyticsModuleSettings> settings = AnalyticsModuleSettings::Load();
    if (settings == nullptr) {
        FUZZ_CHECK(!log.Lines(engine::LogLevel::Error).empty());
        return 0;
    }
    for (const auto& tracker : settings->trackers) {
        FUZZ_CHECK(tracker != nullptr);
    }
    const std::vector<std::string>* errors = nullptr;
    settings->IsValid(errors);
    FUZZ_CHECK(errors != nullptr);
    return 0;
}
