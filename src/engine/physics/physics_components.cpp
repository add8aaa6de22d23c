/*
 * Describes the box and circle colliders to the component registry so that scene data can set them
 * up. Each type registers its own dimension, then passes its field list to a shared template that
 * adds the common fields. The layer has a reader of its own because it can refuse a value.
 */
#include "engine/physics/physics_components.h"

#include <string>

#include "bimbop/engine/physics/layer_mask.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/scene/component_registry.h"

namespace engine {

namespace {

template <typename T>
void AddColliderFields(ComponentFields<T> fields) {
    // The template keyword is needed because the type of fields depends on T; otherwise the <
    // would parse as less-than.
    fields.template Setter<Vector2>(
        "offset", [](T& collider, Vector2 offset) { collider.SetOffset(offset); });
    fields.template Setter<bool>("isTrigger",
                                 [](T& collider, bool trigger) { collider.SetTrigger(trigger); });
    fields.Custom(
        "layer",
        [](T& collider, const nlohmann::json& value, const FieldContext& context) -> Status {
            int layer = 0;
            if (Status status = FieldCodec<int>::Read(value, context, layer); !status) {
                return status;
            }
            // SetLayer only logs a bad layer and keeps the old one; checking here hands the
            // failure back to the reader.
            if (layer < 0 || layer >= kLayerCount) {
                return Failure("layer " + std::to_string(layer) + " is outside 0.." +
                               std::to_string(kLayerCount - 1));
            }
            collider.SetLayer(layer);
            return {};
        });
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    AddColliderFields(registry.Register<BoxCollider2D>().Setter("size", &BoxCollider2D::SetSize));
    AddColliderFields(
        registry.Register<CircleCollider2D>().Setter("radius", &CircleCollider2D::SetRadius));
}

}  // namespace engine
