#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bimbop/engine/particles/particle_simulation.h"
#include "engine/core/world_fixture.h"
#include "engine/particles/particle_emitter.h"
#include "engine/particles/particle_registration.h"
#include "engine/scene/component_registry.h"

namespace engine::testing {
namespace {

/// Emitter fields name no objects.
class NoObjects : public FieldContext {
  public:
    Result<SceneObject*> Resolve(std::string_view path) const override {
        return Failure("no object at '" + std::string(path) + "'");
    }
};

class ParticleRegistrationTest : public WorldTest {
  protected:
    // An emitter in a world without a simulation is an error, so one has to exist before create
    // runs.
    ParticleSimulation simulation{world};
};

TEST_F(ParticleRegistrationTest, SceneFilesCanPlaceAnEmitterAndSetEveryField) {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    RegisterParticleComponents(registry);
    const ComponentTypeInfo* info = registry.Find("ParticleEmitter");
    ASSERT_NE(info, nullptr);

    SceneObject* object = world.CreateObject("Snow");
    auto* emitter = dynamic_cast<ParticleEmitter*>(info->create(*object));
    ASSERT_NE(emitter, nullptr);
    const nlohmann::json fields = {
        {"rate", 30},
        {"lifetime", 2.5},
        {"speed", 4},
        {"size", 0.5},
        {"startColor", "#FF0000"},
        {"endColor", {0, 0, 1, 0.5}},
        {"gravity", 9.8},
        {"spread", 45},
        {"maxParticles", 12},
        {"playOnEnable", false},
    };
    NoObjects context;
    for (const auto& [name, value] : fields.items()) {
        const FieldReader<Component>* read = info->fields.Find(name);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ((*read)(*emitter, value, context).error(), "") << name;
    }
    EXPECT_EQ(emitter->Rate(), 30.0f);
    EXPECT_EQ(emitter->Lifetime(), 2.5f);
    EXPECT_EQ(emitter->Speed(), 4.0f);
    EXPECT_EQ(emitter->Size(), 0.5f);
    EXPECT_EQ(emitter->StartColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(emitter->EndColor(), (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(emitter->Gravity(), 9.8f);
    EXPECT_EQ(emitter->Spread(), 45.0f);
    EXPECT_EQ(emitter->MaxParticles(), 12);
    EXPECT_FALSE(emitter->PlayOnEnable());

    const FieldReader<Component>* maxParticles = info->fields.Find("maxParticles");
    EXPECT_FALSE((*maxParticles)(*emitter, "many", context).ok());
}

}  // namespace
}  // namespace engine::testing
