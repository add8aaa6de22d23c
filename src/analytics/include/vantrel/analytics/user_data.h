#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "bimbop/engine/json/json_field.h"
#include "vantrel/analytics/event_data.h"

namespace engine {
class World;
}  // namespace engine

namespace vantrel::analytics {

/// Base of every persistent user-data record: a plain record kept in stored settings as
/// one line of JSON under `storageKey`, which the JSON text also holds.
class AUserData {
  public:
    AUserData() = default;
    virtual ~AUserData() = default;
    /// Copies the record, bound world included.
    AUserData(const AUserData&) = default;
    /// Copies the record, bound world included.
    AUserData& operator=(const AUserData&) = default;
    /// Moves the record, bound world included.
    AUserData(AUserData&&) = default;
    /// Moves the record, bound world included.
    AUserData& operator=(AUserData&&) = default;

    /// Text for logs; by default the record's type name.
    virtual std::string ToString() const;
    /// Fills a brand-new record; the world is bound before it is called.
    virtual void InitializeUserData() = 0;
    /// Whether a loaded record may be used; logs why not.
    virtual bool IsValid() const = 0;
    /// Adds the record's user properties to the map; adds only, replaces nothing.
    virtual void Populate(EventData& dictionary) const = 0;
    /// The stored form: compact JSON, members in declaration order, `storageKey` first.
    virtual std::string ToJson() const = 0;

    /// Sets the record's text under `storageKey` in the bound world's stored settings;
    /// flushing is left to the store. Logs an error and does nothing when no world is bound.
    void Save() const;

    /// The world whose store the record is saved in and whose clock dates it; it must
    /// outlive the record.
    void BindWorld(engine::World& world) { m_world = &world; }
    /// The bound world, or null before BindWorld.
    engine::World* BoundWorld() const { return m_world; }

    /// The stored-settings key; the loader sets it to the key the record was read from.
    std::string storageKey;

  protected:
    /// Adds a user property; a key already present is an error of the caller, logged with
    /// the record's key, and the present entry stays.
    template <typename V>
    void AddProperty(EventData& dictionary, std::string_view key, V&& value) const {
        if (!dictionary.Add(key, std::forward<V>(value))) {
            ReportDuplicateProperty(key);
        }
    }

    /// The base's stored members, to be listed first by every record's JsonFields.
    static constexpr auto BaseJsonFields() {
        return std::tuple{engine::JsonField("storageKey", &AUserData::storageKey)};
    }

  private:
    void ReportDuplicateProperty(std::string_view key) const;

    engine::World* m_world = nullptr;
};

/// The record of trackers without user data: it stores only its key and adds nothing.
class EmptyUserData : public AUserData {
  public:
    void InitializeUserData() override {}
    bool IsValid() const override { return true; }
    void Populate(EventData& /*dictionary*/) const override {}
    std::string ToJson() const override;

    /// Only the base's members.
    static constexpr auto JsonFields() { return BaseJsonFields(); }
};

}  // namespace vantrel::analytics
