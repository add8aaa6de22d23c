#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/track_event_cache_data.h"
#include "bimbop/engine/core/result.h"

namespace engine {
class StoredSettings;
}  // namespace engine

namespace vantrel::analytics {

/// The pending events, oldest first, persisted as one JSON text under EVENTS_TO_TRACK_KEY:
/// {"m_data":[{"eventName":..,"m_eventDataKeys":[..],"m_eventDataValues":[..],
/// "m_userDataKeys":[..],"m_userDataValues":[..],"endPoint":0},..]}, and their insert ids,
/// in the same order, under INSERT_IDS_KEY as [{"id":"<uuid>","record":"<digest of the
/// event's stored text>"},..] (both written in one flush). Each event keeps its own stored text, so
/// a save joins texts and serialises nothing. Sent records go to a pool and are refilled by later
/// enqueues. Main thread only.
class TrackEventCacheDataQueue {
  public:
    static constexpr std::string_view EVENTS_TO_TRACK_KEY = "Analytics_Events_To_Track";
    static constexpr std::string_view INSERT_IDS_KEY = "Analytics_Events_To_Track_Insert_Ids";

    TrackEventCacheDataQueue();

    /// Appends a copy of the event (values as text) with a new insert id; reuses a pooled
    /// record when there is one.
    void Enqueue(std::string_view eventName, const EventData* eventData,
                 const EventData* userDataDict, ETrackingEndpoint endPoint);
    /// Removes the oldest event and returns it; the record stays valid until the next
    /// Enqueue. Only when Count() > 0.
    const TrackEventCacheData& Dequeue();
    std::size_t Count() const { return m_data.size(); }
    /// The names of the pending events, oldest first.
    std::vector<std::string> EventNames() const;
    /// Events dequeued since the last save: a kill now would hand them over again.
    std::size_t UnsavedDequeues() const { return m_unsavedDequeues; }
    /// Whether the stored form differs from the queue: events dequeued, or the load gave
    /// events new insert ids or dropped unreadable ones.
    bool NeedsSave() const { return m_needsSave; }

    /// Writes the whole queue and its insert ids and flushes the store.
    void Save(engine::StoredSettings& store);
    /// Appends the stored form of the queue to `out`.
    void AppendStoredText(std::string& out) const;

    /// The queue stored under EVENTS_TO_TRACK_KEY; an empty one when nothing is stored, or,
    /// with the error "Saved data is corrupted, creating new Queue", when the text is unusable
    /// as a whole. A single unreadable event is dropped with an error naming its position and
    /// name; the others load in order. Each event takes its insert id from INSERT_IDS_KEY
    /// when an entry there names its record; an event without one (the queue rewritten by
    /// something else) gets a new id. A list of plain ids, as earlier versions wrote it, is
    /// matched by count alone; either way the queue then needs saving in the current form.
    static TrackEventCacheDataQueue Load(const engine::StoredSettings& store);
    /// The queue in a stored text, or the failure saying what and where is wrong (unreadable
    /// JSON, no list of events). Each event that does not read (wrong member
    /// types, lists of unequal length) is left out, and a line naming it is added to
    /// `dropped`. Events get their ids from `insertIdsText` as Load describes.
    static engine::Result<TrackEventCacheDataQueue> FromStoredText(
        std::string_view text, std::vector<std::string>* dropped = nullptr,
        std::string_view insertIdsText = {});

  private:
    struct Pending {
        std::unique_ptr<TrackEventCacheData> record;
        std::string text;
        // Of `text`: stored beside the insert id, it ties the id to this record.
        std::string digest;
    };

    // Writes the record's stored text into `pending` and appends it.
    void Push(Pending pending);

    std::deque<Pending> m_data;
    std::vector<Pending> m_pool;
    std::size_t m_unsavedDequeues = 0;
    bool m_needsSave = false;
    // Reused by Save for the whole-queue texts.
    std::string m_text;
    std::string m_insertIdsText;
};

}  // namespace vantrel::analytics
