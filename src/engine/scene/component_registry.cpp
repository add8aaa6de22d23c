/*
 * Keeps the component types that scene files can name and the readers for transform fields. The
 * constructor fills the transform table, while Add creates a type entry that already has "enabled"
 * and that Register completes with a factory and further fields. Each reader changes its owner
 * only after the value has been read successfully.
 */
#include "engine/scene/component_registry.h"

#include "engine/core/runtime_instance.h"

namespace engine {

namespace {

Status ReadRotation(Transform& transform, const nlohmann::json& value,
                    const FieldContext& context) {
    if (value.is_number()) {
        transform.SetLocalEulerAngles({0, 0, value.get<float>()});
        return {};
    }
    Vector3 euler;
    // The Vector3 codec also takes two numbers, so without this check [10, 20] would pass as x and
    // y angles with z 0.
    if (!value.is_array() || value.size() != 3) {
        return Failure(scene_detail::Expected("a z angle or [x, y, z] angles", value));
    }
    if (Status status = FieldCodec<Vector3>::Read(value, context, euler); !status) {
        return status;
    }
    transform.SetLocalEulerAngles(euler);
    return {};
}

Status ReadScale(Transform& transform, const nlohmann::json& value, const FieldContext& context) {
    if (value.is_number()) {
        const float uniform = value.get<float>();
        transform.SetLocalScale({uniform, uniform, uniform});
        return {};
    }
    Vector3 scale;
    if (Status status = FieldCodec<Vector3>::Read(value, context, scale); !status) {
        return status;
    }
    // A 2D scale leaves depth alone rather than flattening it to 0.
    if (value.size() == 2) {
        // For [2, 3] the codec gives (2, 3, 0), which becomes (2, 3, 1) here.
        scale.z = 1;
    }
    transform.SetLocalScale(scale);
    return {};
}

}  // namespace

ComponentRegistry& ComponentRegistry::Instance() {
    return *RuntimeInstance<ComponentRegistry>::Current();
}

ComponentRegistry::ComponentRegistry() {
    transformFields_.Add("position", [](Transform& transform, const nlohmann::json& value,
                                        const FieldContext& context) {
        Vector3 position;
        Status status = FieldCodec<Vector3>::Read(value, context, position);
        if (status) {
            transform.SetLocalPosition(position);
        }
        return status;
    });
    transformFields_.Add("rotation", ReadRotation);
    transformFields_.Add("scale", ReadScale);
}

ComponentTypeInfo& ComponentRegistry::Add(std::string name) {
    // The name is copied as the key, then moved into the entry below. Map entries do not move when
    // others are added, so the returned reference stays valid while more types register;
    // registering the same name again resets its entry, fields included.
    ComponentTypeInfo& info = types_.insert_or_assign(name, ComponentTypeInfo{}).first->second;
    info.name = std::move(name);
    info.fields.Add("enabled", [](Component& component, const nlohmann::json& value,
                                  const FieldContext& context) {
        bool enabled = true;
        Status status = FieldCodec<bool>::Read(value, context, enabled);
        if (status) {
            component.SetEnabled(enabled);
        }
        return status;
    });
    return info;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) const {
    const auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

}  // namespace engine
