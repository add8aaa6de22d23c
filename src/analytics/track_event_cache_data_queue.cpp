#include "analytics/track_event_cache_data_queue.h"

#include <utility>

#include "analytics/analytics_debug.h"
#include "engine/json/json_record.h"
#include "engine/store/stored_settings.h"

namespace vantrel::analytics {

namespace {

constexpr std::string_view kQueueOpening = "{\"m_data\":[";
constexpr std::string_view kQueueClosing = "]}";

// The stored form as the JSON reader sees it.
struct StoredQueue {
    std::vector<TrackEventCacheData> m_data;

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("m_data", &StoredQueue::m_data)};
    }
};

}  // namespace

TrackEventCacheDataQueue::TrackEventCacheDataQueue() {
    m_pool.reserve(10);
}

void TrackEventCacheDataQueue::Enqueue(std::string_view eventName, const EventData* eventData,
                                       const EventData* userDataDict, ETrackingEndpoint endPoint) {
    std::unique_ptr<TrackEventCacheData> record;
    if (m_pool.empty()) {
        record = std::make_unique<TrackEventCacheData>();
    } else {
        record = std::move(m_pool.back());
        m_pool.pop_back();
    }
    record->Fill(eventName, eventData, userDataDict, endPoint);
    m_data.push_back(std::move(record));
}

const TrackEventCacheData& TrackEventCacheDataQueue::Dequeue() {
    m_pool.push_back(std::move(m_data.front()));
    m_data.pop_front();
    return *m_pool.back();
}

std::vector<std::string> TrackEventCacheDataQueue::EventNames() const {
    std::vector<std::string> names;
    names.reserve(m_data.size());
    for (const auto& record : m_data) {
        names.push_back(record->eventName);
    }
    return names;
}

void TrackEventCacheDataQueue::AppendStoredText(std::string& out) const {
    out.append(kQueueOpening);
    bool first = true;
    for (const auto& record : m_data) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        engine::AppendJson(*record, out);
    }
    out.append(kQueueClosing);
}

void TrackEventCacheDataQueue::Save(engine::StoredSettings& store) {
    m_text.clear();
    AppendStoredText(m_text);
    store.SetString(EVENTS_TO_TRACK_KEY, m_text);
    store.Flush();
}

std::optional<TrackEventCacheDataQueue> TrackEventCacheDataQueue::FromStoredText(
    std::string_view text, std::string& error) {
    auto read = engine::FromJson<StoredQueue>(text);
    if (!read.ok()) {
        error = read.error();
        return std::nullopt;
    }
    std::vector<TrackEventCacheData>& records = read.value().m_data;
    TrackEventCacheDataQueue queue;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!records[i].HasParallelLists()) {
            error = "member 'm_data[" + std::to_string(i) +
                    "]': keys and values lists differ in length";
            return std::nullopt;
        }
        queue.m_data.push_back(std::make_unique<TrackEventCacheData>(std::move(records[i])));
    }
    return queue;
}

TrackEventCacheDataQueue TrackEventCacheDataQueue::Load(const engine::StoredSettings& store) {
    const std::string text = store.GetString(EVENTS_TO_TRACK_KEY, "");
    if (text.empty()) {
        return TrackEventCacheDataQueue();
    }
    std::string error;
    std::optional<TrackEventCacheDataQueue> queue = FromStoredText(text, error);
    if (!queue) {
        ANALYTICS_DEBUG_WARNING("Stored settings key '" + std::string(EVENTS_TO_TRACK_KEY) +
                                "' does not read as pending events: " + error);
        ANALYTICS_DEBUG_ERROR("Saved data is corrupted, creating new Queue");
        return TrackEventCacheDataQueue();
    }
    return std::move(*queue);
}

}  // namespace vantrel::analytics
