#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

/// One property value handed to an outside client: none, text, an integer or a boolean.
using PropertyValue = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, bool>;

/// A named property value.
struct Property {
    /// The name; distinct within its list.
    std::string key;
    /// The value; std::monostate for none.
    PropertyValue value;
    /// Equal when both name and value are.
    bool operator==(const Property&) const = default;
};

/// Properties in the order they were added; keys are distinct.
using Properties = std::vector<Property>;

/// A named text value.
struct TextProperty {
    /// The name; distinct within its list.
    std::string key;
    /// The text.
    std::string value;
    /// Equal when both name and text are.
    bool operator==(const TextProperty&) const = default;
};

/// Text properties in the order they were added; keys are distinct.
using TextProperties = std::vector<TextProperty>;

/// A named switch.
struct FlagProperty {
    /// The name; distinct within its list.
    std::string key;
    /// Whether the switch is on.
    bool value = false;
    /// Equal when both name and state are.
    bool operator==(const FlagProperty&) const = default;
};

/// Switches in the order they were added; keys are distinct.
using FlagProperties = std::vector<FlagProperty>;

}  // namespace sdk
