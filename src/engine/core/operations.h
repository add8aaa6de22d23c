#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/result.h"

namespace engine {

class Component;
class SceneObject;

enum class ArgumentKind { None, String, Float, Bool, Object };

std::string_view ArgumentKindName(ArgumentKind kind);

/// The argument of a named operation call: nothing, a string, a float, a bool or an object.
using OperationArgument =
    std::variant<std::monostate, std::string, float, bool, Handle<SceneObject>>;

ArgumentKind KindOf(const OperationArgument& argument);

/// A callable operation of a component type, reached by name from delayed calls and from
/// the bindings that scene files attach to controls and pointer events.
struct Operation {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component&, const OperationArgument&)> call;
};

/// Component types and their operations by name. Types register once at start-up,
/// before any lookup; main thread only.
class OperationRegistry {
  public:
    /// The running runtime's registry, empty at each launch; main thread only.
    static OperationRegistry& Instance();

    /// Registers `method` of component type T (which names itself with kTypeName) under `name`.
    template <typename T>
    void Register(std::string name, void (T::*method)());
    template <typename T>
    void Register(std::string name, void (T::*method)(std::string));
    template <typename T>
    void Register(std::string name, void (T::*method)(const std::string&));
    template <typename T>
    void Register(std::string name, void (T::*method)(float));
    template <typename T>
    void Register(std::string name, void (T::*method)(bool));
    template <typename T>
    void Register(std::string name, void (T::*method)(SceneObject*));

    /// The operation, or nullptr when the type has none by that name.
    const Operation* Find(std::string_view type, std::string_view name) const;

    /// Calls the named operation of the component's type; false, with an error naming the
    /// component type and the operation, when there is none or the argument kind differs.
    static bool Call(Component& target, std::string_view name, const OperationArgument& argument);

    /// Success when the operation exists and takes the argument kind, else why a lookup fails.
    Status Check(std::string_view type, std::string_view name, ArgumentKind argument) const;

  private:
    void Add(std::string_view type, Operation operation);
    std::map<std::string, std::map<std::string, Operation, std::less<>>, std::less<>> types_;
};

template <typename T>
void OperationRegistry::Register(std::string name, void (T::*method)()) {
    Add(T::kTypeName,
        {std::move(name), ArgumentKind::None,
         [method](Component& c, const OperationArgument&) { (static_cast<T&>(c).*method)(); }});
}

template <typename T>
void OperationRegistry::Register(std::string name, void (T::*method)(std::string)) {
    Add(T::kTypeName,
        {std::move(name), ArgumentKind::String, [method](Component& c, const OperationArgument& a) {
             (static_cast<T&>(c).*method)(std::get<std::string>(a));
         }});
}

template <typename T>
void OperationRegistry::Register(std::string name, void (T::*method)(const std::string&)) {
    Add(T::kTypeName,
        {std::move(name), ArgumentKind::String, [method](Component& c, const OperationArgument& a) {
             (static_cast<T&>(c).*method)(std::get<std::string>(a));
         }});
}

template <typename T>
void OperationRegistry::Register(std::string name, void (T::*method)(float)) {
    Add(T::kTypeName,
        {std::move(name), ArgumentKind::Float, [method](Component& c, const OperationArgument& a) {
             (static_cast<T&>(c).*method)(std::get<float>(a));
         }});
}

template <typename T>
void OperationRegistry::Register(std::string name, void (T::*method)(bool)) {
    Add(T::kTypeName,
        {std::move(name), ArgumentKind::Bool, [method](Component& c, const OperationArgument& a) {
             (static_cast<T&>(c).*method)(std::get<bool>(a));
         }});
}

template <typename T>
void OperationRegistry::Register(std::string name, void (T::*method)(SceneObject*)) {
    Add(T::kTypeName,
        {std::move(name), ArgumentKind::Object, [method](Component& c, const OperationArgument& a) {
             (static_cast<T&>(c).*method)(std::get<Handle<SceneObject>>(a).Get());
         }});
}

}  // namespace engine
