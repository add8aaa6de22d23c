#pragma once

#include <filesystem>
#include <string>

#include "bimbop/sdk/services_config.h"

namespace app::web {

/// The upload endpoints of `config.json`, the file the page serves beside index.html
/// (docs/web.md); the page copies it to `file` before the program starts. Names: amplitudeUrl,
/// amplitudeApiKey, appsFlyerUrl (a relay that holds AppsFlyer's key), appsFlyerDevKey,
/// appsFlyerAppId, attribution. A missing file configures nothing, so events wait in the
/// outbox; a member that is not a string is an error naming it.
struct PageConfig {
    sdk::ServicesConfig services;
    /// False when the file was missing.
    bool found = false;
};

/// Reads `file`. Throws std::runtime_error naming the file and the member when it is not a
/// JSON object of strings.
PageConfig ReadPageConfig(const std::filesystem::path& file);

}  // namespace app::web
