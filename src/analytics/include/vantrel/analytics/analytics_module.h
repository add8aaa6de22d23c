#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/routine.h"
#include "bimbop/engine/task/task.h"
#include "bimbop/sdk/services.h"
#include "vantrel/analytics/analytics_version.h"
#include "vantrel/analytics/event_data.h"
#include "vantrel/analytics/session_interruption_token.h"
#include "vantrel/analytics/task_completion_source.h"
#include "vantrel/analytics/tracking_endpoint.h"

namespace engine {
class World;
}  // namespace engine

namespace vantrel::analytics {

class AScriptableTracker;
class AmplitudeAdapter;
class AnalyticsModuleSettings;
class AnalyticsModuleTracker;
class AppsFlyerAdapter;
class ConversionData;
class FacebookAdapter;
class IFirebaseAdapter;
class TrackEventCacheDataQueue;

/// What the module runs on. The world must have its stored settings set; the world and the
/// clients must outlive the module's object.
struct AnalyticsEnvironment {
    /// The world the module's object is made in; its stored settings keep the module's records.
    engine::World& world;
    /// The outside-service clients the module's adapters call.
    sdk::Services services;
    /// Produces the settings record; when empty, AnalyticsModuleSettings::Load reads the asset
    /// "Analytics/Settings". Returning null fails the initialisation.
    std::function<std::unique_ptr<AnalyticsModuleSettings>()> loadSettings = {};
};

/// The one component through which all analytics flows: sessions, the event pipeline with its
/// persisted pending-event queue, the conversion-data wait and the service adapters. It lives
/// on the scene object "__AnalyticsModule__", kept across scene loads, and is disabled except
/// while pending events are drained (one per frame, after all other per-frame work).
/// Main thread only.
class AnalyticsModule : public engine::Component {
    ENGINE_COMPONENT("AnalyticsModule")

  public:
    /// The service an event goes to.
    using ETrackingEndpoint = vantrel::analytics::ETrackingEndpoint;

    /// The module's own version, kept apart from the game's.
    static constexpr std::string_view VERSION = vantrel::analytics::VERSION;
    /// Seconds to wait for conversion data before held-back events are sent without it.
    static constexpr double CONVERSION_DATA_TIMEOUT_SECONDS = 60.0;

    AnalyticsModule();
    ~AnalyticsModule() override;

    // ---- Class-wide, for the game ----

    /// Creates the module's object in the environment's world and brings the module up:
    /// settings, pending queue, conversion record, adapters, trackers, advertising identifier,
    /// clients, first session, tracker start hooks, conversion-data wait. Runs synchronously up
    /// to the identifier request, and to the end when the identifier is answered at once. The
    /// task always ends successfully: a failure is logged, and the module then ignores later
    /// calls. An empty customUserId sets no user id. Call once.
    static engine::Task<void> Initialize(const AnalyticsEnvironment& environment,
                                         std::string_view customUserId = {});
    /// True once initialisation has completed; false again only if the module's object has
    /// been destroyed (its world is gone).
    static bool isInitialized();
    /// Every tracker's user data and the conversion entries. The same map on every call,
    /// refilled by the next; empty (with an error logged) before initialisation has completed.
    static const EventData& GetAllUserData();
    /// The user-data value of `key`; null when missing (logged) or when the value is null.
    static EventValue GetUserData(std::string_view key);

    // ---- For trackers and the attribution callbacks ----

    /// Whether a session is open; trackers hold their events back while none is.
    bool HasOpenSession() const { return m_hasOpenSession; }
    /// Registers a token (the same one may be registered more than once).
    void AddInterruptionToken(std::shared_ptr<SessionInterruptionToken> token);
    /// Removes the first registration of this very token; nothing when it is not registered.
    void RemoveInterruptionToken(const SessionInterruptionToken& token);

    /// Enriches the event through every tracker, then sends it or appends it to the persisted
    /// queue (while conversion data is awaited, or older events are pending). `eventData` may
    /// be null; it is copied, never kept. Call only while a session is open.
    void TrackEvent(std::string_view eventName, const EventData* eventData,
                    ETrackingEndpoint endPoint);
    /// Sends revenue to the product-analytics service at once (no session needed). Before the
    /// clients are up it is held in memory, in call order, and sent when they are; it is never
    /// put in the persisted queue, so a run that ends before then loses it.
    void TrackRevenue(std::string_view itemId, std::int32_t quantity, float priceInUSD);

    /// Applies attribution text (the first delivery with entries wins), announces it and starts
    /// sending pending events.
    void UpdateAppsFlyerConversionData(std::string_view conversionData);
    /// Asks the attribution client to start again, so that conversion data is delivered.
    void RetryConversionData();

    /// The number of events waiting in the persisted queue.
    std::size_t PendingEventCount() const;

  protected:
    /// The drain step: sends the oldest pending event, and switches itself off once none is left.
    void LateUpdate() override;
    /// Pausing closes the open session, resuming opens one.
    void OnApplicationPause(bool paused) override;
    /// Quitting closes the open session.
    void OnApplicationQuit() override;

  private:
    static engine::Task<void> InternalInitialize(AnalyticsEnvironment environment,
                                                 std::string customUserId);
    engine::Task<void> InstanceInitialize(AnalyticsEnvironment environment,
                                          std::string customUserId);
    void InitializeTrackers();
    void RequestIDFA();
    void CollectIDFA(const std::string& advertisingId, bool trackingEnabled,
                     const std::string& error);

    bool IsAnyInterruptionTokenActive() const;
    void StartSession();
    void EndSession();

    /// `insertId` is the queued event's own; empty lets the client give one.
    void InternalTrackEvent(std::string_view eventName, EventData& userDataDict,
                            const EventData& eventData, ETrackingEndpoint endPoint,
                            std::string_view insertId = {});
    /// Saves the pending queue when drained events are not saved yet.
    void SaveDrainedEvents();
    void TryTrackAllPendingEvents();
    /// Whether the drain step may send: clients up, conversion data settled, events pending.
    bool CanDrain() const;
    void SendHeldRevenue();
    static const std::string& LogDictionary(const EventData& dict);

    engine::Routine ConversionDataCountdown();

    /// False, with a warning naming the operation, when initialisation failed.
    bool UsableFor(std::string_view operation) const;

    std::vector<std::shared_ptr<SessionInterruptionToken>> m_interruptionTokens;
    std::unique_ptr<AnalyticsModuleSettings> m_settings;
    std::unique_ptr<ConversionData> m_conversionData;
    std::unique_ptr<TrackEventCacheDataQueue> m_eventsToTrack;
    bool m_hasOpenSession = false;
    EventData m_eventDataDict{1};
    EventData m_userDataDict{1};
    // The maps that drained events are rebuilt into, reused like the two above.
    EventData m_drainEventData;
    EventData m_drainUserData;
    std::unique_ptr<AmplitudeAdapter> m_amplitude;
    std::unique_ptr<AppsFlyerAdapter> m_appsFlyer;
    std::unique_ptr<FacebookAdapter> m_facebook;
    std::unique_ptr<IFirebaseAdapter> m_firebase;
    AnalyticsModuleTracker* m_analyticsTracker = nullptr;
    std::vector<AScriptableTracker*> m_trackers;
    TaskCompletionSource m_idfaCollected;
    std::unique_ptr<sdk::Services> m_services;
    struct HeldRevenue {
        std::string itemId;
        std::int32_t quantity;
        float priceInUSD;
    };
    std::vector<HeldRevenue> m_heldRevenue;
    bool m_clientsUp = false;
    bool m_initialized = false;
    bool m_failed = false;
};

}  // namespace vantrel::analytics
