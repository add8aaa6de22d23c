#pragma once

#include <string>

#include "bimbop/engine/platform/resources.h"

namespace app {

/// The scene the game launches unless a command names another.
inline std::string MainScenePath() {
    return (engine::Resources::AssetsRoot() / "scenes" / "main.json").string();
}

}  // namespace app
