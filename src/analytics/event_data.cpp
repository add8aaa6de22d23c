/*
 * Implements the event values and the insertion-ordered map that holds them, built so that a map
 * refilled again and again reuses its storage. Entries live in a vector of which only the first
 * count_ slots are in use; NextSlot hands out the next one and, once the map outgrows a threshold,
 * keeps a key index that Find uses instead of a linear scan.
 */
#include "vantrel/analytics/event_data.h"

#include <algorithm>
#include <charconv>

namespace vantrel::analytics {

namespace {

template <typename Integer>
void AppendDecimal(std::string& out, Integer number) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room and the error code is not needed.
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, end);
}

}  // namespace

void EventValue::Set(std::string_view text) {
    // Assigning into the string already held lets it reuse its buffer.
    if (auto* held = std::get_if<std::string>(&value_)) {
        held->assign(text);
    } else {
        value_ = std::string(text);
    }
}

// Null appends nothing, so here it looks like an empty string; StoredText tells the two apart.
void EventValue::AppendText(std::string& out) const {
    if (const auto* text = std::get_if<std::string>(&value_)) {
        out += *text;
    } else if (const auto* number = std::get_if<std::int32_t>(&value_)) {
        AppendDecimal(out, *number);
    } else if (const auto* wide = std::get_if<std::int64_t>(&value_)) {
        AppendDecimal(out, *wide);
    } else if (const auto* flag = std::get_if<bool>(&value_)) {
        out += BoolText(*flag);
    }
}

std::string EventValue::Text() const {
    std::string out;
    AppendText(out);
    return out;
}

std::string EventValue::StoredText() const {
    return IsNull() ? std::string(STRING_NULL_VALUE) : Text();
}

EventValue EventValue::FromStoredText(std::string_view text) {
    if (text == STRING_NULL_VALUE) {
        return EventValue();
    }
    return EventValue(text);
}

EventData& EventData::operator=(const EventData& other) {
    // Without this check, Clear would empty the source before it is copied.
    if (this == &other) {
        return *this;
    }
    Clear();
    Reserve(other.count_);
    for (const Entry& entry : other) {
        NextSlot(entry.key).value.Set(entry.value);
    }
    return *this;
}

void EventData::Reserve(std::size_t capacity) {
    entries_.reserve(capacity);
}

// The result points into entries_, so adding an entry may invalidate it.
const EventValue* EventData::Find(std::string_view key) const {
    if (!index_.empty()) {
        const auto indexed = index_.find(key);
        return indexed == index_.end() ? nullptr : &entries_[indexed->second].value;
    }
    auto found = std::find_if(begin(), end(), [key](const Entry& e) { return e.key == key; });
    return found == end() ? nullptr : &found->value;
}

EventValue* EventData::Find(std::string_view key) {
    return const_cast<EventValue*>(std::as_const(*this).Find(key));
}

// Order counts: the same entries added in a different order compare unequal.
bool EventData::operator==(const EventData& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

// Does not look for an existing key, so the caller must know that it is new. A reused slot still
// holds its former value until the caller sets another.
EventData::Entry& EventData::NextSlot(std::string_view key) {
    if (count_ == entries_.size()) {
        entries_.emplace_back();
    }
    Entry& slot = entries_[count_++];
    slot.key.assign(key);
    if (count_ > INDEX_THRESHOLD) {
        // The first entry past the threshold indexes all entries so far; each later one adds only
        // its own position.
        if (index_.empty()) {
            index_.reserve(count_ * 2);
            for (std::size_t i = 0; i < count_; ++i) {
                index_.emplace(entries_[i].key, i);
            }
        } else {
            index_.emplace(slot.key, count_ - 1);
        }
    }
    return slot;
}

}  // namespace vantrel::analytics
