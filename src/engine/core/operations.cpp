/*
 * Finds and calls component methods by type name and operation name. Add fills a two-level map,
 * Find reads it, Check turns a missing name or a wrong argument kind into an error text, and Call
 * runs the operation only after Check has passed. The registry belongs to the running runtime, so
 * one must exist before Instance is used.
 */
#include "engine/core/operations.h"

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/log/log.h"
#include "engine/core/runtime_instance.h"

namespace engine {

std::string_view ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None:
            return "none";
        case ArgumentKind::String:
            return "string";
        case ArgumentKind::Float:
            return "float";
        case ArgumentKind::Bool:
            return "bool";
        case ArgumentKind::Object:
            return "object";
    }
    return "unknown";
}

ArgumentKind KindOf(const OperationArgument& argument) {
    // Works only while ArgumentKind lists its values in the order of the variant's alternatives: a
    // float is alternative 2, and Float is value 2. Reordering one alone would let Check pass a
    // kind that std::get then throws on.
    return static_cast<ArgumentKind>(argument.index());
}

OperationRegistry& OperationRegistry::Instance() {
    return *RuntimeInstance<OperationRegistry>::Current();
}

void OperationRegistry::Add(std::string_view type, Operation operation) {
    auto& operations = types_[std::string(type)];
    // The key needs its own copy, because the operation holding the name is moved from in the same
    // call. A second registration under one name replaces the first.
    const std::string name = operation.name;
    operations.insert_or_assign(name, std::move(operation));
}

const Operation* OperationRegistry::Find(std::string_view type, std::string_view name) const {
    const auto typeIt = types_.find(type);
    if (typeIt == types_.end()) {
        return nullptr;
    }
    const auto it = typeIt->second.find(name);
    return it == typeIt->second.end() ? nullptr : &it->second;
}

Status OperationRegistry::Check(std::string_view type, std::string_view name,
                                ArgumentKind argument) const {
    const Operation* operation = Find(type, name);
    if (operation == nullptr) {
        return Failure("component type '" + std::string(type) + "' has no operation '" +
                       std::string(name) + "'");
    }
    if (operation->argument != argument) {
        return Failure("operation '" + std::string(name) + "' of component type '" +
                       std::string(type) + "' takes " +
                       std::string(ArgumentKindName(operation->argument)) + ", not " +
                       std::string(ArgumentKindName(argument)));
    }
    return {};
}

bool OperationRegistry::Call(Component& target, std::string_view name,
                             const OperationArgument& argument) {
    const OperationRegistry& registry = Instance();
    const Status found = registry.Check(target.TypeName(), name, KindOf(argument));
    if (!found) {
        Log::Error(found.error());
        return false;
    }
    // Find cannot return null here, as Check has just found the same entry. The matching kind also
    // guarantees that the std::get inside the registered wrapper finds its type.
    registry.Find(target.TypeName(), name)->call(target, argument);
    return true;
}

}  // namespace engine
