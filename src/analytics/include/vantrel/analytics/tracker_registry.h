#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bimbop/engine/core/result.h"
#include "bimbop/engine/json/json_record.h"
#include "vantrel/analytics/scriptable_tracker.h"

namespace vantrel::analytics {

/// The tracker types that tracker assets may name. A tracker asset is a JSON file under
/// assets/Resources: {"type": "<registered name>", ...the type's own fields}. The module's
/// AnalyticsModuleTracker and NoUserDataScriptableTracker are registered from the start; a
/// game registers its own types before the module initialises. Main thread only.
class TrackerRegistry {
  public:
    /// A tracker made from its asset's text.
    using Made = engine::Result<std::unique_ptr<AScriptableTracker>>;
    /// Makes a tracker from its asset's text, or fails saying what is wrong with the text.
    using Factory = std::function<Made(std::string_view assetText)>;

    /// Registers a type name; false (nothing changes) when the name is taken.
    static bool Register(std::string typeName, Factory factory);

    /// Registers T under a type name. When T lists JsonFields, the asset's members of those
    /// names set them (missing ones keep their constructor values).
    template <typename T>
    requires std::derived_from<T, AScriptableTracker> && std::default_initializable<T>
    static bool Register(std::string typeName) {
        return Register(std::move(typeName), [](std::string_view assetText) -> Made {
            if constexpr (engine::JsonRecord<T>) {
                auto read = engine::FromJson<T>(assetText);
                if (!read.ok()) {
                    return engine::Failure(read.error());
                }
                return Made(std::make_unique<T>(std::move(read).value()));
            } else {
                return Made(std::make_unique<T>());
            }
        });
    }

    /// Whether tracker assets may name this type.
    static bool IsRegistered(std::string_view typeName);

    /// The tracker of the asset at the resources path, named after the path's last part, or
    /// the failure naming the file and what is wrong with it.
    static Made LoadAsset(std::string_view resourcePath);
};

}  // namespace vantrel::analytics
