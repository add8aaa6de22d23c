/*
 * Maps type names to factories and uses them to build a tracker from a JSON resource. LoadAsset
 * loads the text, reads its type member, looks up the factory and hands it the same text to make
 * the object. Each failing step fills the error, with the resource file in it, and returns null;
 * on success the error is left untouched. Registration and lookup share one map, which starts with
 * two built-in types.
 */
#include "analytics/tracker_registry.h"

#include <map>
#include <tuple>

#include "analytics/analytics_module_tracker.h"
#include "analytics/no_user_data_tracker.h"
#include "analytics/resource_file.h"
#include "engine/platform/resources.h"

namespace vantrel::analytics {

namespace {

struct TrackerAssetHeader {
    std::string type;

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("type", &TrackerAssetHeader::type)};
    }
};

using Factories = std::map<std::string, TrackerRegistry::Factory, std::less<>>;

Factories& RegisteredFactories() {
    // Built on first use, so a Register call made during static initialisation finds the built-in
    // types already there.
    static Factories factories = [] {
        Factories builtIn;
        builtIn.emplace("AnalyticsModuleTracker",
                        [](std::string_view, std::string&) -> std::unique_ptr<AScriptableTracker> {
                            return std::make_unique<AnalyticsModuleTracker>();
                        });
        builtIn.emplace("NoUserDataScriptableTracker",
                        [](std::string_view, std::string&) -> std::unique_ptr<AScriptableTracker> {
                            return std::make_unique<NoUserDataScriptableTracker>();
                        });
        return builtIn;
    }();
    return factories;
}

std::string RegisteredNames() {
    std::string names;
    for (const auto& [name, factory] : RegisteredFactories()) {
        // The map is sorted, so the built-in types alone give "AnalyticsModuleTracker,
        // NoUserDataScriptableTracker".
        names += names.empty() ? name : ", " + name;
    }
    return names;
}

}  // namespace

bool TrackerRegistry::Register(std::string typeName, Factory factory) {
    // emplace does not replace: a second factory for a known name is discarded and the result is
    // false.
    return RegisteredFactories().emplace(std::move(typeName), std::move(factory)).second;
}

bool TrackerRegistry::IsRegistered(std::string_view typeName) {
    // The map's std::less<> can compare its keys with a string_view, so no temporary string is
    // made.
    return RegisteredFactories().contains(typeName);
}

std::unique_ptr<AScriptableTracker> TrackerRegistry::LoadAsset(std::string_view resourcePath,
                                                               std::string& error) {
    const std::string file = ResourceFilePath(resourcePath);
    const auto text = engine::Resources::LoadText(resourcePath);
    if (!text) {
        error = "tracker asset '" + std::string(resourcePath) + "' not found (" + file + ")";
        return nullptr;
    }
    auto header = engine::FromJson<TrackerAssetHeader>(*text);
    if (!header.ok()) {
        error = "tracker asset " + file + ": " + header.error();
        return nullptr;
    }
    const std::string& type = header.value().type;
    const auto found = RegisteredFactories().find(type);
    if (found == RegisteredFactories().end()) {
        error = "tracker asset " + file + ": member 'type': unknown tracker type '" + type +
                "' (registered: " + RegisteredNames() + ")";
        return nullptr;
    }
    std::string factoryError;
    auto tracker = found->second(*text, factoryError);
    if (!tracker) {
        error = "tracker asset " + file + ": " + factoryError;
        return nullptr;
    }
    const auto slash = resourcePath.find_last_of('/');
    // The name is the part after the last slash: "Trackers/Main" gives "Main", and a path without
    // a slash is used whole.
    tracker->SetName(std::string(slash == std::string_view::npos ? resourcePath
                                                                 : resourcePath.substr(slash + 1)));
    return tracker;
}

}  // namespace vantrel::analytics
