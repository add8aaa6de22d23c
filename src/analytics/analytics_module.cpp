/*
 * Brings the analytics services up in a fixed order and routes events, revenue, sessions and
 * attribution data to them. Start-up suspends once, until the advertising identifier is answered,
 * so calls can arrive before the clients are up. An event collects data from the trackers and then
 * goes straight to its endpoint, or into the stored queue while the clients or the conversion data
 * are not ready or older events still wait. LateUpdate empties that queue one event per call, with
 * the component's enabled flag as its switch. Early revenue waits in memory instead.
 */
#include "vantrel/analytics/analytics_module.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "analytics/amplitude_adapter.h"
#include "analytics/analytics_module_tracker.h"
#include "analytics/appsflyer_adapter.h"
#include "analytics/blank_text.h"
#include "analytics/conversion_data.h"
#include "analytics/facebook_adapter.h"
#include "analytics/firebase_adapter.h"
#include "analytics/revenue_text.h"
#include "analytics/track_event_cache_data_queue.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "vantrel/analytics/analytics_debug.h"
#include "vantrel/analytics/analytics_module_settings.h"
#include "vantrel/analytics/scriptable_tracker.h"

namespace vantrel::analytics {

namespace {

constexpr std::string_view kObjectName = "__AnalyticsModule__";
constexpr std::string_view kEmptyIdfaGaid = "00000000-0000-0000-0000-000000000000";
// The fewest drained events between two saves of the pending queue.
constexpr std::size_t kDrainEventsPerSave = 16;

template <typename Part>
void AppendPart(std::string& text, const Part& part) {
    // Tested before the integral case because std::is_integral_v<bool> is true as well, and a flag
    // would be written as a number.
    if constexpr (std::is_same_v<Part, bool>) {
        text.append(BoolText(part));
    } else if constexpr (std::is_integral_v<Part>) {
        // The longest 64-bit value, the lowest signed one, takes 20 characters with its sign, so
        // to_chars cannot run out of room and its error code is not looked at.
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, part).ptr;
        text.append(digits, static_cast<std::size_t>(end - digits));
    } else {
        text.append(std::string_view(part));
    }
}

// Builds a log message in one reused buffer, valid until the next message: the module logs
// several lines per event, and building each from temporaries would allocate every time.
template <typename... Parts>
const std::string& Message(const Parts&... parts) {
    // A static in a template exists once per combination of argument types, so a later message
    // with the same types overwrites this text. Nothing locks it: messages must be built on one
    // thread, and a text that is to be kept must be copied.
    static std::string text;
    text.clear();
    (AppendPart(text, parts), ...);
    return text;
}

// The module of this process: the one InternalInitialize created last. A handle, so that a
// module whose world is gone reads as absent.
engine::Handle<AnalyticsModule>& Instance() {
    static engine::Handle<AnalyticsModule> instance;
    return instance;
}

EventData& AllUserData() {
    static EventData allUserData;
    return allUserData;
}

std::string& LogText() {
    static std::string text;
    return text;
}

}  // namespace

AnalyticsModule::AnalyticsModule() = default;
// Defaulted here, where the adapters, the queue and the settings held through std::unique_ptr are
// complete types, as their deletion requires.
AnalyticsModule::~AnalyticsModule() = default;

// ---- Initialisation ----

engine::Task<void> AnalyticsModule::Initialize(const AnalyticsEnvironment& environment,
                                               std::string_view customUserId) {
    // The chain copies the environment before it can suspend; `environment` is not used after.
    engine::Task<void> chain = InternalInitialize(environment, std::string(customUserId));
    // Failures end here: whoever awaits Initialize sees it finish normally after a cancellation or
    // an error too, and has to ask isInitialized() for the outcome.
    try {
        co_await chain;
    } catch (const engine::TaskCanceled&) {
        ANALYTICS_DEBUG_WARNING("Initialization Canceled!");
    } catch (...) {
        ANALYTICS_DEBUG_EXCEPTION(std::current_exception());
    }
}

