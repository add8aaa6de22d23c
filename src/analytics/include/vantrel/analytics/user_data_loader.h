#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/json/json_record.h"
#include "bimbop/engine/store/stored_settings.h"
#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/user_data.h"

namespace vantrel::analytics {

/// Loads user-data records from stored settings, replacing missing or invalid ones.
class UserDataLoader {
  public:
    /// The record stored under the key in the world's stored settings when it reads and is
    /// valid, else a new, initialised and saved one; never null, never throws for bad stored
    /// text. The record's storageKey is the key it was loaded from, whatever the text names
    /// (a different name is warned of). The record stays bound to the world, which must have
    /// its store set.
    template <typename T>
    requires std::derived_from<T, AUserData> && std::default_initializable<T> &&
        engine::JsonRecord<T>
    static std::unique_ptr<T> Load(engine::World& world, std::string_view storageKey) {
        const std::string text = world.Store().GetString(storageKey, "");
        if (!text.empty()) {
            auto read = engine::FromJson<T>(text);
            if (read.ok()) {
                auto record = std::make_unique<T>(std::move(read).value());
                record->BindWorld(world);
                // The record is saved under its storageKey: one that names another key (or
                // none) would leave this key's text stale for every later launch.
                if (record->storageKey != storageKey) {
                    if (!record->storageKey.empty()) {
                        ANALYTICS_DEBUG_WARNING("Stored user data '" + std::string(storageKey) +
                                                "' names the key '" + record->storageKey +
                                                "'; it is saved under '" + std::string(storageKey) +
                                                "'");
                    }
                    record->storageKey = std::string(storageKey);
                }
                if (record->IsValid()) {
                    return record;
                }
                ANALYTICS_DEBUG_ERROR("Old user, but data is not valid!\nuserData: " +
                                      record->ToString());
            } else {
                ANALYTICS_DEBUG_ERROR("Old user, but serialization failed!");
                ANALYTICS_DEBUG_LOG("Stored user data '" + std::string(storageKey) +
                                    "' does not read: " + read.error());
            }
        }
        return CreateNew<T>(world, storageKey);
    }

  private:
    template <typename T>
    static std::unique_ptr<T> CreateNew(engine::World& world, std::string_view storageKey) {
        auto record = std::make_unique<T>();
        record->BindWorld(world);
        record->InitializeUserData();
        record->storageKey = std::string(storageKey);
        record->Save();
        ANALYTICS_DEBUG_LOG("Creating new user (" + std::string(storageKey) + ")\n" +
                            record->ToString());
        return record;
    }
};

}  // namespace vantrel::analytics
