/*
 * Fills the two registries that let scenes reach C++ members by name: the component registry
 * passed in receives each type's scene-set fields, and the shared operation registry receives the
 * member functions. The public function at the end runs the file-local helpers group by group,
 * then adds the private operations itself. The quoted strings are the contract with scenes and
 * delayed calls, so a member can be renamed in C++ while its string stays, but changing a string
 * breaks whatever still uses the old one.
 */
#include "puzzles/register_scene_and_helpers.h"

#include "engine/core/operations.h"
#include "engine/scene/component_registry.h"
#include "engine/tween/tween_names.h"
#include "puzzles/button_press_scale.h"
#include "puzzles/canvas_setter.h"
#include "puzzles/cloud_puzzle.h"
#include "puzzles/color_mix.h"
#include "puzzles/de_active_game.h"
#include "puzzles/delayed_tip.h"
#include "puzzles/fade_on_enable.h"
#include "puzzles/move_object.h"
#include "puzzles/shake_detect.h"
#include "puzzles/test_particles.h"
#include "puzzles/text_writter.h"
#include "puzzles/tween_move_helper.h"
#include "puzzles/tween_rotate_helper.h"
#include "puzzles/tween_scale_helper.h"

namespace bimbop {

namespace {

void RegisterEnumNames() {
    // The ease and loop fields of the tween helpers read the engine's names.
    engine::RegisterTweenEnumNames();
    using Scale = TweenScaleHelper::ToTransform;
    using Move = TweenMoveHelper::ToTransform;
    using Rotate = TweenRotateHelper::ToTransform;
    // Ties the text form of each variant to its enumerator, so "ScaleFrom" stands for
    // ScaleVariant::ScaleFrom, whose value is 1. A new variant needs an entry here as well as in
    // its enum.
    engine::EnumNames<Scale>::Set({{"ScaleTo", Scale::ScaleTo}, {"ScaleFrom", Scale::ScaleFrom}});
    engine::EnumNames<Move>::Set({{"MoveTo", Move::MoveTo}, {"MoveFrom", Move::MoveFrom}});
    engine::EnumNames<Rotate>::Set(
        {{"RotateTo", Rotate::RotateTo}, {"RotateFrom", Rotate::RotateFrom}});
}

void RegisterScenePuzzles(engine::ComponentRegistry& components,
                          engine::OperationRegistry& operations) {
    components.Register<ColorMix>().Field("img", &ColorMix::img);
    operations.Register("MixColor", &ColorMix::MixColor);

    components.Register<CloudPuzzle>()
        .Field("ice1", &CloudPuzzle::ice1)
        .Field("ice2", &CloudPuzzle::ice2)
        .Field("ice3", &CloudPuzzle::ice3)
        .Field("cloud1", &CloudPuzzle::cloud1)
        .Field("cloud2", &CloudPuzzle::cloud2);
    operations.Register("MoveCloud1", &CloudPuzzle::MoveCloud1);
    operations.Register("MoveCloud2", &CloudPuzzle::MoveCloud2);
}

void RegisterPresentationHelpers(engine::ComponentRegistry& components) {
    components.Register<TextWritter>().Field("letterPause", &TextWritter::letterPause);
    components.Register<DeActiveGame>().Field("_delay", &DeActiveGame::_delay);
    components.Register<DelayedTip>()
        .Field("tip", &DelayedTip::tip)
        .Field("hint", &DelayedTip::hint)
        .Field("delay", &DelayedTip::delay);
    components.Register<FadeOnEnable>().Field("seconds", &FadeOnEnable::seconds);
    components.Register<ButtonPressScale>()
        .Field("squeeze", &ButtonPressScale::squeeze)
        .Field("seconds", &ButtonPressScale::seconds);
    components.Register<TestParticles>().Field("delay", &TestParticles::delay);
    // Registered without fields: the type itself is made known, but no value of it is set from a
    // scene here.
    components.Register<CanvasSetter>();
}

void RegisterShakeAndMovers(engine::ComponentRegistry& components,
                            engine::OperationRegistry& operations) {
    components.Register<ShakeDetect>()
        .Field("img", &ShakeDetect::img)
        .Field("wakeup", &ShakeDetect::wakeup)
        .Field("particleEffect", &ShakeDetect::particleEffect);
    components.Register<MoveObject>();
    // MoveLeft has an empty body; registering it gives a control bound to that name an operation
    // to find.
    operations.Register("MoveLeft", &MoveObject::MoveLeft);
}

/// Registers a tween helper with the fields all three share; the caller adds its own.
template <typename Helper>
engine::ComponentFields<Helper> RegisterTweenHelper(engine::ComponentRegistry& components) {
    // The shared fields live in a base; naming their types lets them convert to Helper's.
    engine::ComponentFields<Helper> fields = components.Register<Helper>();
    // The template keyword is required because the type of `fields` depends on Helper; without it
    // the compiler would read the following < as a comparison. ToTransform is taken from Helper,
    // since each helper has its own variant enum.
    fields.template Field<engine::Ease>("EaseType", &Helper::EaseType)
        .template Field<engine::LoopType>("loopType", &Helper::loopType)
        .template Field<typename Helper::ToTransform>("toTransform", &Helper::toTransform)
        .template Field<float>("time", &Helper::time)
        .template Field<float>("delay", &Helper::delay);
    // Handing back the field list lets the caller chain the fields that only its own helper has,
    // such as EndPoint.
    return fields;
}

void RegisterTweenHelpers(engine::ComponentRegistry& components,
                          engine::OperationRegistry& operations) {
    RegisterTweenHelper<TweenScaleHelper>(components)
        .Field("EndPoint", &TweenScaleHelper::EndPoint);
    // The move helper registers the same name below; the two calls differ in the class of the
    // member pointer, not in the string.
    operations.Register("PlayTween", &TweenScaleHelper::PlayTween);

    RegisterTweenHelper<TweenMoveHelper>(components)
        .Field("EndPoint", &TweenMoveHelper::EndPoint)
        .Field("playOnce", &TweenMoveHelper::playOnce)
        .Field("islocal", &TweenMoveHelper::islocal);
    operations.Register("PlayTween", &TweenMoveHelper::PlayTween);

    // No operation follows for this helper: its PlayTween is private and is run by its own Start.
    RegisterTweenHelper<TweenRotateHelper>(components)
        .Field("EndingRotation", &TweenRotateHelper::EndingRotation);
}

}  // namespace

void RegisterScenePuzzleAndHelperComponents(engine::ComponentRegistry& components) {
    engine::OperationRegistry& operations = engine::OperationRegistry::Instance();
    RegisterEnumNames();
    RegisterScenePuzzles(components, operations);
    RegisterPresentationHelpers(components);
    RegisterShakeAndMovers(components, operations);
    RegisterTweenHelpers(components, operations);
    // Private operations, reached only by the components' own delayed calls.
    operations.Register("LevelEnd", &ColorMix::LevelEnd);
    operations.Register("DeActive", &DeActiveGame::DeActive);
    operations.Register("Press", &ButtonPressScale::Press);
    // DD is private and TestParticles befriends this function alone, so the member pointer can be
    // formed here but not in the file-local helpers above. The string must match the one that
    // TestParticles::OnEnable passes to Invoke.
    operations.Register("DD", &TestParticles::DD);
}

}  // namespace bimbop
