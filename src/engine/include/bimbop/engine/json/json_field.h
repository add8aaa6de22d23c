#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace engine {

/// How many earlier names one field can accept.
inline constexpr std::size_t kJsonFieldMaxAliases = 4;

/// One stored member of a record: its JSON name, the member it maps to and up to
/// kJsonFieldMaxAliases earlier names that reading also accepts. Names must outlive the
/// field (string literals).
template <typename Owner, typename Member>
class JsonField {
  public:
    /// Maps the JSON member `name` to `member`; `name` must outlive the field.
    constexpr JsonField(std::string_view name, Member Owner::*member)
        : name_(name), member_(member) {}

    /// A copy that also accepts `earlier_name` when reading; writing always uses the main
    /// name, and the main name wins when a text holds both.
    constexpr JsonField Alias(std::string_view earlier_name) const {
        if (alias_count_ == kJsonFieldMaxAliases) {
            throw std::length_error("JsonField::Alias: too many earlier names");
        }
        JsonField copy = *this;
        copy.aliases_[copy.alias_count_++] = earlier_name;
        return copy;
    }

    /// The name the member is written under and first looked for when reading.
    constexpr std::string_view Name() const { return name_; }
    /// The member of `Owner` the field reads and writes.
    constexpr Member Owner::*MemberPointer() const { return member_; }
    /// The earlier names, in the order they were added; tried only when the main name is
    /// absent.
    constexpr std::span<const std::string_view> Aliases() const {
        return {aliases_.data(), alias_count_};
    }

  private:
    std::string_view name_;
    Member Owner::*member_;
    std::array<std::string_view, kJsonFieldMaxAliases> aliases_{};
    std::size_t alias_count_ = 0;
};

/// A record type: a class with `static constexpr auto JsonFields()` returning a std::tuple
/// of JsonField, in the order the members are written. Fields may name members of base
/// classes (also virtual ones) through the base's member pointers.
template <typename T>
concept JsonRecord = requires {
    T::JsonFields();
};

namespace json_detail {

template <typename T>
inline constexpr bool kIsVector = false;
template <typename Element, typename Allocator>
inline constexpr bool kIsVector<std::vector<Element, Allocator>> = true;

/// True when no two fields of the record share a name, main or earlier.
template <JsonRecord T>
consteval bool FieldNamesAreDistinct() {
    constexpr auto fields = T::JsonFields();
    constexpr std::size_t field_count = std::tuple_size_v<std::remove_const_t<decltype(fields)>>;
    std::array<std::string_view, field_count*(1 + kJsonFieldMaxAliases)> names{};
    std::size_t count = 0;
    auto collect = [&](const auto& field) {
        names[count++] = field.Name();
        for (std::string_view alias : field.Aliases()) {
            names[count++] = alias;
        }
    };
    std::apply([&](const auto&... field) { (collect(field), ...); }, fields);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (names[i] == names[j]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace json_detail

}  // namespace engine