// False while start-up still waits for the identifier, after a failed start-up, and once the
// module object is gone.
bool AnalyticsModule::isInitialized() {
    const AnalyticsModule* module = Instance().Get();
    return module != nullptr && module->m_initialized;
}

// Both parameters are taken by value so that the coroutine frame owns them; references could
// dangle once the chain suspends.
engine::Task<void> AnalyticsModule::InternalInitialize(AnalyticsEnvironment environment,
                                                       std::string customUserId) {
    if (isInitialized()) {
        ANALYTICS_DEBUG_ERROR("Analytics Module was already initialized!");
        co_return;
    }
    engine::SceneObject* object = environment.world.CreateObject(std::string(kObjectName));
    AnalyticsModule* module = object->AddComponent<AnalyticsModule>();
    Instance() = engine::MakeHandle(module);
    // The module may be destroyed while the chain is suspended, so the failure path goes through a
    // handle and marks the module only if it still exists. The copy also keeps pointing at this
    // module if Instance() is changed meanwhile.
    const engine::Handle<AnalyticsModule> handle = Instance();
    try {
        co_await module->InstanceInitialize(std::move(environment), std::move(customUserId));
    } catch (...) {
        if (AnalyticsModule* failed = handle.Get()) {
            failed->m_failed = true;
        }
        // Rethrown so that Initialize can log it; the flag set above is what makes UsableFor turn
        // later calls away.
        throw;
    }
}

// Everything up to the co_await runs in one go, so the queue, conversion data, adapters and
// trackers exist before another call can reach the waiting module. What follows the co_await needs
// the identifier's answer.
engine::Task<void> AnalyticsModule::InstanceInitialize(AnalyticsEnvironment environment,
                                                       std::string customUserId) {
    m_services = std::make_unique<sdk::Services>(environment.services);
    GetWorld().KeepAcrossLoads(&Object());
    // Enabled means that the queue is being drained, and there is nothing to drain into yet.
    // TryTrackAllPendingEvents turns it on later.
    SetEnabled(false);
    // A loader given in the environment replaces the asset. Either way the result may be null,
    // which InitializeTrackers turns into an exception.
    m_settings =
        environment.loadSettings ? environment.loadSettings() : AnalyticsModuleSettings::Load();
    m_eventsToTrack = std::make_unique<TrackEventCacheDataQueue>(
        TrackEventCacheDataQueue::Load(GetWorld().Store()));
    // Insert ids given at load are kept before any event is handed over with them.
    if (m_eventsToTrack->NeedsSave()) {
        m_eventsToTrack->Save(GetWorld().Store());
    }
    m_conversionData =
        UserDataLoader::Load<ConversionData>(GetWorld(), ConversionData::STORAGE_KEY);
    ANALYTICS_DEBUG_LOG(Message("Pending events? ", m_eventsToTrack->Count(),
                                "\nhas Conversion Data? ", m_conversionData->HasReceivedData(),
                                "\nConversion Data is ready to be tracked? ",
                                m_conversionData->CanTrack()));
    // The adapters and then the trackers must be in place before RequestIDFA: a refused request
    // calls CollectIDFA at once, and that uses both m_facebook and m_analyticsTracker.
    m_amplitude = std::make_unique<AmplitudeAdapter>(m_services->amplitude);
    m_appsFlyer = std::make_unique<AppsFlyerAdapter>(m_services->appsFlyer);
    m_facebook = std::make_unique<FacebookAdapter>(m_services->facebook);
    m_firebase = std::make_unique<FirebaseAdapterStub>();
    InitializeTrackers();
    RequestIDFA();
    // Pauses, resumes, events and revenue may arrive during this wait. They find m_clientsUp
    // false, so events are queued and revenue is held.
    co_await m_idfaCollected.task();

    m_amplitude->Initialize(*m_settings, customUserId);
    m_appsFlyer->Initialize(*m_settings, *this, *m_analyticsTracker);
    m_firebase->Initialize(*m_settings);
    m_facebook->Initialize(*m_settings);
    // Set only after all four adapters are initialized, since from here on events and revenue may
    // go to them directly. It precedes SendHeldRevenue and StartSession so that events tracked
    // during the session start need not wait for the clients.
    m_clientsUp = true;
    SendHeldRevenue();
    // If a resume during the identifier wait has already opened the session, this call only logs a
    // warning and leaves that session open.
    StartSession();
    // Comes before the trackers' own Initialize, so a tracker that asks isInitialized() or
    // GetAllUserData there gets a working module.
    m_initialized = true;
    for (AScriptableTracker* tracker : m_trackers) {
        tracker->Initialize();
    }
    StartRoutine(ConversionDataCountdown());
    // Events left by an earlier run, once conversion data is in or timed out, would otherwise
    // wait for good: the countdown ends at once and nothing else starts the drain.
    if (m_conversionData->CanTrack() && m_eventsToTrack->Count() > 0) {
        TryTrackAllPendingEvents();
    }
}

