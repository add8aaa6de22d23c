#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/track_event_cache_data.h"

namespace engine {
class StoredSettings;
}  // namespace engine

namespace vantrel::analytics {

/// The pending events, oldest first, persisted as one JSON text under EVENTS_TO_TRACK_KEY:
/// {"m_data":[{"eventName":..,"m_eventDataKeys":[..],"m_eventDataValues":[..],
/// "m_userDataKeys":[..],"m_userDataValues":[..],"endPoint":0},..]}. Sent records go to a
/// pool and are refilled by later enqueues. Main thread only.
class TrackEventCacheDataQueue {
  public:
    static constexpr std::string_view EVENTS_TO_TRACK_KEY = "Analytics_Events_To_Track";

    TrackEventCacheDataQueue();

    /// Appends a copy of the event (values as text); reuses a pooled record when there is one.
    void Enqueue(std::string_view eventName, const EventData* eventData,
                 const EventData* userDataDict, ETrackingEndpoint endPoint);
    /// Removes the oldest event and returns it; the record stays valid until the next
    /// Enqueue. Only when Count() > 0.
    const TrackEventCacheData& Dequeue();
    std::size_t Count() const { return m_data.size(); }
    /// The names of the pending events, oldest first.
    std::vector<std::string> EventNames() const;

    /// Writes the whole queue under EVENTS_TO_TRACK_KEY and flushes the store.
    void Save(engine::StoredSettings& store);
    /// Appends the stored form of the queue to `out`.
    void AppendStoredText(std::string& out) const;

    /// The queue stored under EVENTS_TO_TRACK_KEY; an empty one when nothing is stored, or,
    /// with the error "Saved data is corrupted, creating new Queue", when the text is unusable.
    static TrackEventCacheDataQueue Load(const engine::StoredSettings& store);
    /// The queue in a stored text, or nothing with `error` saying what and where is wrong
    /// (unreadable JSON, wrong member types, lists of unequal length).
    static std::optional<TrackEventCacheDataQueue> FromStoredText(std::string_view text,
                                                                  std::string& error);

  private:
    std::deque<std::unique_ptr<TrackEventCacheData>> m_data;
    std::vector<std::unique_ptr<TrackEventCacheData>> m_pool;
    // Reused by Save for the whole-queue text.
    std::string m_text;
};

}  // namespace vantrel::analytics
