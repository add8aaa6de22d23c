/*
 * Turns raw attribution text into two parallel string lists, saves them with the flags of the
 * wait, and later copies them into a user-data map. Text goes to the strict reader first and to
 * the more lenient one only if that fails; when neither takes it, one marker entry stands in for
 * the data. SetConversionData and DoTimeout set the flags that CanTrack combines, while Populate
 * pairs keys and values by position.
 */
#include "analytics/conversion_data.h"

#include <algorithm>
#include <stdexcept>

#include "analytics/attribution_parser.h"
#include "analytics/blank_text.h"
#include "bimbop/engine/json/json_record.h"
#include "vantrel/analytics/analytics_debug.h"

namespace vantrel::analytics {

namespace {

// Reads the text with one reader; on failure logs the exception and the error line of the
// attribution data and returns false.
bool TryRead(const AttributionJsonReader& reader, std::string_view data, EventData& entries) {
    const engine::Status read = reader.Read(data, entries);
    if (read) {
        return true;
    }
    // Nothing is thrown: the exception object only carries the text to the exception channel. A
    // failure of the strict reader is logged even when the second reader then succeeds.
    ANALYTICS_DEBUG_EXCEPTION(
        std::runtime_error("Conversion data cannot be parsed to a string-keyed map with " +
                           std::string(reader.Name()) + ": " + read.error()));
    ANALYTICS_DEBUG_ERROR("SetConversionData failed with " + std::string(reader.Name()) +
                          "! JSON:\n" + std::string(data));
    return false;
}

}  // namespace

void ConversionData::SetConversionData(std::string_view data) {
    if (IsBlank(data)) {
        ANALYTICS_DEBUG_WARNING("Empty conversionData");
        // The received flag keeps its value and nothing is saved, so blank text alone neither ends
        // the wait nor overwrites the stored record.
        m_cachedConversionDataKeys = {};
        m_cachedConversionDataValues = {};
        return;
    }
    EventData entries;
    // Text of exactly 1,048,576 bytes is still read; one byte more skips both readers, which also
    // bounds what TryRead can write to the log.
    if (data.size() > MAX_CONVERSION_DATA_BYTES) {
        ANALYTICS_DEBUG_ERROR("SetConversionData: the attribution text is " +
                              std::to_string(data.size()) + " bytes, more than " +
                              std::to_string(MAX_CONVERSION_DATA_BYTES) +
                              "; it counts as unreadable");
        entries.Add(INVALID_JSON_KEY, INVALID_JSON_VALUE);
    } else if (!TryRead(AttributionClientJsonReader(), data, entries) &&
               !TryRead(AnalyticsClientJsonReader(), data, entries)) {
        entries.Clear();
        entries.Add(INVALID_JSON_KEY, INVALID_JSON_VALUE);
    }
    // An empty object parses but yields no entry, so it does not count as received data.
    m_hasConversionData = entries.Count() > 0;
    m_cachedConversionDataKeys = {};
    m_cachedConversionDataValues = {};
    m_cachedConversionDataKeys.reserve(entries.Count());
    m_cachedConversionDataValues.reserve(entries.Count());
    for (const auto& [key, value] : entries) {
        m_cachedConversionDataKeys.push_back(key);
        // Null is stored as the marker text, which keeps both lists equally long and lets Populate
        // restore the null.
        m_cachedConversionDataValues.push_back(value.StoredText());
    }
    Save();
}

void ConversionData::DoTimeout() {
    if (m_hasConversionData) {
        ANALYTICS_DEBUG_ERROR("Trying to timeout conversion data but data was present!");
        return;
    }
    m_hasTimedout = true;
    Save();
}

void ConversionData::Populate(EventData& dictionary) const {
    // The loader only hands out records whose lists match; the bound keeps an unchecked
    // record from reading past its values.
    const std::size_t count =
        std::min(m_cachedConversionDataKeys.size(), m_cachedConversionDataValues.size());
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (; i < count; ++i) {
        const std::string& key = m_cachedConversionDataKeys[i];
        const std::string& value = m_cachedConversionDataValues[i];
        const bool isNull = value == STRING_NULL_VALUE;
        const std::size_t size = key.size() + (isNull ? 0 : value.size());
        // The first entry that does not fit ends the loop, even if a later one is small enough, so
        // what goes in follows stored order. With 65,000 bytes used, a 600-byte entry would make
        // 65,600, over the limit of 65,536. A null counts only its key.
        if (bytes + size > MAX_POPULATED_BYTES) {
            break;
        }
        const bool added = isNull ? dictionary.Add(key, nullptr) : dictionary.Add(key, value);
        if (!added) {
            ANALYTICS_DEBUG_WARNING("Conversion data key '" + key +
                                    "' is already a user property; the conversion entry is "
                                    "skipped");
            continue;
        }
        bytes += size;
    }
    // Only the break above leaves i below count: stopping at i = 7 of 10 reports the last 3. The
    // flag is mutable because Populate is const.
    if (i < count && !m_reportedLeftOut) {
        m_reportedLeftOut = true;
        ANALYTICS_DEBUG_WARNING(
            "Conversion data has " + std::to_string(count) + " keys, more than fit in an event (" +
            std::to_string(MAX_POPULATED_BYTES) + " bytes of keys and values); the last " +
            std::to_string(count - i) + " keys are left out of the user properties");
    }
}

bool ConversionData::IsValid() const {
    if (m_cachedConversionDataKeys.size() != m_cachedConversionDataValues.size()) {
        ANALYTICS_DEBUG_ERROR("Conversion Keys count doesn't match Conversion Values count");
        return false;
    }
    return true;
}

std::string ConversionData::ToJson() const {
    return engine::ToJson(*this);
}

}  // namespace vantrel::analytics
