#pragma once

#include <string>
#include <string_view>

#include "bimbop/engine/platform/resources.h"

namespace vantrel::analytics {

/// The file behind a resources path, for error messages.
inline std::string ResourceFilePath(std::string_view resourcePath) {
    const auto file = engine::Resources::FileOf(resourcePath);
    return file ? file->string() : std::string(resourcePath);
}

}  // namespace vantrel::analytics
