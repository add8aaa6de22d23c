#include "analytics/attribution_parser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/decimal_text.h"

namespace vantrel::analytics {

namespace {

using Json = nlohmann::ordered_json;

// The top-level container counts as level 1, so 128 levels are accepted and the 129th stops the
// parse.
constexpr int kMaxDepth = 128;

// Reads the document event by event, without building it: the top-level members go straight
// into the map (a repeated key keeps its first place and takes the last value), and a nested
// array or object is written out as compact JSON while it is read. Each container's members
// are found through a hash index, so the cost stays linear in the text however many keys it
// holds, and nothing recurses, so nesting costs no stack.
class EntryCollector final : public nlohmann::json_sax<Json> {
  public:
    explicit EntryCollector(EventData& entries) : entries_(entries) {}

    bool null() override { return open_.empty() ? TopLevel(nullptr, "null") : Nested("null"); }
    bool boolean(bool value) override {
        return open_.empty() ? TopLevel(value, "boolean") : Nested(value ? "true" : "false");
    }
    bool number_integer(number_integer_t value) override {
        return open_.empty() ? TopLevel(std::to_string(value), "number")
                             : Nested(std::to_string(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return open_.empty() ? TopLevel(std::to_string(value), "number")
                             : Nested(std::to_string(value));
    }
    bool number_float(number_float_t value, const string_t&) override {
        return open_.empty() ? TopLevel(engine::ShortestDecimal(value), "number")
                             : Nested(Json(value).dump());
    }
    bool string(string_t& value) override {
        return open_.empty() ? TopLevel(std::move(value), "string") : Nested(Json(value).dump());
    }
    bool binary(binary_t&) override { return null(); }

    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        if (open_.empty()) {
            topKey_ = std::move(name);
        } else {
            // The key waits here while its value is read, even if that value is itself a
            // container, because deeper keys go to deeper stack entries.
            open_.back().key = std::move(name);
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        error_ = error.what();
        return false;
    }

    /// Success when the text gave a map, else why not.
    engine::Status Outcome() const {
        if (!error_.empty()) {
            return engine::Failure(error_);
        }
        if (!topLevelType_.empty() && topLevelType_ != "object") {
            return engine::Failure("the text holds a JSON " + topLevelType_ + ", not an object");
        }
        return {};
    }

  private:
    // A nested container being written: its members' texts, in order.
    struct OpenContainer {
        bool isObject = false;
        std::string key;
        std::vector<std::pair<std::string, std::string>> members;
        // Position in members by key, used for objects alone; an array leaves it and key empty.
        std::unordered_map<std::string, std::size_t> index;
    };

    bool Open(bool isObject) {
        if (++depth_ > kMaxDepth) {
            error_ = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return false;
        }
        if (topLevelType_.empty()) {
            topLevelType_ = isObject ? "object" : "array";
            // The top-level object is not put on the stack, so its members see an empty stack and
            // reach the map. A top-level array is, and its contents are collected until Failure
            // rejects the document.
            if (isObject) {
                return true;
            }
        }
        open_.push_back(OpenContainer{isObject, {}, {}, {}});
        return true;
    }

    bool Close() {
        // Lowered before the text is handed on, as TopLevel expects depth 1 for a member. In
        // {"a":{"b":1}} the inner object opens at 2 and closes to 1, and "a" receives {"b":1}.
        --depth_;
        if (open_.empty()) {
            return true;  // the top-level object
        }
        // Taken off the stack first, so that Nested below adds the text to the parent and not to
        // the container just closed.
        OpenContainer closed = std::move(open_.back());
        open_.pop_back();
        std::string text(1, closed.isObject ? '{' : '[');
        for (std::size_t i = 0; i < closed.members.size(); ++i) {
            if (i > 0) {
                text.push_back(',');
            }
            if (closed.isObject) {
                text.append(Json(closed.members[i].first).dump());
                text.push_back(':');
            }
            text.append(closed.members[i].second);
        }
        text.push_back(closed.isObject ? '}' : ']');
        const std::string_view typeName = closed.isObject ? "object" : "array";
        return open_.empty() ? TopLevel(std::move(text), typeName) : Nested(std::move(text));
    }

    // A value outside every container being written: the document itself when it is no
    // object (named by `typeName` for the failure), else a top-level member, which the map
    // takes as `entry`.
    template <typename EntryValue>
    bool TopLevel(EntryValue&& entry, std::string_view typeName) {
        // A type still unset means the whole document is this single value: the text 5 sets
        // "number", which Failure reports. A closing top-level array arrives at depth 0 and is
        // stored nowhere.
        if (topLevelType_.empty()) {
            topLevelType_ = typeName;
        } else if (depth_ == 1) {
            entries_.Set(topKey_, std::forward<EntryValue>(entry));
        }
        return true;
    }

    // A value inside the innermost container being written, as compact JSON.
    bool Nested(std::string json) {
        OpenContainer& parent = open_.back();
        if (!parent.isObject) {
            parent.members.emplace_back(std::string(), std::move(json));
            return true;
        }
        // The key is copied into the index and moved just afterwards, if it is new. For a repeated
        // key the old position comes back, so {"a":1,"b":2,"a":3} is written as {"a":3,"b":2}.
        const auto [found, added] = parent.index.try_emplace(parent.key, parent.members.size());
        if (added) {
            parent.members.emplace_back(std::move(parent.key), std::move(json));
        } else {
            parent.members[found->second].second = std::move(json);
        }
        return true;
    }

    EventData& entries_;
    // Open containers including the top-level object, which open_ does not hold.
    int depth_ = 0;
    std::string topKey_;
    std::string topLevelType_;
    std::vector<OpenContainer> open_;
    std::string error_;
};

engine::Status ReadObject(std::string_view text, bool lenient, EventData& entries) {
    entries.Clear();
    EntryCollector collector(entries);
    engine::Status outcome;
    try {
        Json::sax_parse(text.begin(), text.end(), &collector, nlohmann::json::input_format_t::json,
                        true, lenient);
        outcome = collector.Outcome();
    } catch (const Json::exception& error) {
        outcome = engine::Failure(error.what());
    }
    if (!outcome) {
        entries.Clear();
    }
    return outcome;
}

// Replaces every byte that does not belong to a well-formed UTF-8 sequence by U+FFFD.
std::string RepairUtf8(std::string_view text) {
    std::string repaired;
    repaired.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Stays 0 for bytes that cannot begin a sequence, 0x80 to 0xC1 and 0xF5 to 0xFF.
        std::size_t length = 0;
        unsigned char secondLow = 0x80;
        unsigned char secondHigh = 0xBF;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The narrower ranges for the second byte exclude overlong forms (after E0 and F0),
            // surrogates (after ED) and code points above U+10FFFF (after F4).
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
            // Moves on by one byte, so a good character after a broken sequence survives: E2 82 41
            // becomes two replacement characters and "A".
            ++i;
        }
    }
    return repaired;
}

class StrictReader final : public AttributionJsonReader {
  public:
    std::string_view Name() const override { return "AttributionClientJsonReader"; }
    engine::Status Read(std::string_view text, EventData& entries) const override {
        return ReadObject(text, false, entries);
    }
};

class LenientReader final : public AttributionJsonReader {
  public:
    std::string_view Name() const override { return "AnalyticsClientJsonReader"; }
    engine::Status Read(std::string_view text, EventData& entries) const override {
        return ReadObject(RepairUtf8(text), true, entries);
    }
};

}  // namespace

const AttributionJsonReader& AttributionClientJsonReader() {
    // Built at the first call and shared from then on; the reader has no state, so one instance
    // serves every caller.
    static const StrictReader reader;
    return reader;
}

const AttributionJsonReader& AnalyticsClientJsonReader() {
    static const LenientReader reader;
    return reader;
}

}  // namespace vantrel::analytics
