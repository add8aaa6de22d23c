#pragma once

#include <nlohmann/json.hpp>

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/result.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/math/vector.h"
#include "engine/math/color.h"
#include "engine/scene/binding.h"

namespace engine {

/// What reading a field value may consult while a scene loads: the scene's objects by path,
/// and the file the field comes from.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    /// The object at `path`: absolute from the scene root ("Canvas/WinPanel/Next"), or relative
    /// to the object holding the field when it is "." or starts with "./" or "../". Returns
    /// Fails, naming the path, when no single object has that path.
    virtual Result<SceneObject*> Resolve(std::string_view path) const = 0;
    /// The catalogue context of the scene file that gives the field: its path relative to the
    /// folder of the scene file loaded ("main.json", "levels/level07.json"); empty outside a
    /// scene load.
    virtual std::string_view TranslationContext() const { return {}; }
};

/// Reads a field value of type V from its JSON text form. Every supported V defines
/// `static Status Read(const nlohmann::json&, const FieldContext&, V& out)`, failing with
/// what is wrong with the value (out may then be partly written).
template <typename V>
struct FieldCodec;

/// The names of an enumeration's values, as scene files write them. Register once at start-up.
template <typename E>
requires std::is_enum_v<E>
class EnumNames {
  public:
    using Table = std::vector<std::pair<std::string, E>>;
    /// Replaces the names of E's values.
    static void Set(Table names) { Storage() = std::move(names); }
    static const Table& Get() { return Storage(); }

  private:
    static Table& Storage() {
        static Table names;
        return names;
    }
};

namespace scene_detail {

/// "expected <what>, got <JSON type of found>" (arrays with their length).
std::string Expected(std::string_view what, const nlohmann::json& found);
/// Reads an object reference: a path string, or null for none.
Status ReadObjectPath(const nlohmann::json& value, const FieldContext& context, SceneObject*& out);
/// Reads a component reference: a path string, {"path": ..., "type": ...}, or null for none.
/// `out` is the object (nullptr for none) and `type` the optional component type name.
Status ReadComponentPath(const nlohmann::json& value, const FieldContext& context,
                         SceneObject*& out, std::string& type);
/// "object '<path>' has no component of type '<type>'" (or "no matching component").
std::string NoComponent(const SceneObject& object, std::string_view type);
/// Reads an enumeration value: one of `names` (index set), or a 32-bit integer (index -1, raw set).
Status ReadEnum(const nlohmann::json& value, const std::vector<std::string_view>& names, int& index,
                int& raw);

}  // namespace scene_detail

template <>
struct FieldCodec<bool> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, bool& out);
};
/// A 32-bit signed integer; fractions and out-of-range numbers are rejected.
template <>
struct FieldCodec<int> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, int& out);
};
template <>
struct FieldCodec<float> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, float& out);
};
template <>
struct FieldCodec<std::string> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, std::string& out);
};
/// [x, y].
template <>
struct FieldCodec<Vector2> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, Vector2& out);
};
/// [x, y, z], or [x, y] with z = 0.
template <>
struct FieldCodec<Vector3> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, Vector3& out);
};
/// [r, g, b] or [r, g, b, a] with channels in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, Color& out);
};
/// An object path, or null for none.
template <>
struct FieldCodec<Handle<SceneObject>> {
    static Status Read(const nlohmann::json& value, const FieldContext& context,
                       Handle<SceneObject>& out);
};
/// {"target": path, "component": type, "operation": name, "argument": value}; the argument is
/// read as the operation's kind (an object argument is a path) and is left out for none.
template <>
struct FieldCodec<Binding> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, Binding& out);
};

/// A component of type T (or derived from it): an object path, {"path": ..., "type": ...} to
/// pick a component by its type name, or null for none.
template <typename T>
requires std::derived_from<T, Component>
struct FieldCodec<Handle<T>> {
    static Status Read(const nlohmann::json& value, const FieldContext& context, Handle<T>& out) {
        SceneObject* object = nullptr;
        std::string type;
        if (Status status = scene_detail::ReadComponentPath(value, context, object, type);
            !status) {
            return status;
        }
        out.Reset();
        if (object == nullptr) {
            return {};
        }
        for (const auto& component : object->Components()) {
            auto* typed = dynamic_cast<T*>(component.get());
            if (typed != nullptr && (type.empty() || component->TypeName() == type)) {
                out = MakeHandle(typed);
                return {};
            }
        }
        if (type.empty()) {
            if constexpr (requires { T::kTypeName; }) {
                type = T::kTypeName;
            }
        }
        return Failure(scene_detail::NoComponent(*object, type));
    }
};

/// A value of an enumeration with registered EnumNames: its name, or an integer.
template <typename E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static Status Read(const nlohmann::json& value, const FieldContext& /*context*/, E& out) {
        const auto& table = EnumNames<E>::Get();
        std::vector<std::string_view> names;
        names.reserve(table.size());
        for (const auto& entry : table) {
            names.push_back(entry.first);
        }
        int index = -1;
        int raw = 0;
        if (Status status = scene_detail::ReadEnum(value, names, index, raw); !status) {
            return status;
        }
        out = index >= 0 ? table[static_cast<std::size_t>(index)].second : static_cast<E>(raw);
        return {};
    }
};

/// A JSON array of values; an error names the failing item's index.
template <typename V>
struct FieldCodec<std::vector<V>> {
    static Status Read(const nlohmann::json& value, const FieldContext& context,
                       std::vector<V>& out) {
        if (!value.is_array()) {
            return Failure(scene_detail::Expected("an array", value));
        }
        out.clear();
        out.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            V item{};
            if (Status status = FieldCodec<V>::Read(value[i], context, item); !status) {
                return Failure("item " + std::to_string(i) + ": " + status.error());
            }
            out.push_back(std::move(item));
        }
        return {};
    }
};

}  // namespace engine