// Sets the trackers up in two stages: here each is bound to the module, and its own Initialize
// follows once the clients are up. A missing settings asset or module tracker throws, which fails
// the whole start-up.
void AnalyticsModule::InitializeTrackers() {
    ANALYTICS_DEBUG_LOG("Initializing Trackers");
    if (m_settings == nullptr) {
        throw std::runtime_error("Analytics module: no settings asset at resources path \"" +
                                 std::string(AnalyticsModuleSettings::SETTINGS_RESOURCE_PATH) +
                                 "\", so there is no tracker list");
    }
    m_trackers.clear();
    for (const auto& tracker : m_settings->trackers) {
        // These are borrowed pointers; m_settings owns the trackers and must outlive every use of
        // this list.
        m_trackers.push_back(tracker.get());
    }
    // Runs before the sort, so if the asset lists several module trackers, the first in the
    // asset's order is taken, not the one with the lowest execution order.
    for (AScriptableTracker* tracker : m_trackers) {
        if (auto* moduleTracker = dynamic_cast<AnalyticsModuleTracker*>(tracker)) {
            m_analyticsTracker = moduleTracker;
            break;
        }
    }
    if (m_analyticsTracker == nullptr) {
        throw std::runtime_error("Analytics settings \"" +
                                 std::string(AnalyticsModuleSettings::SETTINGS_RESOURCE_PATH) +
                                 "\": member 'trackers' holds no AnalyticsModuleTracker");
    }
    // Orders are compared, never subtracted: the module tracker's lowest order must not wrap.
    std::sort(m_trackers.begin(), m_trackers.end(),
              [](const AScriptableTracker* a, const AScriptableTracker* b) {
                  // std::sort is not stable: trackers with equal orders may end up either way
                  // round, so two that depend on each other need different orders.
                  return a->executionOrder() < b->executionOrder();
              });
    for (AScriptableTracker* tracker : m_trackers) {
        tracker->InternalInitialize(*this);
    }
}

void AnalyticsModule::RequestIDFA() {
    ANALYTICS_DEBUG_LOG("Requesting IDFA");
    // The callback may be answered after the module is destroyed; through the handle such an
    // answer is dropped, where a captured `this` would dangle.
    const engine::Handle<AnalyticsModule> self = engine::MakeHandle(this);
    const bool requested = m_services->advertisingId.RequestAdvertisingIdentifier(
        [self](const std::string& advertisingId, bool trackingEnabled, const std::string& error) {
            if (AnalyticsModule* module = self.Get()) {
                module->CollectIDFA(advertisingId, trackingEnabled, error);
            }
        });
    // No callback is to be expected after a refusal, so an empty answer is supplied here. Without
    // it the co_await in InstanceInitialize would never finish.
    if (!requested) {
        CollectIDFA("", false, "");
    }
}

