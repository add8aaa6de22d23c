/*
 * Checks that the scene puzzles and helpers can be set up by name from a scene file. One test
 * loads a scene held in a string and compares the component fields with the values written there;
 * the other asks the operation registry for names that delayed calls use. The fixture registers
 * every component type the scene mentions first, because the loader finds types through the shared
 * registry. No frame is run, so the values are read straight after loading.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/operations.h"
#include "engine/particles/particle_registration.h"
#include "engine/physics/physics_components.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_registration.h"
#include "puzzles/cloud_puzzle.h"
#include "puzzles/color_mix.h"
#include "puzzles/de_active_game.h"
#include "puzzles/shake_detect.h"
#include "puzzles/test_particles.h"
#include "puzzles/text_writter.h"
#include "puzzles/tween_move_helper.h"
#include "puzzles/tween_rotate_helper.h"
#include "puzzles/tween_scale_helper.h"
#include "scene_helpers_fixture.h"

namespace bimbop::testing {
namespace {

// The level is inactive, so nothing wakes: the test sees the field values as the file set them.
constexpr const char* kScene = R"({"objects": [{"name": "Level", "active": false, "children": [
  {"name": "Red", "components": [{"type": "ColorMix", "fields": {"img": "Level/Purple"}}]},
  {"name": "Purple", "components": [{"type": "Image"}]},
  {"name": "Cloud1"}, {"name": "Cloud2"},
  {"name": "Clouds", "components": [{"type": "CloudPuzzle", "fields": {
    "ice1": "Level/Purple", "ice2": "Level/Purple", "ice3": "Level/Purple",
    "cloud1": "Level/Cloud1", "cloud2": "Level/Cloud2"}}]},
  {"name": "Phone", "components": [{"type": "MoveObject"}, {"type": "ShakeDetect", "fields": {
    "img": "Level/Purple", "wakeup": "cat_awake", "particleEffect": "Level/Cloud2"}}]},
  {"name": "Label", "components": [{"type": "Text", "fields": {"text": "Hello"}},
    {"type": "TextWritter", "fields": {"letterPause": 0.05}}]},
  {"name": "Banner", "components": [{"type": "DeActiveGame", "fields": {"_delay": 3}},
    {"type": "TestParticles", "fields": {"delay": 0.5}}]},
  {"name": "Canvas", "components": [{"type": "CanvasScaler"}, {"type": "CanvasSetter"}]},
  {"name": "Grow", "components": [{"type": "TweenScaleHelper", "fields": {
    "EaseType": "easeInOutBounce", "loopType": "pingPong", "toTransform": "ScaleFrom",
    "EndPoint": [0.5, 0.25], "time": 2, "delay": 0.5}}]},
  {"name": "Slide", "components": [{"type": "TweenMoveHelper", "fields": {
    "EaseType": "linear", "loopType": "loop", "toTransform": "MoveFrom", "EndPoint": [1, 2],
    "time": 3, "delay": 1, "playOnce": true, "islocal": true}}]},
  {"name": "Spin", "components": [{"type": "TweenRotateHelper", "fields": {
    "toTransform": 2, "EndingRotation": [0, 0, 45], "time": 0.5}}]},
  {"name": "Controls", "components": [{"type": "Button", "fields": {"onClick": [
    {"target": "Level/Red", "component": "ColorMix", "operation": "MixColor"},
    {"target": "Level/Clouds", "component": "CloudPuzzle", "operation": "MoveCloud1"},
    {"target": "Level/Clouds", "component": "CloudPuzzle", "operation": "MoveCloud2"},
    {"target": "Level/Phone", "component": "MoveObject", "operation": "MoveLeft"},
    {"target": "Level/Grow", "component": "TweenScaleHelper", "operation": "PlayTween"},
    {"target": "Level/Slide", "component": "TweenMoveHelper", "operation": "PlayTween"}]}}]}
]}]})";

// Adds the UI, physics and particle components to those of the base fixture, since the scene mixes
// puzzle components with types such as Image, Text and Button.
class SceneRegistrationTest : public SceneHelpersTest {
  protected:
    SceneRegistrationTest() {
        auto& registry = engine::ComponentRegistry::Instance();
        engine::RegisterUiComponents(registry);
        engine::RegisterPhysicsComponents(registry);
        engine::RegisterParticleComponents(registry);
        // The base constructor has already made this same call on the same shared registry, so
        // registering a type twice has to be harmless.
        RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry::Instance());
    }
    // Finds a component by object path and gives a reference, which lets the checks below read its
    // fields directly. The reference is valid only while the object lives.
    template <typename T>
    T& At(const std::string& path) {
        engine::SceneObject* object = world.Find(path);
        // ASSERT_NE cannot be used in a function that returns a value, so EXPECT_NE records the
        // path ahead of the dereference.
        EXPECT_NE(object, nullptr) << path;
        T* component = object->GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
};

// Covers references, numbers, strings, flags, vectors and enumerations in one load. The button's
// bindings are not looked up afterwards, so the load result is the only check here that concerns
// them.
TEST_F(SceneRegistrationTest, EveryEditorSetFieldAndBoundOperationLoadsFromAScene) {
    const engine::SceneLoadResult result = engine::SceneLoader::LoadFromString(world, kScene);
    // Stops the test when loading fails, because the lookups below rely on the objects being
    // there.
    ASSERT_TRUE(result) << result.error;
    engine::SceneObject* purple = world.Find("Level/Purple");

    // Red stands before Purple in the scene, so this also shows that a path may name an object
    // defined later.
    EXPECT_EQ(At<ColorMix>("Level/Red").img.Get(), purple->GetComponent<engine::Image>());
    auto& clouds = At<CloudPuzzle>("Level/Clouds");
    EXPECT_EQ(clouds.ice3.Get(), purple->GetComponent<engine::Image>());
    // The field's type decides what a path yields: the same kind of text gives an Image for ice3
    // and the object itself for cloud1.
    EXPECT_EQ(clouds.cloud1.Get(), world.Find("Level/Cloud1"));
    EXPECT_EQ(clouds.cloud2.Get(), world.Find("Level/Cloud2"));
    auto& shake = At<ShakeDetect>("Level/Phone");
    EXPECT_EQ(shake.img.Get(), purple->GetComponent<engine::Image>());
    EXPECT_EQ(shake.wakeup, "cat_awake");
    EXPECT_EQ(shake.particleEffect.Get(), world.Find("Level/Cloud2"));
    EXPECT_EQ(At<TextWritter>("Level/Label").letterPause, 0.05f);
    // The scene writes a whole 3 here, which must be accepted for a float field.
    EXPECT_EQ(At<DeActiveGame>("Level/Banner")._delay, 3.0f);
    EXPECT_EQ(At<TestParticles>("Level/Banner").delay, 0.5f);

    auto& grow = At<TweenScaleHelper>("Level/Grow");
    // The scene spells this value "easeInOutBounce", so the text is matched to a registered name
    // and not to the C++ enumerator.
    EXPECT_EQ(grow.EaseType, engine::Ease::InOutBounce);
    EXPECT_EQ(grow.loopType, engine::LoopType::PingPong);
    EXPECT_EQ(grow.toTransform, TweenScaleHelper::ToTransform::ScaleFrom);
    // Only two numbers are given for EndPoint, [0.5, 0.25], and the missing z becomes 0.
    EXPECT_EQ(grow.EndPoint, (engine::Vector3{0.5f, 0.25f, 0}));
    EXPECT_EQ(grow.time, 2.0f);
    EXPECT_EQ(grow.delay, 0.5f);
    auto& slide = At<TweenMoveHelper>("Level/Slide");
    EXPECT_EQ(slide.EaseType, engine::Ease::Linear);
    EXPECT_EQ(slide.loopType, engine::LoopType::Loop);
    // The move and scale helpers each have their own ToTransform type, so "MoveFrom" and
    // "ScaleFrom" are looked up in separate sets of names.
    EXPECT_EQ(slide.toTransform, TweenMoveHelper::ToTransform::MoveFrom);
    EXPECT_EQ(slide.EndPoint, (engine::Vector3{1, 2, 0}));
    // Both flags are set to true in the scene. Grow leaves them out, so Slide is the object that
    // tests them.
    EXPECT_TRUE(slide.playOnce);
    EXPECT_TRUE(slide.islocal);
    EXPECT_EQ(slide.time, 3.0f);
    EXPECT_EQ(slide.delay, 1.0f);
    auto& spin = At<TweenRotateHelper>("Level/Spin");
    // The scene gives the number 2 instead of a name, and the cast allows a comparison with a
    // value that has no enumerator.
    EXPECT_EQ(static_cast<int>(spin.toTransform), 2) << "an unnamed value is kept as it is";
    EXPECT_EQ(spin.EndingRotation, (engine::Vector3{0, 0, 45}));
    EXPECT_EQ(spin.EaseType, engine::Ease::Linear) << "left out: the constructor's value";
    EXPECT_EQ(spin.time, 0.5f);
}

// These operations are absent from the button's bindings in the scene, so loading it would not
// notice if one were missing. No component is created here: the result depends on registration
// alone.
TEST_F(SceneRegistrationTest, OperationsReachedByDelayedCallsAreRegisteredByName) {
    const auto& operations = engine::OperationRegistry::Instance();
    // Delayed calls refer to their method by text, so a method renamed without its registered
    // name, or the reverse, is caught here and not by the compiler.
    EXPECT_EQ(operations.Check("ColorMix", "LevelEnd", engine::ArgumentKind::None).error(), "");
    EXPECT_EQ(operations.Check("DeActiveGame", "DeActive", engine::ArgumentKind::None).error(), "");
    EXPECT_EQ(operations.Check("TestParticles", "DD", engine::ArgumentKind::None).error(), "");
}

}  // namespace
}  // namespace bimbop::testing
