#include "puzzles/anim_answer.h"

#include <string>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/tween/easing.h"
#include "engine/audio/audio_system.h"
#include "engine/tween/fluent_tweens.h"
#include "engine/tween/table_tweens.h"
#include "engine/ui/image.h"

namespace bimbop {

namespace {

constexpr float kPunchSeconds = 0.25f;
constexpr engine::Vector3 kScalePunch{0.4f, 0.4f, 0};
constexpr int kVibrato = 10;
constexpr float kElasticity = 1;
/// The sound cues of a right and a wrong answer.
constexpr std::string_view kRightCue = "right";
constexpr std::string_view kWrongCue = "wrong";
/// The scale a mark pops up to.
constexpr double kMarkScale = 2.0;

/// The badge of a mark: its first child, drawn at an offset from the mark's centre.
engine::Transform* BadgeOf(engine::SceneObject* mark) {
    if (mark == nullptr || mark->GetTransform().ChildCount() == 0) {
        return nullptr;
    }
    return &mark->GetTransform().GetChild(0);
}

}  // namespace

engine::Handle<AnimAnswer> AnimAnswer::instance;

void AnimAnswer::Awake() {
    instance = engine::MakeHandle(this);
}

void AnimAnswer::PlaceBadge(engine::SceneObject& mark, std::optional<engine::Vector3>& sceneOffset,
                            const engine::Transform& pos) {
    engine::Transform* badge = BadgeOf(&mark);
    if (badge == nullptr) {
        return;
    }
    if (!sceneOffset) {
        sceneOffset = badge->LocalPosition();
    }
    // On the upper right corner of the answered picture, so that what it shows stays in
    // sight; the scene's own offset where the answer draws no image.
    const auto* image = pos.Object().GetComponent<engine::Image>();
    const engine::Transform* parent = mark.GetTransform().Parent();
    const float parentScale = parent != nullptr ? parent->LossyScale().x : 1;
    if (image == nullptr || image->Size().x <= 0 || image->Size().y <= 0 || parentScale == 0) {
        badge->SetLocalPosition(*sceneOffset);
        return;
    }
    const engine::Vector3 corner =
        pos.TransformPoint({image->Size().x / 2, image->Size().y / 2, 0}) - pos.Position();
    const auto toBadge = static_cast<float>(parentScale * kMarkScale);
    badge->SetLocalPosition({corner.x / toBadge, corner.y / toBadge, sceneOffset->z});
}

void AnimAnswer::TickAnim(engine::Transform& pos, bool isRoate, bool isScale) {
    engine::PlayCue(GetWorld(), kRightCue);
    if (engine::SceneObject* mark = Tick.Get()) {
        PlaceBadge(*mark, tickBadgeOffset_, pos);
    }
    PopUp(Tick, "Tick", pos, isRoate, isScale);
}

void AnimAnswer::WrongAnim(engine::Transform& pos, bool isRoate, bool isScale) {
    engine::PlayCue(GetWorld(), kWrongCue);
    if (engine::SceneObject* mark = Cross.Get()) {
        PlaceBadge(*mark, crossBadgeOffset_, pos);
    }
    PopUp(Cross, "Cross", pos, isRoate, isScale);
}

engine::Routine AnimAnswer::TickAnim1(engine::Transform& pos, bool isRoate, bool isScale) {
    // The reference would dangle if the object went during the wait; a handle notices.
    const engine::Handle<engine::SceneObject> target = pos.Object().GetHandle();
    co_await engine::Wait{1.0};
    if (target) {
        TickAnim(target->GetTransform(), isRoate, isScale);
    }
}

void AnimAnswer::ScaleAnim(engine::Transform& pos) {
    engine::PunchScale(pos, kScalePunch, kPunchSeconds, kVibrato, kElasticity);
}

void AnimAnswer::ScaleAnimObject(engine::SceneObject* pos) {
    if (pos == nullptr) {
        engine::Log::Error("AnimAnswer.ScaleAnim on '" + Object().Path() +
                           "': no object to scale was given");
        return;
    }
    ScaleAnim(pos->GetTransform());
}

void AnimAnswer::PopUp(const engine::Handle<engine::SceneObject>& mark, const char* markField,
                       engine::Transform& pos, bool isRoate, bool isScale) {
    engine::SceneObject* shown = mark.Get();
    if (shown == nullptr) {
        engine::Log::Error("AnimAnswer on '" + Object().Path() + "': field '" + markField +
                           "' names no object; no mark is shown at '" + pos.Object().Path() + "'");
    } else {
        engine::Transform& markTransform = shown->GetTransform();
        markTransform.SetLocalScale({0, 0, 1});
        markTransform.SetPosition(pos.Position());
        engine::ScaleTo(*shown, {{"x", kMarkScale},
                                 {"y", kMarkScale},
                                 {"time", static_cast<double>(kPunchSeconds)},
                                 {"easetype", engine::Ease::InOutBounce}});
    }
    if (isRoate) {
        const int degrees = GetWorld().GetRandom().Range(-10, 10);
        engine::PunchRotation(pos, {0, 0, static_cast<float>(degrees)}, kPunchSeconds, kVibrato,
                              kElasticity);
    }
    if (isScale) {
        ScaleAnim(pos);
    }
    if (shown != nullptr) {
        shown->SetActive(true);
    }
}

}  // namespace bimbop
