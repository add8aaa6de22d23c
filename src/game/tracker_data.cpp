/*
 * Keeps a table of bound trackers by asset name and sends game events through the analytics base
 * class. InternalInitialize enters a tracker, a move redirects its entry to the new address, and
 * destruction removes it, so the raw pointers stay valid. The event methods refill the tracker's
 * event data before each send.
 */
#include "game/tracker_data.h"

#include <map>
#include <utility>

#include "bimbop/engine/log/log.h"
#include "vantrel/analytics/tracker_registry.h"

namespace bimbop {

namespace {

// The trackers the analytics module has bound, by asset name. A tracker takes itself out
// when it goes, so no entry outlives its tracker.
std::map<std::string, TrackerData*, std::less<>>& BoundTrackers() {
    // The transparent std::less<> lets FindBound search by string_view without building a string.
    static std::map<std::string, TrackerData*, std::less<>> bound;
    return bound;
}

void Forget(const TrackerData* tracker) {
    std::erase_if(BoundTrackers(),
                  [tracker](const auto& entry) { return entry.second == tracker; });
}

void Repoint(const TrackerData* from, TrackerData* to) {
    for (auto& entry : BoundTrackers()) {
        if (entry.second == from) {
            entry.second = to;
        }
    }
}

}  // namespace

TrackerData::~TrackerData() {
    Forget(this);
}

// Once the entry is repointed, the destructor of `other` finds nothing to remove, so the binding
// survives the move.
TrackerData::TrackerData(TrackerData&& other) noexcept
    : AScriptableTrackerT(std::move(other)), m_endPoint(other.m_endPoint) {
    Repoint(&other, this);
}

TrackerData& TrackerData::operator=(TrackerData&& other) noexcept {
    if (this != &other) {
        // This tracker's own entry must go first; otherwise its old name would still lead here
        // beside the one taken over from `other`.
        Forget(this);
        AScriptableTrackerT::operator=(std::move(other));
        m_endPoint = other.m_endPoint;
        Repoint(&other, this);
    }
    return *this;
}

void TrackerData::RegisterTrackerType() {
    if (!vantrel::analytics::TrackerRegistry::IsRegistered(TYPE_NAME)) {
        vantrel::analytics::TrackerRegistry::Register<TrackerData>(std::string(TYPE_NAME));
    }
}

TrackerData* TrackerData::FindBound(std::string_view assetName) {
    const auto found = BoundTrackers().find(assetName);
    return found == BoundTrackers().end() ? nullptr : found->second;
}

void TrackerData::InternalInitialize(vantrel::analytics::AnalyticsModule& analyticsModule) {
    AScriptableTrackerT::InternalInitialize(analyticsModule);
    // Dropping any earlier entry keeps one name per tracker when it is bound again. A second
    // tracker with the same name replaces the first in the table.
    Forget(this);
    BoundTrackers()[name()] = this;
}

void TrackerData::Initialize() {
    TrackEvent(ANNOUNCEMENT_EVENT, nullptr, ETrackingEndpoint::AMPLITUDE);
    engine::Log::Info("Amplitude calling....");
}

void TrackerData::GeneralEvent(const std::string& MainEventName, const std::string& eventValue,
                               const std::string& eventName) {
    vantrel::analytics::EventData& data = eventData();
    // Properties left from an earlier event would otherwise be sent with this one.
    data.Clear();
    data.Add(eventName, eventValue);
    TrackEvent(MainEventName, &data, m_endPoint);
}

void TrackerData::GameLevelCompleted(const std::string& hintUse, const std::string& levelNumber,
                                     const std::string& timeSec) {
    vantrel::analytics::EventData& data = eventData();
    data.Clear();
    data.Add("hintused", hintUse);
    data.Add("levelcompleted", levelNumber);
    data.Add("levelcompletedtime", timeSec);
    TrackEvent("Game_Level_Completed", &data, m_endPoint);
}

}  // namespace bimbop
