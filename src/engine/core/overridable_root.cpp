/*
 * Looks the folder up afresh on each Get, holding the mutex only around the stored override, so
 * that the environment lookup and the fallback run unlocked.
 */
#include "engine/core/overridable_root.h"

#include <cstdlib>

namespace engine {

std::filesystem::path OverridableRoot::Get() const {
    {
        std::lock_guard lock(mutex_);
        if (overridden_) {
            return *overridden_;
        }
    }
    if (const char* fromEnvironment = std::getenv(environmentVariable_)) {
        return fromEnvironment;
    }
    return fallback_();
}

void OverridableRoot::Set(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    overridden_ = std::move(root);
}

}  // namespace engine
