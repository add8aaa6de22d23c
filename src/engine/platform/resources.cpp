/*
 * Turns a resources path into a JSON file under one of several root folders and reads it whole.
 * All functions share one process-wide state. FileOf tries the added search roots in the order
 * they were added and the assets root last, and LoadText opens the path it returns.
 */
#include "bimbop/engine/platform/resources.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/core/overridable_root.h"

namespace engine {

namespace {

struct RootState {
    OverridableRoot assets{"BIMBOP_ASSETS", DefaultAssetsRoot};
    std::mutex mutex;
    std::vector<std::filesystem::path> searchRoots;
};

RootState& State() {
    static RootState state;
    return state;
}

bool StaysInside(const std::filesystem::path& relative) {
    // The root-name test matters on Windows: "C:x" is not absolute, yet joining it with / would
    // replace the root.
    if (relative.is_absolute() || relative.has_root_name()) {
        return false;
    }
    for (const auto& part : relative) {
        // Whole components are compared, so "a/../b" is refused while "a..b" passes.
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

std::filesystem::path Resources::AssetsRoot() {
    return State().assets.Get();
}

void Resources::SetAssetsRoot(std::filesystem::path root) {
    State().assets.Set(std::move(root));
}

void Resources::AddSearchRoot(std::filesystem::path root) {
    std::lock_guard lock(State().mutex);
    State().searchRoots.push_back(std::move(root));
}

void Resources::ClearSearchRoots() {
    std::lock_guard lock(State().mutex);
    State().searchRoots.clear();
}

std::optional<std::filesystem::path> Resources::FileOf(std::string_view resourcePath) {
    const std::filesystem::path relative{std::string(resourcePath) + ".json"};
    if (resourcePath.empty() || !StaysInside(relative)) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> roots;
    {
        std::lock_guard lock(State().mutex);
        // Copied so that the lock is not held during the file checks below.
        roots = State().searchRoots;
    }
    roots.push_back(AssetsRoot());
    for (const auto& root : roots) {
        std::error_code error;
        std::filesystem::path file = root / "Resources" / relative;
        if (std::filesystem::is_regular_file(file, error)) {
            return file;
        }
    }
    // No root has the file, so this path names nothing yet; LoadText then fails to open it and
    // returns nothing.
    return AssetsRoot() / "Resources" / relative;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
    const std::optional<std::filesystem::path> path = FileOf(resourcePath);
    if (!path) {
        return std::nullopt;
    }
    std::ifstream file(*path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace engine
