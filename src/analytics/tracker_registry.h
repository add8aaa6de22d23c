#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "analytics/scriptable_tracker.h"
#include "engine/json/json_record.h"

namespace vantrel::analytics {

/// The tracker types that tracker assets may name. A tracker asset is a JSON file under
/// assets/Resources: {"type": "<registered name>", ...the type's own fields}. The module's
/// AnalyticsModuleTracker and NoUserDataScriptableTracker are registered from the start; a
/// game registers its own types before the module initialises. Main thread only.
class TrackerRegistry {
  public:
    /// Makes a tracker from its asset's text, or returns null with `error` set.
    using Factory = std::function<std::unique_ptr<AScriptableTracker>(std::string_view assetText,
                                                                      std::string& error)>;

    /// Registers a type name; false (nothing changes) when the name is taken.
    static bool Register(std::string typeName, Factory factory);

    /// Registers T under a type name. When T lists JsonFields, the asset's members of those
    /// names set them (missing ones keep their constructor values).
    template <typename T>
    requires std::derived_from<T, AScriptableTracker> && std::default_initializable<T>
    static bool Register(std::string typeName) {
        return Register(std::move(typeName),
                        [](std::string_view assetText,
                           std::string& error) -> std::unique_ptr<AScriptableTracker> {
                            if constexpr (engine::JsonRecord<T>) {
                                auto read = engine::FromJson<T>(assetText);
                                if (!read.ok()) {
                                    error = read.error();
                                    return nullptr;
                                }
                                return std::make_unique<T>(std::move(read).value());
                            } else {
                                return std::make_unique<T>();
                            }
                        });
    }

    /// Whether tracker assets may name this type.
    static bool IsRegistered(std::string_view typeName);

    /// The tracker of the asset at the resources path, named after the path's last part, or
    /// null with `error` naming the file and what is wrong with it.
    static std::unique_ptr<AScriptableTracker> LoadAsset(std::string_view resourcePath,
                                                         std::string& error);
};

}  // namespace vantrel::analytics