void AnalyticsModule::CollectIDFA(const std::string& advertisingId, bool trackingEnabled,
                                  const std::string& error) {
    // The completed task doubles as the record that an answer was taken; a second one must neither
    // change the collection switch nor complete the task again.
    if (m_idfaCollected.task().IsCompleted()) {
        ANALYTICS_DEBUG_ERROR("CollectIDFA :: the advertising identifier was answered again (" +
                              advertisingId + "); the first answer stands");
        return;
    }
    // All three must hold: an identifier that arrives with tracking switched off, or together with
    // an error text, still gives false.
    const bool collect = !IsBlank(advertisingId) && trackingEnabled && error.empty();
    m_facebook->SetCollectAdvertiserID(collect);
    if (!error.empty()) {
        ANALYTICS_DEBUG_ERROR(Message("Error while getting IDFA | GAID:\n", error));
    }
    ANALYTICS_DEBUG_LOG(
        Message("CollectIDFA :: idfa: ", collect ? std::string_view(advertisingId) : kEmptyIdfaGaid,
                " | advertisingId: ", advertisingId, " | trackingEnabled: ", trackingEnabled));
    m_analyticsTracker->SetIDFA_GAID(advertisingId);
    // Kept last because completing the task releases InstanceInitialize, possibly within this
    // call, and the steps above must be done before the clients start.
    m_idfaCollected.SetCompleted();
}

// Rejects only a failed module; one still waiting for the identifier passes. After a failure
// members may still be null, for example m_analyticsTracker when the settings did not load, so
// entry points ask here before touching them.
bool AnalyticsModule::UsableFor(std::string_view operation) const {
    if (!m_failed) {
        return true;
    }
    ANALYTICS_DEBUG_WARNING(std::string(operation) +
                            " ignored: the analytics module failed to initialize");
    return false;
}

// ---- Sessions ----

void AnalyticsModule::AddInterruptionToken(std::shared_ptr<SessionInterruptionToken> token) {
    m_interruptionTokens.push_back(std::move(token));
}

void AnalyticsModule::RemoveInterruptionToken(const SessionInterruptionToken& token) {
    // Tokens are matched by address, not by content. A token added twice needs two removals, and
    // an unknown one is ignored.
    const auto found = std::find_if(m_interruptionTokens.begin(), m_interruptionTokens.end(),
                                    [&token](const auto& held) { return held.get() == &token; });
    if (found != m_interruptionTokens.end()) {
        m_interruptionTokens.erase(found);
    }
}

// Reads through each pointer without a check, so a null token must never be added.
bool AnalyticsModule::IsAnyInterruptionTokenActive() const {
    return std::any_of(m_interruptionTokens.begin(), m_interruptionTokens.end(),
                       [](const auto& token) { return token->isActive; });
}

void AnalyticsModule::StartSession() {
    if (m_hasOpenSession) {
        ANALYTICS_DEBUG_WARNING("Trying to start a session with another session open");
        return;
    }
    // Open before the tracker hears of it, so that its session events go straight through.
    m_hasOpenSession = true;
    const bool interrupted = IsAnyInterruptionTokenActive();
    ANALYTICS_DEBUG_LOG(Message("Start Session: hasInterruptionToken = ", interrupted));
    m_analyticsTracker->OnSessionStart(interrupted);
}

void AnalyticsModule::EndSession() {
    if (!m_hasOpenSession) {
        ANALYTICS_DEBUG_WARNING("Trying to end a session with no session open");
        return;
    }
    const bool interrupted = IsAnyInterruptionTokenActive();
    ANALYTICS_DEBUG_LOG(Message("End Session: hasInterruptionToken = ", interrupted));
    m_analyticsTracker->OnSessionEnded(interrupted);
    // Cleared only after the tracker has heard of the end, so the session still counts as open
    // during OnSessionEnded. The upload follows, so that events logged there can go up with it.
    m_hasOpenSession = false;
    // Before the clients are up nothing has reached them, so there is nothing to upload.
    if (m_clientsUp) {
        m_amplitude->UploadEvents();
    }
}

