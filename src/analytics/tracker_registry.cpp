/*
 * Maps type names to factories and turns a tracker asset into a named tracker. LoadAsset reads the
 * text, takes the type from it, looks up the factory and hands it the same full text, so each type
 * reads its own fields. A step that fails ends the load with a message naming the asset. A type
 * must be registered before an asset naming it is loaded.
 */
#include "vantrel/analytics/tracker_registry.h"

#include <map>
#include <tuple>

#include "analytics/analytics_module_tracker.h"
#include "analytics/resource_file.h"
#include "bimbop/engine/platform/resources.h"
#include "vantrel/analytics/no_user_data_tracker.h"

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
    // Built on first use, so even a Register call made during static initialisation finds the
    // built-in names present and cannot replace them.
    static Factories factories = [] {
        Factories builtIn;
        builtIn.emplace("AnalyticsModuleTracker", [](std::string_view) -> TrackerRegistry::Made {
            return TrackerRegistry::Made(std::make_unique<AnalyticsModuleTracker>());
        });
        builtIn.emplace(
            "NoUserDataScriptableTracker", [](std::string_view) -> TrackerRegistry::Made {
                return TrackerRegistry::Made(std::make_unique<NoUserDataScriptableTracker>());
            });
        return builtIn;
    }();
    return factories;
}

std::string RegisteredNames() {
    std::string names;
    // The map is ordered, so the names come out sorted, whatever the order of registration.
    for (const auto& [name, factory] : RegisteredFactories()) {
        names += names.empty() ? name : ", " + name;
    }
    return names;
}

}  // namespace

bool TrackerRegistry::Register(std::string typeName, Factory factory) {
    return RegisteredFactories().emplace(std::move(typeName), std::move(factory)).second;
}

bool TrackerRegistry::IsRegistered(std::string_view typeName) {
    // The map's std::less<> compares a string_view directly, without a temporary string.
    return RegisteredFactories().contains(typeName);
}

TrackerRegistry::Made TrackerRegistry::LoadAsset(std::string_view resourcePath) {
    const std::string file = ResourceFilePath(resourcePath);
    const auto text = engine::Resources::LoadText(resourcePath);
    if (!text) {
        return engine::Failure("tracker asset '" + std::string(resourcePath) + "' not found (" +
                               file + ")");
    }
    auto header = engine::FromJson<TrackerAssetHeader>(*text);
    if (!header.ok()) {
        return engine::Failure("tracker asset " + file + ": " + header.error());
    }
    const std::string& type = header.value().type;
    const auto found = RegisteredFactories().find(type);
    if (found == RegisteredFactories().end()) {
        return engine::Failure("tracker asset " + file + ": member 'type': unknown tracker type '" +
                               type + "' (registered: " + RegisteredNames() + ")");
    }
    Made tracker = found->second(*text);
    if (!tracker) {
        return engine::Failure("tracker asset " + file + ": " + tracker.error());
    }
    // The name is set after the factory has run. "trackers/Main" gives "Main", a path without a
    // slash is used whole, and one ending in a slash gives an empty name.
    const auto slash = resourcePath.find_last_of('/');
    tracker.value()->SetName(std::string(
        slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1)));
    return tracker;
}

}  // namespace vantrel::analytics
