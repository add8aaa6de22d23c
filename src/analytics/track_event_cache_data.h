#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bimbop/engine/json/json_field.h"
#include "vantrel/analytics/event_data.h"
#include "vantrel/analytics/tracking_endpoint.h"

namespace vantrel::analytics {

/// One pending event as it is stored: its name, its event data and user data as parallel
/// lists of keys and value texts (STRING_NULL_VALUE for null), and its endpoint.
class TrackEventCacheData {
  public:
    TrackEventCacheData() = default;

    /// Replaces the record's contents; the lists keep their storage. A null map gives empty lists.
    void Fill(std::string_view name, const EventData* eventData, const EventData* userDataDict,
              ETrackingEndpoint endPoint);
    /// Rebuilds the event data into `out` (cleared first): every non-null value as text.
    void ReadEventData(EventData& out) const;
    /// Rebuilds the user data into `out` (cleared first): every non-null value as text.
    void ReadUserData(EventData& out) const;

    /// Both pairs of lists have equal lengths; a record read from storage may not.
    bool HasParallelLists() const;

    std::string eventName;
    ETrackingEndpoint endPoint = ETrackingEndpoint::AMPLITUDE;
    /// The id the event keeps however often it is handed to the product-analytics client,
    /// so that a receiver can drop a second delivery. Stored beside the record, not in it.
    std::string insertId;

    static constexpr auto JsonFields() {
        using R = TrackEventCacheData;
        return std::tuple{
            engine::JsonField("eventName", &R::eventName),
            engine::JsonField("m_eventDataKeys", &R::m_eventDataKeys).Alias("eventDataKeys"),
            engine::JsonField("m_eventDataValues", &R::m_eventDataValues).Alias("eventDataValues"),
            engine::JsonField("m_userDataKeys", &R::m_userDataKeys).Alias("userDataKeys"),
            engine::JsonField("m_userDataValues", &R::m_userDataValues).Alias("userDataValues"),
            engine::JsonField("endPoint", &R::endPoint),
        };
    }

  private:
    static void DictionaryToDoubleArray(const EventData* dict, std::vector<std::string>& keys,
                                        std::vector<std::string>& values);
    static void DoubleArrayToDictionary(const std::vector<std::string>& keys,
                                        const std::vector<std::string>& values, EventData& out);

    std::vector<std::string> m_eventDataKeys;
    std::vector<std::string> m_eventDataValues;
    std::vector<std::string> m_userDataKeys;
    std::vector<std::string> m_userDataValues;
};

}  // namespace vantrel::analytics