void AnalyticsModule::OnApplicationPause(bool paused) {
    ANALYTICS_DEBUG_LOG(Message("OnApplicationPause: paused = ", paused));
    if (!UsableFor("OnApplicationPause")) {
        return;
    }
    // The system may end a paused app without a further call, so the queue is saved first;
    // otherwise events already handed over would be read back and sent again at the next start.
    if (paused) {
        SaveDrainedEvents();
    }
    // The session flag filters repeated calls: a second pause in a row tells the trackers nothing.
    // Trackers hear of a pause before the session ends and of a resume after it starts, so both
    // hooks run with a session open.
    if (paused && m_hasOpenSession) {
        for (AScriptableTracker* tracker : m_trackers) {
            tracker->OnPauseChanged(true);
        }
        EndSession();
    } else if (!paused && !m_hasOpenSession) {
        StartSession();
        for (AScriptableTracker* tracker : m_trackers) {
            tracker->OnPauseChanged(false);
        }
    }
}

void AnalyticsModule::OnApplicationQuit() {
    ANALYTICS_DEBUG_LOG(Message("OnApplicationQuit: hasOpenSession = ", m_hasOpenSession));
    if (!UsableFor("OnApplicationQuit")) {
        return;
    }
    SaveDrainedEvents();
    // A pause just before the quit has already closed the session, in which case it is not ended
    // twice.
    if (m_hasOpenSession) {
        EndSession();
    }
}

void AnalyticsModule::SaveDrainedEvents() {
    // The queue is null until InstanceInitialize has loaded it. With no unsaved dequeues the
    // stored copy needs no rewrite, because TrackEvent saves on every enqueue.
    if (m_eventsToTrack != nullptr && m_eventsToTrack->UnsavedDequeues() > 0) {
        m_eventsToTrack->Save(GetWorld().Store());
    }
}

// ---- Event pipeline ----

void AnalyticsModule::TrackEvent(std::string_view eventName, const EventData* eventData,
                                 ETrackingEndpoint endPoint) {
    if (!UsableFor("TrackEvent")) {
        return;
    }
    ANALYTICS_DEBUG_LOG(
        Message("TrackEvent [", EndpointName(endPoint), "]: ", eventName,
                " :: HasReceivedConversionData? ", m_conversionData->HasReceivedData(),
                " :: Conversion Data can be tracked? ", m_conversionData->CanTrack()));
    // Both maps are members that are refilled for each event, so the caller's event data is copied
    // and never altered by the trackers.
    m_eventDataDict.Clear();
    if (eventData != nullptr) {
        m_eventDataDict = *eventData;
    }
    m_userDataDict.Clear();
    // Trackers run in execution order on the same maps, so each one receives the event data with
    // the additions of those before it.
    for (AScriptableTracker* tracker : m_trackers) {
        tracker->OnBeforeTrackEvent(eventName);
        tracker->PopulateExtraEventData(eventName, m_eventDataDict);
        tracker->GetUserData().Populate(m_userDataDict);
    }
    // Events wait while the clients are not up yet (a session opened by a resume during the
    // identifier request), as they do while conversion data is awaited.
    const bool clientsReady = m_clientsUp;
    // A non-empty queue alone is enough to queue the event, which keeps the order: with three
    // events waiting, a new one becomes the fourth instead of overtaking them.
    if (!m_conversionData->CanTrack() || m_eventsToTrack->Count() > 0 || !clientsReady) {
        m_eventsToTrack->Enqueue(eventName, &m_eventDataDict, &m_userDataDict, endPoint);
        // Saved at once, so the event survives if the app is ended before the drain reaches it.
        m_eventsToTrack->Save(GetWorld().Store());
        if (!m_conversionData->HasReceivedData() && clientsReady) {
            RetryConversionData();
        }
        return;
    }
    InternalTrackEvent(eventName, m_userDataDict, m_eventDataDict, endPoint);
}

