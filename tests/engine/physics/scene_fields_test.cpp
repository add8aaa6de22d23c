/*
 * Creates colliders by their registered type names, applies JSON fields through the registry's
 * readers, and then asks physics what it sees. Build does the creating inside a world batch, which
 * is still open while the fields are applied. The test then checks the components' own getters,
 * point queries against the physics world, and the error texts for bad values.
 */
#include <nlohmann/json.hpp>

#include "engine/physics/physics_components.h"
#include "engine/scene/component_registry.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

/// Collider fields name no other objects.
class NoObjects : public FieldContext {
  public:
    Result<SceneObject*> Resolve(std::string_view path) const override {
        return Failure("no object '" + std::string(path) + "'");
    }
};

class PhysicsSceneFieldsTest : public PhysicsTest {
  protected:
    void SetUp() override { RegisterPhysicsComponents(ComponentRegistry::Instance()); }

    /// Creates the registered type on a new object inside a batch and applies the fields, as a
    /// scene load does; returns the first field error, or "".
    std::string Build(const char* type, const nlohmann::json& fields, Component*& made) {
        // The batch lives until Build returns, on the error paths too, so the fields are set
        // before it closes.
        World::Batch batch(world);
        const ComponentTypeInfo* info = ComponentRegistry::Instance().Find(type);
        made = info->create(*world.CreateObject(type));
        for (const auto& [name, value] : fields.items()) {
            const FieldReader<Component>* read = info->fields.Find(name);
            if (read == nullptr) {
                return "no field " + name;
            }
            if (const Status status = (*read)(*made, value, NoObjects()); !status) {
                return status.error();
            }
        }
        return "";
    }
};

TEST_F(PhysicsSceneFieldsTest, SceneFieldsSetColliderStateBeforeItJoinsPhysics) {
    Component* made = nullptr;
    ASSERT_EQ(
        Build("BoxCollider2D",
              {{"size", {2, 4}}, {"offset", {1, 0}}, {"isTrigger", true}, {"layer", 9}}, made),
        "");
    auto& box = dynamic_cast<BoxCollider2D&>(*made);
    EXPECT_EQ(box.Size(), (Vector2{2, 4}));
    EXPECT_TRUE(box.IsTrigger());
    // Size 2 by 4 at offset (1, 0) covers x 0..2 and y -2..2, so (1, 1.9) lies just inside, and
    // only the bit of layer 9 is asked for.
    EXPECT_EQ(physics.OverlapPoint({1, 1.9f}, LayerBit(9)), &box) << "joined with its fields";

    ASSERT_EQ(Build("CircleCollider2D", {{"radius", 3}, {"enabled", false}}, made), "");
    EXPECT_EQ(dynamic_cast<CircleCollider2D&>(*made).Radius(), 3);
    // A circle of radius 3 at the origin would cover (-2, 0), and the box above begins at x 0, so
    // an empty answer can only come from the disabled flag.
    EXPECT_EQ(physics.OverlapPoint({-2, 0}, kAllLayers), nullptr) << "disabled in the scene";

    EXPECT_EQ(Build("CircleCollider2D", {{"layer", 32}}, made), "layer 32 is outside 0..31");
    EXPECT_NE(Build("BoxCollider2D", {{"size", "big"}}, made), "");
}

}  // namespace
}  // namespace engine::testing
