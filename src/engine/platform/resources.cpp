#include "engine/platform/resources.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine {

namespace {

struct RootState {
    std::mutex mutex;
    std::optional<std::filesystem::path> overridden;
};

RootState& State() {
    static RootState state;
    return state;
}

bool StaysInside(const std::filesystem::path& relative) {
    if (relative.is_absolute() || relative.has_root_name()) {
        return false;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path Resources::AssetsRoot() {
    {
        std::lock_guard lock(State().mutex);
        if (State().overridden) {
            return *State().overridden;
        }
    }
    if (const char* fromEnvironment = std::getenv("BIMBOP_ASSETS")) {
        return fromEnvironment;
    }
    return BIMBOP_ASSETS_DIR;
}

void Resources::SetAssetsRoot(std::filesystem::path root) {
    std::lock_guard lock(State().mutex);
    State().overridden = std::move(root);
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
    const std::filesystem::path relative{std::string(resourcePath) + ".json"};
    if (resourcePath.empty() || !StaysInside(relative)) {
        return std::nullopt;
    }
    std::ifstream file(AssetsRoot() / "Resources" / relative, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace engine