// Sends one event to its single endpoint. Conversion data is added here, not when the event is
// queued, so an event tracked before that data arrived still carries it. This is why the user data
// is taken by mutable reference; only the AMPLITUDE case uses it and the insert id.
void AnalyticsModule::InternalTrackEvent(std::string_view eventName, EventData& userDataDict,
                                         const EventData& eventData, ETrackingEndpoint endPoint,
                                         std::string_view insertId) {
    ANALYTICS_DEBUG_LOG(Message("InternalTrackEvent [", EndpointName(endPoint), "]: ", eventName,
                                "\nEventData:\n", LogDictionary(eventData)));
    switch (endPoint) {
        case ETrackingEndpoint::AMPLITUDE:
            m_conversionData->Populate(userDataDict);
            m_amplitude->TrackEvent(eventName, &eventData, userDataDict, insertId);
            break;
        case ETrackingEndpoint::APPSFLYER:
            m_appsFlyer->TrackEvent(eventName, &eventData);
            break;
        case ETrackingEndpoint::FIREBASE:
            m_firebase->TrackEvent(eventName, &eventData);
            break;
    }
}

void AnalyticsModule::TryTrackAllPendingEvents() {
    ANALYTICS_DEBUG_LOG(Message(
        "TryTrackAllPendingEvents :: Conversion data is ready to be "
        "tracked? ",
        m_conversionData->CanTrack(), " :: Has pending event? ", m_eventsToTrack->Count() > 0));
    // Sends nothing itself: enabling the component lets LateUpdate do the work, spread over
    // frames. If the conditions do not hold yet, the call has no effect.
    if (CanDrain()) {
        SetEnabled(true);
    }
}

bool AnalyticsModule::CanDrain() const {
    // Before the clients are up a drained event would reach a client that is not started;
    // the end of initialisation starts the drain instead.
    return m_clientsUp && m_conversionData->CanTrack() && m_eventsToTrack->Count() > 0;
}

void AnalyticsModule::LateUpdate() {
    if (CanDrain()) {
        const TrackEventCacheData& record = m_eventsToTrack->Dequeue();
        ANALYTICS_DEBUG_LOG(Message("Track Pending Event: ", record.eventName,
                                    " :: Remaining: ", m_eventsToTrack->Count()));
        record.ReadUserData(m_drainUserData);
        record.ReadEventData(m_drainEventData);
        const ETrackingEndpoint endPoint = record.endPoint;
        // Handed over before the queue is saved: if the app is ended between the two, the event is
        // sent again at the next start instead of being lost.
        InternalTrackEvent(record.eventName, m_drainUserData, m_drainEventData, endPoint,
                           record.insertId);
        // A product-analytics event handed over again after a kill carries the same insert
        // id, so the queue is saved only now and then: once a quarter of what is left (at
        // least kDrainEventsPerSave) has gone, keeping the drain's writes linear in the
        // queue. Other services' events have no such id and are saved at once.
        const std::size_t saveEvery = std::max(kDrainEventsPerSave, m_eventsToTrack->Count() / 4);
        // With 200 AMPLITUDE events and nothing unsaved, the first save comes after 40, when 160 /
        // 4 = 40, and the next after 32 more, when 128 / 4 = 32. With 10 events the limit stays at
        // 16, so only the empty queue triggers the save.
        if (endPoint != ETrackingEndpoint::AMPLITUDE ||
            m_eventsToTrack->UnsavedDequeues() >= saveEvery || m_eventsToTrack->Count() == 0) {
            m_eventsToTrack->Save(GetWorld().Store());
        }
    }
    // Asked again after the dequeue, so the component switches off in the same call that takes the
    // last event.
    if (!CanDrain()) {
        SetEnabled(false);
    }
}

void AnalyticsModule::TrackRevenue(std::string_view itemId, std::int32_t quantity,
                                   float priceInUSD) {
    if (!UsableFor("TrackRevenue")) {
        return;
    }
    ANALYTICS_DEBUG_LOG(RevenueText(itemId, quantity, priceInUSD));
    if (!m_clientsUp) {
        // Revenue is never put in the stored queue: it waits in memory for this run only.
        m_heldRevenue.push_back({std::string(itemId), quantity, priceInUSD});
        return;
    }
    m_amplitude->TrackRevenue(itemId, quantity, priceInUSD);
}

