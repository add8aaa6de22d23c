#pragma once

#include <string>
#include <string_view>

#include "engine/platform/resources.h"

namespace vantrel::analytics {

/// The file behind a resources path, for error messages.
inline std::string ResourceFilePath(std::string_view resourcePath) {
    return (engine::Resources::AssetsRoot() / "Resources" / std::string(resourcePath)).string() +
           ".json";
}

}  // namespace vantrel::analytics
