/*
 * Remembers the object that last entered the trigger and, when MixColor is called during the
 * overlap, starts the three fades, gathers the images in one place and schedules LevelEnd. A
 * missing image is logged and its fade skipped, but the level still ends.
 */
#include "puzzles/color_mix.h"

#include <string>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "bimbop/engine/physics/collider_2d.h"
#include "engine/tween/fluent_tweens.h"
#include "puzzles/puzzle_outcome.h"

namespace bimbop {

namespace {

constexpr float kFadeSeconds = 2.5f;
constexpr double kLevelEndDelay = 1.5;

}  // namespace

void ColorMix::OnTriggerEnter2D(engine::Collider2D& other) {
    objectCol = other.Object().GetHandle();
}

void ColorMix::OnTriggerExit2D(engine::Collider2D& /*other*/) {
    objectCol.Reset();
}

void ColorMix::MixColor() {
    engine::SceneObject* target = objectCol.Get();
    if (target == nullptr) {
        return;
    }
    const std::string where = "ColorMix on '" + Object().Path() + "': ";
    if (auto* targetImage = target->GetComponent<engine::Image>()) {
        engine::FadeAlphaTo(*targetImage, 0, kFadeSeconds);
    } else {
        engine::Log::Error(where + "the overlapping object '" + target->Path() +
                           "' has no Image to fade out");
    }
    engine::Image* mixed = img.Get();
    if (mixed != nullptr) {
        engine::FadeAlphaTo(*mixed, 1, kFadeSeconds);
    } else {
        engine::Log::Error(where + "field 'img' names no image; no mixed colour fades in");
    }
    if (auto* ownImage = Object().GetComponent<engine::Image>()) {
        engine::FadeAlphaTo(*ownImage, 0, kFadeSeconds);
    } else {
        engine::Log::Error(where + "the blob has no Image to fade out");
    }
    // Both this blob and the mixed image move to the other object's place. LevelEnd shows the tick
    // on this blob's transform, so the move also decides where the tick appears.
    const engine::Vector3 place = target->GetTransform().Position();
    GetTransform().SetPosition(place);
    if (mixed != nullptr) {
        mixed->GetTransform().SetPosition(place);
    }
    // The call is made by name, so a rename of LevelEnd must reach this string too. At 1.5 s it
    // comes 1 s before the fades finish.
    Invoke("LevelEnd", kLevelEndDelay);
}

void ColorMix::LevelEnd() {
    ShowTick(*this, GetTransform(), false, false);
    CompleteLevel(*this);
}

}  // namespace bimbop
