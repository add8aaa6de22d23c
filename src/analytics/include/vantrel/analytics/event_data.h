#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace vantrel::analytics {

/// Stands for a null value in stored string lists (pending events, conversion data).
inline constexpr std::string_view STRING_NULL_VALUE = "__ANALYTICS_MODULE_NULL_VALUE";

/// A boolean as the module writes it in texts and logs: "True" or "False".
constexpr std::string_view BoolText(bool flag) {
    return flag ? "True" : "False";
}

/// One value of event or user data: null, a string, a 32-bit or 64-bit integer or a boolean.
class EventValue {
  public:
    EventValue() = default;
    /// A null value, as the default is.
    EventValue(std::nullptr_t) {}
    /// A string.
    EventValue(std::string text) : value_(std::move(text)) {}
    /// A string copied from the text.
    EventValue(std::string_view text) : value_(std::string(text)) {}
    /// A string copied from the text, which must not be null.
    EventValue(const char* text) : value_(std::string(text)) {}
    /// A 32-bit integer.
    EventValue(std::int32_t number) : value_(number) {}
    /// A 64-bit integer; it stays 64-bit even when it would fit in 32.
    EventValue(std::int64_t number) : value_(number) {}
    /// A boolean.
    EventValue(bool flag) : value_(flag) {}

    /// Whether it holds no value.
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
    /// The value as T (std::string, std::int32_t, std::int64_t or bool), or null when it
    /// holds another type.
    template <typename T>
    const T* As() const {
        return std::get_if<T>(&value_);
    }

    /// Replaces the value; a string replacing a string reuses its storage.
    void Set(std::string_view text);
    /// As Set(std::string_view); the text must not be null.
    void Set(const char* text) { Set(std::string_view(text)); }
    /// As Set(std::string_view).
    void Set(const std::string& text) { Set(std::string_view(text)); }
    /// Takes the string over instead of copying it.
    void Set(std::string&& text) { value_ = std::move(text); }
    /// Replaces the value with a 32-bit integer.
    void Set(std::int32_t number) { value_ = number; }
    /// Replaces the value with a 64-bit integer.
    void Set(std::int64_t number) { value_ = number; }
    /// Replaces the value with a boolean.
    void Set(bool flag) { value_ = flag; }
    /// Makes the value null.
    void Set(std::nullptr_t) { value_ = std::monostate{}; }
    /// Copies the other value, type included.
    void Set(const EventValue& other) { value_ = other.value_; }
    /// Takes the other value over; the other is left valid but unspecified.
    void Set(EventValue&& other) { value_ = std::move(other.value_); }

    /// Appends the text form: strings unchanged, integers in decimal, booleans "True" or
    /// "False", nothing for null.
    void AppendText(std::string& out) const;
    /// The text form (see AppendText); "" for null.
    std::string Text() const;
    /// The form kept in stored string lists: the text form, or STRING_NULL_VALUE for null.
    std::string StoredText() const;
    /// Reads a stored list entry back: STRING_NULL_VALUE exactly is null, anything else
    /// is that text as a string.
    static EventValue FromStoredText(std::string_view text);

    /// Equal when type and value are: a 32-bit 5 differs from a 64-bit 5.
    bool operator==(const EventValue&) const = default;

  private:
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, bool> value_;
};

/// A map from string keys to values that enumerates in insertion order. Clearing keeps the
/// entries' storage, so a map that is cleared and refilled for every event stops
/// allocating once it has held its largest event. Lookup is linear while the map is small,
/// as event maps are; past INDEX_THRESHOLD entries (an attribution answer may hold many
/// thousands) a hash index keeps it constant.
class EventData {
  public:
    /// One key and its value.
    struct Entry {
        /// Distinct within the map.
        std::string key;
        /// The key's value.
        EventValue value;
        /// Equal when both key and value are.
        bool operator==(const Entry&) const = default;
    };

    /// Past this many entries, lookups go through a hash index.
    static constexpr std::size_t INDEX_THRESHOLD = 32;

    EventData() = default;
    /// Empty, with room for `capacity` entries.
    explicit EventData(std::size_t capacity) { Reserve(capacity); }
    /// Copies the other map's entries, in order.
    EventData(const EventData& other) { *this = other; }
    /// Takes the other map's entries and storage over.
    EventData(EventData&&) noexcept = default;
    /// Copies the other map's entries, reusing this map's storage.
    EventData& operator=(const EventData& other);
    /// Takes the other map's entries and storage over.
    EventData& operator=(EventData&&) noexcept = default;

    /// The number of entries.
    std::size_t Count() const { return count_; }
    /// Whether there are no entries.
    bool Empty() const { return count_ == 0; }
    /// Removes every entry; their storage is kept for reuse.
    void Clear() {
        count_ = 0;
        index_.clear();
    }
    /// Makes room for `capacity` entries; never shrinks.
    void Reserve(std::size_t capacity);

    /// Adds the entry at the end. A key that is already present is not added and the map
    /// is unchanged; returns whether the entry was added.
    template <typename V>
    bool Add(std::string_view key, V&& value) {
        if (Find(key) != nullptr) {
            return false;
        }
        NextSlot(key).value.Set(std::forward<V>(value));
        return true;
    }
    /// Replaces the value of a present key in place, or adds the entry at the end.
    template <typename V>
    void Set(std::string_view key, V&& value) {
        if (EventValue* present = Find(key)) {
            present->Set(std::forward<V>(value));
            return;
        }
        NextSlot(key).value.Set(std::forward<V>(value));
    }

    /// The key's value, or null when missing; valid until an entry is added.
    const EventValue* Find(std::string_view key) const;
    /// The key's value, writable, or null when missing; valid until an entry is added.
    EventValue* Find(std::string_view key);
    /// Whether the key is present.
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    /// The first entry in insertion order; valid until an entry is added.
    const Entry* begin() const { return entries_.data(); }
    /// Past the last entry; valid until an entry is added or the map is cleared.
    const Entry* end() const { return entries_.data() + count_; }

    /// Same entries in the same order.
    bool operator==(const EventData& other) const;

  private:
    Entry& NextSlot(std::string_view key);

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };

    // Slots past count_ are spare entries kept for their storage.
    std::vector<Entry> entries_;
    std::size_t count_ = 0;
    // Key to slot, kept only while count_ exceeds INDEX_THRESHOLD.
    std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

}  // namespace vantrel::analytics
