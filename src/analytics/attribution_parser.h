#pragma once

#include <string>
#include <string_view>

#include "bimbop/engine/core/result.h"
#include "vantrel/analytics/event_data.h"

namespace vantrel::analytics {

/// A JSON reader that turns attribution text into a string-keyed map, in document order.
/// Values become their text form: strings unchanged, integers in decimal, booleans "True" /
/// "False", other numbers as the shortest decimal that reads back to the same double, arrays
/// and objects as their compact JSON text; null stays null. Documents nested deeper than 128
/// levels are refused.
class AttributionJsonReader {
  public:
    /// The reader's name, as log lines give it.
    virtual std::string_view Name() const = 0;
    /// Fills `entries` from the text when it is a JSON object; otherwise leaves `entries`
    /// empty and fails saying why.
    virtual engine::Status Read(std::string_view text, EventData& entries) const = 0;

  protected:
    ~AttributionJsonReader() = default;
};

/// The attribution client's reader: strict JSON.
const AttributionJsonReader& AttributionClientJsonReader();
/// The analytics client's reader: also takes comments, and bytes that are not UTF-8 inside
/// strings, which become U+FFFD.
const AttributionJsonReader& AnalyticsClientJsonReader();

}  // namespace vantrel::analytics
