#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/transform.h"
#include "engine/scene/field_codecs.h"

namespace engine {

/// Reads one field's JSON value into its owner (a component or a transform); fails with what
/// is wrong with the value.
template <typename Owner>
using FieldReader =
    std::function<Status(Owner& owner, const nlohmann::json& value, const FieldContext&)>;

/// The fields that scene files may set on one kind of owner, by name, in registration order.
template <typename Owner>
class FieldTable {
  public:
    /// Adds a field, or replaces the one of the same name.
    void Add(std::string name, FieldReader<Owner> read) {
        for (auto& [existing, reader] : fields_) {
            if (existing == name) {
                reader = std::move(read);
                return;
            }
        }
        fields_.emplace_back(std::move(name), std::move(read));
    }
    /// The field's reader, or nullptr when there is no field by that name.
    const FieldReader<Owner>* Find(std::string_view name) const {
        for (const auto& [existing, reader] : fields_) {
            if (existing == name) {
                return &reader;
            }
        }
        return nullptr;
    }
    const std::vector<std::pair<std::string, FieldReader<Owner>>>& Fields() const {
        return fields_;
    }
    /// Marks a field as a text translated through the catalogues, which takes no sibling
    /// language key ("text.de").
    void MarkCatalogueText(std::string name) { catalogueTexts_.push_back(std::move(name)); }
    bool IsCatalogueText(std::string_view name) const {
        for (const std::string& text : catalogueTexts_) {
            if (text == name) {
                return true;
            }
        }
        return false;
    }

  private:
    std::vector<std::pair<std::string, FieldReader<Owner>>> fields_;
    std::vector<std::string> catalogueTexts_;
};

/// A component type that scene files can place: its name, how to add one to an object, and
/// its fields. Every type has the field "enabled" (bool).
struct ComponentTypeInfo {
    std::string name;
    /// Adds a new component of this type to the object (inside the loader's batch).
    std::function<Component*(SceneObject&)> create;
    FieldTable<Component> fields;
};

/// Adds fields to a registered type T. Field value types are those with a FieldCodec: bool, int,
/// float, std::string, Vector2, Vector3, Color, enums with EnumNames, Handle<SceneObject>,
/// Handle<C> for a component type C, Binding, and std::vector of any of these.
template <typename T>
class ComponentFields {
  public:
    explicit ComponentFields(FieldTable<Component>& table) : table_(table) {}

    /// A field stored in a public member of T.
    template <typename V>
    ComponentFields& Field(std::string name, V T::*member) {
        table_.Add(std::move(name), [member](Component& owner, const nlohmann::json& value,
                                             const FieldContext& context) {
            return FieldCodec<V>::Read(value, context, static_cast<T&>(owner).*member);
        });
        return *this;
    }

    /// A field applied by a call, for state kept behind a setter. The setter must only change
    /// the component: it runs before the component wakes and the load may still fail.
    template <typename V, typename F>
    requires std::invocable<F, T&, V> ComponentFields& Setter(std::string name, F set) {
        table_.Add(std::move(name),
                   [set = std::move(set)](Component& owner, const nlohmann::json& value,
                                          const FieldContext& context) {
                       V read{};
                       Status status = FieldCodec<V>::Read(value, context, read);
                       if (status) {
                           set(static_cast<T&>(owner), std::move(read));
                       }
                       return status;
                   });
        return *this;
    }

    /// A setter member function of T taking the value (by value or const reference).
    template <typename V>
    ComponentFields& Setter(std::string name, void (T::*set)(V)) {
        using Value = std::remove_cvref_t<V>;
        return Setter<Value>(std::move(name),
                             [set](T& owner, Value value) { (owner.*set)(std::move(value)); });
    }

    /// A text players read: a string translated while the scene loads through the catalogue
    /// entry of the scene file it is written in, and handed to `set` as (context, English) so
    /// that the owner can show it again in another language. It takes no sibling language key.
    ComponentFields& CatalogueText(std::string name, void (T::*set)(std::string, std::string)) {
        table_.MarkCatalogueText(name);
        table_.Add(std::move(name), [set](Component& owner, const nlohmann::json& value,
                                          const FieldContext& context) {
            std::string english;
            Status status = FieldCodec<std::string>::Read(value, context, english);
            if (status) {
                (static_cast<T&>(owner).*set)(std::string(context.TranslationContext()),
                                              std::move(english));
            }
            return status;
        });
        return *this;
    }

    /// A field read by the caller's own code from the raw JSON value, with the same contract
    /// as FieldCodec::Read.
    ComponentFields& Custom(
        std::string name,
        std::function<Status(T&, const nlohmann::json&, const FieldContext&)> read) {
        table_.Add(std::move(name),
                   [read = std::move(read)](Component& owner, const nlohmann::json& value,
                                            const FieldContext& context) {
                       return read(static_cast<T&>(owner), value, context);
                   });
        return *this;
    }

  private:
    FieldTable<Component>& table_;
};

/// Component types by name, with their factories and fields, for scene files; also the fields
/// of an object's transform ("position", "rotation", "scale"). Types register at start-up
/// before any scene loads, through explicit registration functions (a static initialiser in
/// a library may be dropped by the linker). Main thread only.
class ComponentRegistry {
  public:
    /// The running runtime's registry, holding only the transform fields at each launch;
    /// main thread only.
    static ComponentRegistry& Instance();

    /// A registry with only the transform fields; EngineRuntime makes one per launch.
    ComponentRegistry();

    /// Registers T (named by T::kTypeName) with a default-constructing factory and returns its
    /// field list. Registering a name again replaces the type with a fresh one, so a
    /// registration function may safely run more than once.
    template <typename T>
    requires std::derived_from<T, Component> ComponentFields<T> Register() {
        return Register<T>([](SceneObject& object) { return object.AddComponent<T>(); });
    }

    /// Registers T with its own factory, which must add the component to the given object.
    template <typename T>
    requires std::derived_from<T, Component> ComponentFields<T> Register(
        std::function<T*(SceneObject&)> create) {
        ComponentTypeInfo& info = Add(std::string(T::kTypeName));
        info.create = [create = std::move(create)](SceneObject& object) -> Component* {
            return create(object);
        };
        return ComponentFields<T>(info.fields);
    }

    /// The type registered under `name`, or nullptr.
    const ComponentTypeInfo* Find(std::string_view name) const;

    /// The fields of an object's "transform" member.
    FieldTable<Transform>& TransformFields() { return transformFields_; }
    const FieldTable<Transform>& TransformFields() const { return transformFields_; }

  private:
    ComponentTypeInfo& Add(std::string name);

    std::map<std::string, ComponentTypeInfo, std::less<>> types_;
    FieldTable<Transform> transformFields_;
};

}  // namespace engine
