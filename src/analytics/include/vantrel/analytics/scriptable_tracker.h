#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/world.h"
#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/analytics_module.h"
#include "vantrel/analytics/event_data.h"
#include "vantrel/analytics/session_interruption_token.h"
#include "vantrel/analytics/tracking_endpoint.h"
#include "vantrel/analytics/user_data.h"
#include "vantrel/analytics/user_data_loader.h"

namespace vantrel::analytics {

/// A tracker asset: one area of the application that talks to the analytics module. The
/// module binds it at start-up and asks it, in execution order, about every tracked event.
class AScriptableTracker {
  public:
    AScriptableTracker() = default;
    virtual ~AScriptableTracker() = default;
    /// Movable, so that a tracker read from its asset can be moved into place.
    AScriptableTracker(AScriptableTracker&&) = default;
    /// Movable, so that a tracker read from its asset can be moved into place.
    AScriptableTracker& operator=(AScriptableTracker&&) = default;

    /// Lower orders are bound and asked first. Not stored with the asset.
    virtual std::int32_t executionOrder() const { return 0; }
    /// The tracker's record; the tracker must be bound.
    virtual AUserData& GetUserData() = 0;
    /// Binds the tracker to the module; only the module calls it.
    virtual void InternalInitialize(AnalyticsModule& analyticsModule) = 0;
    /// Called for every tracked event before user properties are collected.
    virtual void OnBeforeTrackEvent(std::string_view /*eventName*/) {}
    /// May add properties to every tracked event's data.
    virtual void PopulateExtraEventData(std::string_view /*eventName*/, EventData& /*eventData*/) {}
    /// The application was paused (true) or resumed (false).
    virtual void OnPauseChanged(bool /*paused*/) {}

    /// The asset's name: the last part of its resources path.
    const std::string& name() const { return m_name; }
    /// Set when the tracker is loaded from its asset.
    void SetName(std::string assetName) { m_name = std::move(assetName); }

  protected:
    friend class AnalyticsModule;
    /// The tracker's own start-up, once the module is initialised.
    virtual void Initialize() = 0;

  private:
    std::string m_name;
};

/// A tracker that owns a user-data record of type T, loaded on first use from the key
/// `storageKey()`, and holds back the events it raises while the module has no open session.
template <typename T>
class AScriptableTrackerT : public AScriptableTracker {
  public:
    /// An event raised while no session was open, with a copy of its data.
    struct EventCache {
        /// As passed to TrackEvent.
        std::string eventName;
        /// A copy of the data; none when null was passed.
        std::optional<EventData> eventData;
        /// The service the event goes to.
        ETrackingEndpoint endPoint;
    };

    /// The stored-settings key of the tracker's record.
    virtual std::string_view storageKey() const = 0;

    /// The record, loaded on first use; throws std::logic_error before binding.
    AUserData& GetUserData() override { return userData(); }

    /// Binds the module and registers the interruption token; only the module calls it.
    void InternalInitialize(AnalyticsModule& module) override {
        ANALYTICS_DEBUG_LOG("Initializing Tracker: " + name());
        m_analyticsModule = engine::MakeHandle(&module);
        module.AddInterruptionToken(m_interruptionToken);
    }

    /// Events raised before a session was open, oldest first.
    const std::vector<EventCache>& CachedEvents() const { return m_eventsBeforeSession; }

  protected:
    /// Inactive at construction; active, it makes session starts and ends count as
    /// interrupted.
    SessionInterruptionToken& interruptionToken() { return *m_interruptionToken; }
    /// Scratch map for the tracker's own events: clear and fill it before each one.
    EventData& eventData() { return m_eventData; }
    /// The bound module, or null before binding (or once its object is gone).
    AnalyticsModule* analyticsModule() const { return m_analyticsModule.Get(); }

    /// The record, loaded (or created) on first use; throws std::logic_error before binding.
    T& userData() {
        if (!m_userData) {
            AnalyticsModule* module = m_analyticsModule.Get();
            if (module == nullptr) {
                throw std::logic_error("tracker '" + name() +
                                       "': user data needed before the analytics module bound it");
            }
            m_userData = UserDataLoader::Load<T>(module->GetWorld(), storageKey());
        }
        return *m_userData;
    }
    /// Replaces the record; it is not saved until its Save is called.
    void setUserData(std::unique_ptr<T> record) { m_userData = std::move(record); }

    /// Hands the event to the module while it has an open session, followed by the events
    /// held back so far; otherwise holds a copy back. `data` may be null.
    void TrackEvent(std::string_view eventName, const EventData* data, ETrackingEndpoint endPoint) {
        AnalyticsModule* module = m_analyticsModule.Get();
        if (module == nullptr) {
            ANALYTICS_DEBUG_WARNING("Tracker '" + name() + "': the event '" +
                                    std::string(eventName) +
                                    "' was raised before the analytics module bound the tracker; "
                                    "it is held until a session is open");
        }
        if (module == nullptr || !module->HasOpenSession()) {
            m_eventsBeforeSession.push_back(EventCache{
                std::string(eventName),
                data == nullptr ? std::nullopt : std::optional<EventData>(*data), endPoint});
            return;
        }
        module->TrackEvent(eventName, data, endPoint);
        if (m_eventsBeforeSession.empty()) {
            return;
        }
        const std::vector<EventCache> cached = std::exchange(m_eventsBeforeSession, {});
        for (const EventCache& entry : cached) {
            module->TrackEvent(entry.eventName, entry.eventData ? &*entry.eventData : nullptr,
                               entry.endPoint);
        }
    }

    /// Hands revenue to the module at once (never held back); dropped with an error before
    /// binding.
    void TrackRevenue(std::string_view itemId, std::int32_t quantity, float priceInUSD) {
        if (AnalyticsModule* module = BoundModuleFor("revenue '" + std::string(itemId) + "'")) {
            module->TrackRevenue(itemId, quantity, priceInUSD);
        }
    }

    /// Hands attribution text that the tracker obtained itself to the module; dropped with an
    /// error before binding.
    void ForceUpdateAppsFlyerConversionData(std::string_view conversionData) {
        if (AnalyticsModule* module = BoundModuleFor("conversion data")) {
            module->UpdateAppsFlyerConversionData(conversionData);
        }
    }

  private:
    AnalyticsModule* BoundModuleFor(const std::string& what) const {
        AnalyticsModule* module = m_analyticsModule.Get();
        if (module == nullptr) {
            ANALYTICS_DEBUG_ERROR("Tracker '" + name() + "': " + what +
                                  " dropped: the analytics module has not bound the tracker");
        }
        return module;
    }

    std::shared_ptr<SessionInterruptionToken> m_interruptionToken =
        std::make_shared<SessionInterruptionToken>(false);
    engine::Handle<AnalyticsModule> m_analyticsModule;
    EventData m_eventData;
    std::vector<EventCache> m_eventsBeforeSession;
    std::unique_ptr<T> m_userData;
};

}  // namespace vantrel::analytics
