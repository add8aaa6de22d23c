/*
 * Reads the module's configuration from its JSON asset, creates the trackers it lists, and checks
 * the service keys. Load works in two steps: the record is parsed first, which yields only the
 * trackers' asset paths, and the tracker objects are then created from those paths. The result is
 * complete or null, never partly filled.
 */
#include "vantrel/analytics/analytics_module_settings.h"

#include <utility>

#include "analytics/blank_text.h"
#include "analytics/resource_file.h"
#include "bimbop/engine/json/json_record.h"
#include "bimbop/engine/platform/resources.h"
#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/scriptable_tracker.h"
#include "vantrel/analytics/tracker_registry.h"

namespace vantrel::analytics {

AnalyticsModuleSettings::AnalyticsModuleSettings()
    : appsflyerApiKey(ANALYTICS_APPSFLYER_DEFAULT_KEY) {
    m_errors.reserve(3);
}

// The destructor and moves are defined here because the header only declares AScriptableTracker,
// and destroying the owned trackers needs the full type.
AnalyticsModuleSettings::~AnalyticsModuleSettings() = default;
AnalyticsModuleSettings::AnalyticsModuleSettings(AnalyticsModuleSettings&&) noexcept = default;
AnalyticsModuleSettings& AnalyticsModuleSettings::operator=(AnalyticsModuleSettings&&) noexcept =
    default;

std::unique_ptr<AnalyticsModuleSettings> AnalyticsModuleSettings::Load() {
    const auto text = engine::Resources::LoadText(SETTINGS_RESOURCE_PATH);
    // A missing asset is not logged here; the module reports it when it finds no settings.
    if (!text) {
        return nullptr;
    }
    auto read = engine::FromJson<AnalyticsModuleSettings>(*text);
    if (!read.ok()) {
        ANALYTICS_DEBUG_ERROR("Analytics settings " + ResourceFilePath(SETTINGS_RESOURCE_PATH) +
                              " cannot be read: " + read.error());
        return nullptr;
    }
    auto settings = std::make_unique<AnalyticsModuleSettings>(std::move(read).value());
    const auto& paths = settings->m_trackerAssetPaths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto tracker = TrackerRegistry::LoadAsset(paths[i]);
        // One tracker that fails discards the whole settings object. The index in the message
        // counts from zero, so the second path is reported as trackers[1].
        if (!tracker) {
            ANALYTICS_DEBUG_ERROR("Analytics settings " + ResourceFilePath(SETTINGS_RESOURCE_PATH) +
                                  ", member 'trackers[" + std::to_string(i) +
                                  "]': " + tracker.error());
            return nullptr;
        }
        settings->trackers.push_back(std::move(tracker).value());
    }
    return settings;
}

bool AnalyticsModuleSettings::IsValid(const std::vector<std::string>*& errors) {
    m_errors.clear();
    if (IsBlank(amplitudeApiKey)) {
        m_errors.emplace_back("Invalid Amplitude key.");
    }
    if (IsBlank(appsflyerApiKey)) {
        m_errors.emplace_back("Invalid Appsflyer key.");
    }
    if (IsBlank(appleAppId)) {
        m_errors.emplace_back("Invalid Apple App Id.");
    }
    // A missing Facebook id counts only while the service is switched on; the other three values
    // are required regardless.
    if (enableFacebook && IsBlank(facebookAppId)) {
        m_errors.emplace_back("Invalid Facebook App Id.");
    }
    // Set on success too, so the caller then gets an empty list and not a null pointer.
    errors = &m_errors;
    return m_errors.empty();
}

bool AnalyticsModuleSettings::CheckFileExists(std::string_view /*fileName*/) {
    return true;
}

}  // namespace vantrel::analytics
