/*
 * Keeps pending events in order, with the serialised text of each beside its record, and moves
 * them to and from the settings store. Enqueue and loading both go through Push, which makes the
 * text, so Save merely joins finished texts. Dequeue moves an entry to the pool, where its record
 * and text buffer wait for a later Enqueue. The events and their ids are stored as two lists
 * matched by position, so both must be written from the same queue state. Dequeues set the save
 * flag, and Save resets it.
 */
#include "analytics/track_event_cache_data_queue.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "analytics/analytics_debug.h"
#include "engine/json/json_read.h"
#include "engine/json/json_record.h"
#include "engine/store/stored_settings.h"
#include "sdk/random_id.h"

namespace vantrel::analytics {

namespace {

constexpr std::string_view kQueueOpening = "{\"m_data\":[";
constexpr std::string_view kQueueClosing = "]}";

// The insert ids stored for `count` events, or nothing when the text does not list exactly
// one non-empty id per event (not written yet, or by another version of the game).
std::optional<std::vector<std::string>> ReadInsertIds(std::string_view text, std::size_t count) {
    if (text.empty()) {
        return std::nullopt;
    }
    // With exceptions off, broken text gives a discarded value, which fails the array test below
    // instead of throwing.
    const nlohmann::json ids = nlohmann::json::parse(text, nullptr, false);
    if (!ids.is_array() || ids.size() != count) {
        return std::nullopt;
    }
    std::vector<std::string> read;
    read.reserve(count);
    for (const nlohmann::json& id : ids) {
        if (!id.is_string() || id.get_ref<const std::string&>().empty()) {
            return std::nullopt;
        }
        read.push_back(id.get<std::string>());
    }
    return read;
}

// The name a stored event gives itself, for a message about it.
std::string StoredEventName(const nlohmann::json& element) {
    if (element.is_object()) {
        const auto name = element.find("eventName");
        if (name != element.end() && name->is_string()) {
            return "'" + name->get<std::string>() + "'";
        }
    }
    return "without a readable name";
}

}  // namespace

TrackEventCacheDataQueue::TrackEventCacheDataQueue() {
    m_pool.reserve(10);
}

void TrackEventCacheDataQueue::Push(Pending pending) {
    // A pooled entry still holds the text of its last event, and AppendJson adds to the end.
    pending.text.clear();
    engine::AppendJson(*pending.record, pending.text);
    m_data.push_back(std::move(pending));
}

void TrackEventCacheDataQueue::Enqueue(std::string_view eventName, const EventData* eventData,
                                       const EventData* userDataDict, ETrackingEndpoint endPoint) {
    Pending pending;
    if (m_pool.empty()) {
        pending.record = std::make_unique<TrackEventCacheData>();
    } else {
        pending = std::move(m_pool.back());
        m_pool.pop_back();
    }
    pending.record->Fill(eventName, eventData, userDataDict, endPoint);
    // Assigned after Fill, which leaves the id alone; without this a pooled record would pass on
    // the id of an event already dequeued.
    pending.record->insertId = sdk::RandomUuid();
    Push(std::move(pending));
}

const TrackEventCacheData& TrackEventCacheDataQueue::Dequeue() {
    // The record lives on the heap behind a unique_ptr, so the returned reference stays good while
    // the entry moves and the pool grows. The next Enqueue takes the last pooled entry, this one,
    // and overwrites it.
    m_pool.push_back(std::move(m_data.front()));
    m_data.pop_front();
    ++m_unsavedDequeues;
    m_needsSave = true;
    return *m_pool.back().record;
}

std::vector<std::string> TrackEventCacheDataQueue::EventNames() const {
    std::vector<std::string> names;
    names.reserve(m_data.size());
    for (const Pending& pending : m_data) {
        names.push_back(pending.record->eventName);
    }
    return names;
}

void TrackEventCacheDataQueue::AppendStoredText(std::string& out) const {
    // Counts one comma per event, one more than a non-empty queue needs, so the appends below need
    // no further allocation. An empty queue gives {"m_data":[]}.
    std::size_t size = kQueueOpening.size() + kQueueClosing.size() + m_data.size();
    for (const Pending& pending : m_data) {
        size += pending.text.size();
    }
    out.reserve(out.size() + size);
    out.append(kQueueOpening);
    bool first = true;
    for (const Pending& pending : m_data) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        out.append(pending.text);
    }
    out.append(kQueueClosing);
}

