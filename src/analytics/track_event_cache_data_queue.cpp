/*
 * Keeps pending events in order, each with its JSON text and a digest of that text made once when
 * it is pushed, so that saving only joins strings. Dequeue moves a slot into the pool and Enqueue
 * takes it out again, so records and their buffers circulate. Loading goes the other way: Load
 * fetches both stored texts, FromStoredText pushes the events that read, and MatchInsertIds then
 * finds their old ids. An event dropped or given a fresh id there sets the needs-save flag, which
 * Save clears.
 */
#include "analytics/track_event_cache_data_queue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "bimbop/engine/json/json_read.h"
#include "bimbop/engine/json/json_record.h"
#include "bimbop/engine/store/stored_settings.h"
#include "sdk/random_id.h"
#include "vantrel/analytics/analytics_debug.h"

namespace vantrel::analytics {

namespace {

constexpr std::string_view kQueueOpening = "{\"m_data\":[";
constexpr std::string_view kQueueClosing = "]}";

// A digest of a record's stored text (64-bit FNV-1a, 16 hex digits): what ties a stored insert
// id to its record, so that a queue rewritten by anything else gives no event a stale id.
std::string RecordDigest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, so the
        // digest does not depend on the platform. Digests are stored: after a change to this
        // calculation the saved ones no longer match, and their events get fresh ids.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// The stored insert ids, matched to the records by their digests, in order: each record takes
// the next unused id whose digest is its own, and "" (a fresh id) when there is none. A list of
// plain strings, as an earlier version wrote it, is matched by count alone; `rewrite` is then
// set, as it is whenever a record goes without its stored id.
std::vector<std::string> MatchInsertIds(std::string_view text,
                                        const std::vector<std::string>& digests, bool& rewrite) {
    std::vector<std::string> matched(digests.size());
    // The parse is told not to throw: unreadable text becomes a discarded value, which is no array
    // and so leaves the records without ids.
    const nlohmann::json ids =
        text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
    // Holds for the early returns below; only the digest matching at the end can find that no
    // rewrite is needed for a queue with events.
    rewrite = !digests.empty();
    if (!ids.is_array()) {
        return matched;
    }
    const bool plain = std::all_of(ids.begin(), ids.end(), [](const nlohmann::json& id) {
        return id.is_string() && !id.get_ref<const std::string&>().empty();
    });
    // all_of is true for an empty list, hence the second test. When the counts differ no id is
    // used, as nothing tells which event it belongs to: three ids and two readable events give
    // both events fresh ids.
    if (plain && !ids.empty()) {
        if (ids.size() == digests.size()) {
            for (std::size_t i = 0; i < digests.size(); ++i) {
                matched[i] = ids[i].get<std::string>();
            }
        }
        return matched;
    }
    // Where each digest stands in the stored list, in order, so that matching takes one
    // search per record however many records lost their ids.
    std::unordered_map<std::string, std::vector<std::size_t>> positions;
    for (std::size_t j = 0; j < ids.size(); ++j) {
        const nlohmann::json& entry = ids[j];
        const auto id = entry.is_object() ? entry.find("id") : entry.end();
        const auto record = entry.is_object() ? entry.find("record") : entry.end();
        if (id != entry.end() && id->is_string() && !id->get_ref<const std::string&>().empty() &&
            record != entry.end() && record->is_string()) {
            positions[record->get<std::string>()].push_back(j);
        }
    }
    // The first stored position still open, so ids are taken in rising order and none twice. With
    // stored digests A, B, A and records A, A, the first record takes position 0, next becomes 1,
    // and the second takes position 2. With stored A, B and records B, A, B takes position 1 and A
    // finds nothing from 2 on.
    std::size_t next = 0;
    std::size_t found = 0;
    for (std::size_t i = 0; i < digests.size(); ++i) {
        const auto candidates = positions.find(digests[i]);
        if (candidates == positions.end()) {
            continue;
        }
        const auto at =
            std::lower_bound(candidates->second.begin(), candidates->second.end(), next);
        if (at != candidates->second.end()) {
            matched[i] = ids[*at].at("id").get<std::string>();
            next = *at + 1;
            ++found;
        }
    }
    // Leftover entries count too: with three stored ids and two records, both matched, the list is
    // still rewritten.
    rewrite = found != digests.size() || ids.size() != digests.size();
    return matched;
}

// The name a stored event gives itself, for a message about it.
std::string StoredEventName(const nlohmann::json& element) {
    // The element may be any JSON value, as it is named before it is known to read; getting a
    // string from another type would throw.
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
    // A pooled slot still holds its former event's text, and AppendJson adds to the end. The
    // insert id is no part of this text, so the digest can be made before the id is known, as
    // FromStoredText does.
    pending.text.clear();
    engine::AppendJson(*pending.record, pending.text);
    pending.digest = RecordDigest(pending.text);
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
    pending.record->insertId = sdk::RandomUuid();
    Push(std::move(pending));
}

const TrackEventCacheData& TrackEventCacheDataQueue::Dequeue() {
    // The slot moves but the record keeps its heap address, so the returned reference survives
    // growth of the pool. Being last in the pool, it is the very record the next Enqueue refills.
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
    // The event count stands in for the commas, one more than needed.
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
    // Random UUIDs and hex digests need no escaping.
    m_insertIdsText.assign("[");
    for (const Pending& pending : m_data) {
        // A size of 1 means that only the opening bracket is there, so no comma is due.
        if (m_insertIdsText.size() > 1) {
            m_insertIdsText.push_back(',');
        }
        m_insertIdsText.append("{\"id\":\"");
        m_insertIdsText.append(pending.record->insertId);
        m_insertIdsText.append("\",\"record\":\"");
        m_insertIdsText.append(pending.digest);
        m_insertIdsText.append("\"}");
    }
    m_insertIdsText.push_back(']');
    store.SetString(EVENTS_TO_TRACK_KEY, m_text);
    store.SetString(INSERT_IDS_KEY, m_insertIdsText);
    store.Flush();
    // Reset only after the flush, so an exception on the way leaves the queue marked as it was.
    m_unsavedDequeues = 0;
    m_needsSave = false;
}

engine::Result<TrackEventCacheDataQueue> TrackEventCacheDataQueue::FromStoredText(
    std::string_view text, std::vector<std::string>* dropped, std::string_view insertIdsText) {
    engine::Result<nlohmann::json> document = engine::json_detail::ParseObject(text);
    if (!document) {
        return engine::Failure(document.error());
    }
    TrackEventCacheDataQueue queue;
    const auto events = document.value().find("m_data");
    // An object without the member is an empty queue, while a member that is no array is a
    // failure.
    if (events == document.value().end()) {
        return queue;
    }
    const engine::json_detail::JsonPath eventsPath{nullptr, "m_data"};
    if (!events->is_array()) {
        return engine::json_detail::TypeError(&eventsPath, "array", *events);
    }
    auto& elements = events->get_ref<nlohmann::json::array_t&>();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const engine::json_detail::JsonPath path{&eventsPath, {}, i};
        auto record = std::make_unique<TrackEventCacheData>();
        // Taken before ReadValue is handed the element, so the message does not depend on what the
        // read leaves of it.
        const std::string name = StoredEventName(elements[i]);
        const engine::Status read = engine::json_detail::ReadValue(elements[i], *record, &path);
        std::string problem = read.error();
        if (read && !record->HasParallelLists()) {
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
        // Push serialises the record anew, so the digest is of the text Save would write, not of
        // the stored characters. Different spacing or the alias member names therefore do not cost
        // an event its id.
        queue.Push({std::move(record), {}, {}});
    }
    std::vector<std::string> digests;
    digests.reserve(queue.m_data.size());
    for (const Pending& pending : queue.m_data) {
        digests.push_back(pending.digest);
    }
    bool rewrite = false;
    const std::vector<std::string> insertIds = MatchInsertIds(insertIdsText, digests, rewrite);
    for (std::size_t i = 0; i < insertIds.size(); ++i) {
        queue.m_data[i].record->insertId = insertIds[i].empty() ? sdk::RandomUuid() : insertIds[i];
    }
    queue.m_needsSave = queue.m_needsSave || rewrite;
    return queue;
}

TrackEventCacheDataQueue TrackEventCacheDataQueue::Load(const engine::StoredSettings& store) {
    const std::string text = store.GetString(EVENTS_TO_TRACK_KEY, "");
    if (text.empty()) {
        return TrackEventCacheDataQueue();
    }
    std::vector<std::string> dropped;
    engine::Result<TrackEventCacheDataQueue> queue =
        FromStoredText(text, &dropped, store.GetString(INSERT_IDS_KEY, ""));
    if (!queue) {
        ANALYTICS_DEBUG_WARNING("Stored settings key '" + std::string(EVENTS_TO_TRACK_KEY) +
                                "' does not read as pending events: " + queue.error());
        ANALYTICS_DEBUG_ERROR("Saved data is corrupted, creating new Queue");
        return TrackEventCacheDataQueue();
    }
    for (const std::string& line : dropped) {
        ANALYTICS_DEBUG_ERROR("Stored settings key '" + std::string(EVENTS_TO_TRACK_KEY) +
                              "': " + line);
    }
    // The queue owns its records through unique_ptr and cannot be copied, so it is moved out of
    // the result.
    return std::move(queue).value();
}

}  // namespace vantrel::analytics
