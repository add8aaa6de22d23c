/*
 * Detects a shake by comparing each accelerometer reading with a slowly following average of
 * earlier ones. Start prepares the squared threshold and the blend weight and seeds the average;
 * Update moves the average and, on the first large enough difference, sets a latch and calls
 * OnShake. OnEnable clears the latch and leaves the average as it was.
 */
#include "puzzles/shake_detect.h"

#include <algorithm>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/input_system.h"
#include "bimbop/engine/log/log.h"
#include "engine/math/decimal_text.h"
#include "puzzles/puzzle_outcome.h"

namespace bimbop {

namespace {

/// The input of the caller's world, or nullptr when the world has no input system.
const engine::Input* InputOf(const engine::Component& caller) {
    if (auto* system = caller.GetWorld().FindSystem<engine::InputSystem>()) {
        return &system->GetInput();
    }
    return nullptr;
}

float SquaredLength(engine::Vector3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

}  // namespace

void ShakeDetect::OnEnable() {
    shaken_ = false;
}

void ShakeDetect::Start() {
    // Squared in place, 3.5 becoming 12.25, so this must run only once per component; a second run
    // would give about 150.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    // With the default values the weight is (1/60) / 1, about 0.017 per reading.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    const engine::Input* input = InputOf(*this);
    if (input == nullptr) {
        engine::Log::Error("ShakeDetect on '" + Object().Path() +
                           "': the world has no input system; shakes are not detected");
        return;
    }
    // Seeding with the current reading spares the average a climb from zero over the first frames.
    lowPassValue = input->Acceleration();
}

void ShakeDetect::Update() {
    const engine::Input* input = InputOf(*this);
    if (input == nullptr) {
        return;
    }
    const engine::Vector3 acceleration = input->Acceleration();
    // One fixed step per frame, whatever the frame time: the weight is per reading.
    const float t = std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    lowPassValue = lowPassValue + (acceleration - lowPassValue) * t;
    // The average has already moved towards this reading, so a jump from rest counts for 59/60 of
    // its size: 3.5 leaves about 3.44 (squared 11.8, no shake), while 3.6 leaves 3.54 (squared
    // 12.5, a shake).
    const engine::Vector3 difference = acceleration - lowPassValue;
    if (SquaredLength(difference) >= shakeDetectionThreshold && !shaken_) {
        shaken_ = true;
        OnShake();
    }
}

void ShakeDetect::OnShake() {
    // CompleteLevel reports nothing back, so the tick and the picture change follow whether or not
    // the level was completed.
    CompleteLevel(*this);
    // On the picture that wakes, whose corner keeps the tick off what it now shows.
    engine::Image* woken = img.Get();
    ShowTick(*this, woken != nullptr ? woken->GetTransform() : GetTransform(), false, false);
    const std::string where = "ShakeDetect on '" + Object().Path() + "': ";
    if (engine::Image* image = img.Get()) {
        image->SetSprite(wakeup);
    } else {
        engine::Log::Error(where + "field 'img' names no image; the wake-up picture is not shown");
    }
    if (engine::SceneObject* effect = particleEffect.Get()) {
        effect->SetActive(false);
    } else {
        engine::Log::Error(where + "field 'particleEffect' names no object; nothing is hidden");
    }
    engine::Log::Info("Shake event detected at time " +
                      engine::ShortestDecimal(static_cast<float>(GetWorld().Time().time)));
}

}  // namespace bimbop