void TrackEventCacheDataQueue::Save(engine::StoredSettings& store) {
    m_text.clear();
    AppendStoredText(m_text);
    // Random UUIDs need no escaping.
    m_insertIdsText.assign("[");
    for (const Pending& pending : m_data) {
        // A size above 1 means an id already follows the bracket, so a comma is due: ids a and b
        // give ["a","b"].
        if (m_insertIdsText.size() > 1) {
            m_insertIdsText.push_back(',');
        }
        m_insertIdsText.push_back('"');
        m_insertIdsText.append(pending.record->insertId);
        m_insertIdsText.push_back('"');
    }
    m_insertIdsText.push_back(']');
    store.SetString(EVENTS_TO_TRACK_KEY, m_text);
    store.SetString(INSERT_IDS_KEY, m_insertIdsText);
    store.Flush();
    // Reset after the flush, so an exception on the way leaves the queue marked as unsaved.
    m_unsavedDequeues = 0;
    m_needsSave = false;
}

std::optional<TrackEventCacheDataQueue> TrackEventCacheDataQueue::FromStoredText(
    std::string_view text, std::string& error, std::vector<std::string>* dropped,
    std::string_view insertIdsText) {
    std::optional<nlohmann::json> document = engine::json_detail::ParseObject(text, error);
    if (!document) {
        return std::nullopt;
    }
    TrackEventCacheDataQueue queue;
    const auto events = document->find("m_data");
    if (events == document->end()) {
        return queue;
    }
    const engine::json_detail::JsonPath eventsPath{nullptr, "m_data"};
    if (!events->is_array()) {
        engine::json_detail::TypeError(&eventsPath, "array", *events, error);
        return std::nullopt;
    }
    auto& elements = events->get_ref<nlohmann::json::array_t&>();
    // Matched against the full stored list, before anything is dropped, so that index i means the
    // same event in both lists. With events 0, 1 and 2 stored and event 1 unreadable, event 2
    // still gets the id at position 2.
    const std::optional<std::vector<std::string>> insertIds =
        ReadInsertIds(insertIdsText, elements.size());
    // New ids have to be saved, or the next load would make different ones for the same events.
    queue.m_needsSave = !insertIds.has_value() && !elements.empty();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const engine::json_detail::JsonPath path{&eventsPath, {}, i};
        auto record = std::make_unique<TrackEventCacheData>();
        std::string problem;
        const std::string name = StoredEventName(elements[i]);
        // The lengths are compared only when the record has read. A mismatch is reported through
        // problem, like a read failure, and drops this event alone.
        if (engine::json_detail::ReadValue(elements[i], *record, &path, problem) &&
            !record->HasParallelLists()) {
            problem = "member 'm_data[" + std::to_string(i) +
                      "]': keys and values lists differ in length";
        }
        if (!problem.empty()) {
            if (dropped != nullptr) {
                dropped->push_back("pending event " + std::to_string(i) + " " + name +
                                   " dropped: " + problem);
            }
            queue.m_needsSave = true;
            continue;
        }
        record->insertId = insertIds ? (*insertIds)[i] : sdk::RandomUuid();
        queue.Push({std::move(record), {}});
    }
    return queue;
}

TrackEventCacheDataQueue TrackEventCacheDataQueue::Load(const engine::StoredSettings& store) {
    const std::string text = store.GetString(EVENTS_TO_TRACK_KEY, "");
    if (text.empty()) {
        return TrackEventCacheDataQueue();
    }
    std::string error;
    std::vector<std::string> dropped;
    std::optional<TrackEventCacheDataQueue> queue =
        FromStoredText(text, error, &dropped, store.GetString(INSERT_IDS_KEY, ""));
    if (!queue) {
        ANALYTICS_DEBUG_WARNING("Stored settings key '" + std::string(EVENTS_TO_TRACK_KEY) +
                                "' does not read as pending events: " + error);
        ANALYTICS_DEBUG_ERROR("Saved data is corrupted, creating new Queue");
        return TrackEventCacheDataQueue();
    }
    for (const std::string& line : dropped) {
        ANALYTICS_DEBUG_ERROR("Stored settings key '" + std::string(EVENTS_TO_TRACK_KEY) +
                              "': " + line);
    }
    // The queue owns its records through unique_ptr and cannot be copied, so it is moved out of
    // the optional.
    return std::move(*queue);
}

}  // namespace vantrel::analytics
