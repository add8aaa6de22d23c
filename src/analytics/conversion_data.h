#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "vantrel/analytics/user_data.h"

namespace vantrel::analytics {

/// The install's attribution ("conversion") data and the state of the wait for it, stored
/// under "Analytics_Conversion_Data". Both flags, once true, stay true.
class ConversionData : public AUserData {
  public:
    static constexpr std::string_view STORAGE_KEY = "Analytics_Conversion_Data";
    /// Conversion data for runs inside a development editor; device builds do not use it.
    static constexpr std::string_view EDITOR_CONVERSION_DATA = R"({"media_source":"editor"})";
    /// What unreadable attribution text is recorded as.
    static constexpr std::string_view INVALID_JSON_KEY = "media_source";
    static constexpr std::string_view INVALID_JSON_VALUE = "invalid_json_format";
    /// Longer attribution text is not read: it counts as unreadable text.
    static constexpr std::size_t MAX_CONVERSION_DATA_BYTES = 1024 * 1024;
    /// At most this many bytes of conversion keys and values go into one map by Populate, so
    /// that a huge attribution answer cannot make every event too large to send.
    static constexpr std::size_t MAX_POPULATED_BYTES = 64 * 1024;

    /// Applies raw attribution text (JSON): blank text empties the lists only; text that
    /// neither reader takes, or longer than MAX_CONVERSION_DATA_BYTES, counts as
    /// "media_source" = "invalid_json_format". Saves, except for blank text.
    void SetConversionData(std::string_view data);
    /// Whether conversion data with at least one entry has been applied.
    bool HasReceivedData() const { return m_hasConversionData; }
    /// Whether held-back events may be sent: data received, or the wait timed out.
    bool CanTrack() const { return m_hasConversionData || m_hasTimedout; }
    /// Marks the wait as timed out and saves; an error, changing nothing, once data is present.
    void DoTimeout();
    bool HasTimedOut() const { return m_hasTimedout; }

    /// Adds the conversion entries (a stored null marker as null), in their stored order, up to
    /// MAX_POPULATED_BYTES of keys and values; the rest are left out, with one warning per
    /// record (that is, per launch) counting them. A key the map already holds keeps its
    /// entry; the conversion entry is skipped with a warning naming the key.
    void Populate(EventData& dictionary) const override;
    /// True when both lists have the same length; logs the error otherwise.
    bool IsValid() const override;
    void InitializeUserData() override {}
    std::string ToJson() const override;

    const std::vector<std::string>& CachedKeys() const { return m_cachedConversionDataKeys; }
    /// Text forms, or STRING_NULL_VALUE for null, at the same positions as the keys.
    const std::vector<std::string>& CachedValues() const { return m_cachedConversionDataValues; }

    static constexpr auto JsonFields() {
        using C = ConversionData;
        using engine::JsonField;
        return std::tuple_cat(
            BaseJsonFields(),
            std::tuple{JsonField("m_hasTimedout", &C::m_hasTimedout),
                       JsonField("m_hasConversionData", &C::m_hasConversionData),
                       JsonField("m_cachedConversionDataKeys", &C::m_cachedConversionDataKeys)
                           .Alias("cachedConversionDataKeys"),
                       JsonField("m_cachedConversionDataValues", &C::m_cachedConversionDataValues)
                           .Alias("cachedConversionDataValues")});
    }

  private:
    bool m_hasTimedout = false;
    bool m_hasConversionData = false;
    std::vector<std::string> m_cachedConversionDataKeys;
    std::vector<std::string> m_cachedConversionDataValues;
    // Not stored: the entries past the bound have been reported in this run.
    mutable bool m_reportedLeftOut = false;
};

}  // namespace vantrel::analytics
