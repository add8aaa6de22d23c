/*
 * Turns an event's two maps into parallel key and value lists that can be stored, and back. Fill
 * writes both pairs through one helper, and the readers rebuild the maps through its inverse,
 * where index i of both lists is one entry. Null survives the trip as a marker text; other values
 * return as text.
 */
#include "analytics/track_event_cache_data.h"

namespace vantrel::analytics {

// insertId is left alone, so a refilled record carries its old id until the caller assigns a new
// one.
void TrackEventCacheData::Fill(std::string_view name, const EventData* eventData,
                               const EventData* userDataDict, ETrackingEndpoint endpoint) {
    endPoint = endpoint;
    eventName.assign(name);
    DictionaryToDoubleArray(eventData, m_eventDataKeys, m_eventDataValues);
    DictionaryToDoubleArray(userDataDict, m_userDataKeys, m_userDataValues);
}

void TrackEventCacheData::ReadEventData(EventData& out) const {
    DoubleArrayToDictionary(m_eventDataKeys, m_eventDataValues, out);
}

void TrackEventCacheData::ReadUserData(EventData& out) const {
    DoubleArrayToDictionary(m_userDataKeys, m_userDataValues, out);
}

// Must hold before either reader runs, because rebuilding walks the keys and indexes the values by
// the same position.
bool TrackEventCacheData::HasParallelLists() const {
    return m_eventDataKeys.size() == m_eventDataValues.size() &&
           m_userDataKeys.size() == m_userDataValues.size();
}

void TrackEventCacheData::DictionaryToDoubleArray(const EventData* dict,
                                                  std::vector<std::string>& keys,
                                                  std::vector<std::string>& values) {
    const std::size_t count = dict == nullptr ? 0 : dict->Count();
    // Resizing instead of clearing keeps the strings of a pooled record, and their storage.
    keys.resize(count);
    values.resize(count);
    if (dict == nullptr) {
        return;
    }
    std::size_t i = 0;
    for (const EventData::Entry& entry : *dict) {
        keys[i].assign(entry.key);
        std::string& value = values[i];
        if (entry.value.IsNull()) {
            value.assign(STRING_NULL_VALUE);
        } else {
            // AppendText adds to what is there, and a reused string still holds the previous
            // event's value.
            value.clear();
            entry.value.AppendText(value);
        }
        ++i;
    }
}

void TrackEventCacheData::DoubleArrayToDictionary(const std::vector<std::string>& keys,
                                                  const std::vector<std::string>& values,
                                                  EventData& out) {
    out.Clear();
    out.Reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (values[i] == STRING_NULL_VALUE) {
            out.Add(keys[i], nullptr);
        } else {
            out.Add(keys[i], std::string_view(values[i]));
        }
    }
}

}  // namespace vantrel::analytics