void AnalyticsModule::SendHeldRevenue() {
    // Moved into a local list, so the member is already empty while the client is being called and
    // no entry can be sent twice.
    std::vector<HeldRevenue> held = std::move(m_heldRevenue);
    m_heldRevenue.clear();
    for (const HeldRevenue& revenue : held) {
        m_amplitude->TrackRevenue(revenue.itemId, revenue.quantity, revenue.priceInUSD);
    }
}

std::size_t AnalyticsModule::PendingEventCount() const {
    return m_eventsToTrack == nullptr ? 0 : m_eventsToTrack->Count();
}

// Returns one shared map that is rebuilt by every call, GetUserData included, so copy it to keep
// it. Before initialization it is empty and an error is logged.
const EventData& AnalyticsModule::GetAllUserData() {
    EventData& all = AllUserData();
    all.Clear();
    if (!isInitialized()) {
        engine::Log::Error("Analytics Module needs to be initialized!");
        return all;
    }
    const AnalyticsModule& module = *Instance().Get();
    for (AScriptableTracker* tracker : module.m_trackers) {
        tracker->GetUserData().Populate(all);
    }
    module.m_conversionData->Populate(all);
    return all;
}

EventValue AnalyticsModule::GetUserData(std::string_view key) {
    const EventData& all = GetAllUserData();
    if (const EventValue* value = all.Find(key)) {
        // Returned by value because the map behind the pointer is cleared by the next lookup.
        return *value;
    }
    ANALYTICS_DEBUG_LOG(Message("Not found value for key: ", key));
    return EventValue();
}

// Writes one "key: value" line per entry into a shared text that the next call overwrites.
const std::string& AnalyticsModule::LogDictionary(const EventData& dict) {
    std::string& text = LogText();
    text.clear();
    for (const EventData::Entry& entry : dict) {
        text.append(entry.key);
        text.append(": ");
        entry.value.AppendText(text);
        text.push_back('\n');
    }
    return text;
}

// ---- Attribution ----

void AnalyticsModule::UpdateAppsFlyerConversionData(std::string_view conversionData) {
    if (!UsableFor("UpdateAppsFlyerConversionData")) {
        return;
    }
    // Text past the bound is not read, and not copied into the log either.
    if (conversionData.size() > ConversionData::MAX_CONVERSION_DATA_BYTES) {
        ANALYTICS_DEBUG_LOG(Message("UpdateAppsFlyerConversionData: <", conversionData.size(),
                                    " bytes> :: Has Conversion Data? ",
                                    m_conversionData->HasReceivedData()));
    } else {
        ANALYTICS_DEBUG_LOG(Message("UpdateAppsFlyerConversionData: ", conversionData,
                                    " :: Has Conversion Data? ",
                                    m_conversionData->HasReceivedData()));
    }
    // The first data received stands and later answers are dropped.
    if (m_conversionData->HasReceivedData()) {
        return;
    }
    m_conversionData->SetConversionData(conversionData);
    // The tracker is told before the drain is started, so it knows of the data before the first
    // waiting event leaves.
    m_analyticsTracker->OnConversionDataReceived();
    TryTrackAllPendingEvents();
}

void AnalyticsModule::RetryConversionData() {
    ANALYTICS_DEBUG_LOG("RetryConversionData :: calling AppsFlyer.startSDK() again");
    m_services->appsFlyer.startSDK();
}

engine::Routine AnalyticsModule::ConversionDataCountdown() {
    const engine::Clock& clock = GetWorld().GetClock();
    // Taken when the countdown starts, at the end of start-up, so the wait for the advertising
    // identifier does not use up the timeout.
    const double start = clock.RealSeconds();
    while (!m_conversionData->CanTrack()) {
        co_await engine::NextFrame();
        if (clock.RealSeconds() - start >= CONVERSION_DATA_TIMEOUT_SECONDS) {
            ANALYTICS_DEBUG_WARNING("ConversionData Timed out!");
            // The loop has no break here: it relies on DoTimeout making CanTrack() true. The
            // waiting events are then released without conversion data.
            m_conversionData->DoTimeout();
            TryTrackAllPendingEvents();
        }
    }
}

}  // namespace vantrel::analytics
