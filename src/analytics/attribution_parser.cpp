#include "analytics/attribution_parser.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace vantrel::analytics {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxDepth = 128;

std::string ShortestDecimal(double number) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return std::string(digits, end);
}

void AddEntry(EventData& entries, const std::string& key, const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            entries.Set(key, nullptr);
            break;
        case Json::value_t::string:
            entries.Set(key, value.get_ref<const std::string&>());
            break;
        case Json::value_t::boolean:
            entries.Set(key, value.get<bool>());
            break;
        case Json::value_t::number_integer:
            entries.Set(key, std::to_string(value.get<std::int64_t>()));
            break;
        case Json::value_t::number_unsigned:
            entries.Set(key, std::to_string(value.get<std::uint64_t>()));
            break;
        case Json::value_t::number_float:
            entries.Set(key, ShortestDecimal(value.get<double>()));
            break;
        default:
            entries.Set(key, value.dump());
            break;
    }
}

std::optional<std::string> ReadObject(std::string_view text, bool lenient, EventData& entries) {
    entries.Clear();
    // Values are turned into text recursively, so nesting is bounded before that happens.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDepth) {
            throw std::length_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
        return true;
    };
    Json document;
    try {
        document = Json::parse(text, limitDepth, true, lenient);
    } catch (const Json::exception& error) {
        return std::string(error.what());
    } catch (const std::length_error& error) {
        return std::string(error.what());
    }
    if (!document.is_object()) {
        return "the text holds a JSON " + std::string(document.type_name()) + ", not an object";
    }
    for (const auto& [key, value] : document.items()) {
        AddEntry(entries, key, value);
    }
    return std::nullopt;
}

// Replaces every byte that does not belong to a well-formed UTF-8 sequence by U+FFFD.
std::string RepairUtf8(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            secondLow = lead == 0xE0 ? 0xA0 : 0x80;
            secondHigh = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            secondLow = lead == 0xF0 ? 0x90 : 0x80;
            secondHigh = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool wellFormed = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            const unsigned char low = k == 1 ? secondLow : 0x80;
            const unsigned char high = k == 1 ? secondHigh : 0xBF;
            wellFormed = next >= low && next <= high;
        }
        if (wellFormed) {
            repaired.append(text.substr(i, length));
            i += length;
        } else {
            repaired.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return repaired;
}

class StrictReader final : public AttributionJsonReader {
  public:
    std::string_view Name() const override { return "AttributionClientJsonReader"; }
    std::optional<std::string> Read(std::string_view text, EventData& entries) const override {
        return ReadObject(text, false, entries);
    }
};

class LenientReader final : public AttributionJsonReader {
  public:
    std::string_view Name() const override { return "AnalyticsClientJsonReader"; }
    std::optional<std::string> Read(std::string_view text, EventData& entries) const override {
        return ReadObject(RepairUtf8(text), true, entries);
    }
};

}  // namespace

const AttributionJsonReader& AttributionClientJsonReader() {
    static const StrictReader reader;
    return reader;
}

const AttributionJsonReader& AnalyticsClientJsonReader() {
    static const LenientReader reader;
    return reader;
}

}  // namespace vantrel::analytics
