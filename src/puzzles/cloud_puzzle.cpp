/*
 * Slides each cloud aside on its own call and lets whichever cloud moves second start the ending.
 * The two flags carry that between the calls. The ending is a routine that waits for the slide,
 * starts the melt, waits again, completes the level and then shows the tick on the first ice
 * piece.
 */
#include "puzzles/cloud_puzzle.h"

#include <array>
#include <string>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "engine/tween/fluent_tweens.h"
#include "puzzles/puzzle_outcome.h"

namespace bimbop {

namespace {

constexpr float kCloudSeconds = 0.6f;
constexpr float kMeltSeconds = 2;
constexpr float kFadeSeconds = 6;
// Counted from the start of the melt, so the level completes 0.6 + 1.8 = 2.4 s after the second
// move, while the ice is still melting and fading.
constexpr double kLevelEndWait = 1.8;

}  // namespace

void CloudPuzzle::MoveCloud1() {
    MoveCloud(cloud1, "cloud1", -3);
    // Only the other cloud's flag decides, so moving cloud 1 twice on its own starts nothing.
    const bool otherMoved = check2;
    check1 = true;
    if (otherMoved) {
        StartRoutine(CloudWorking());
    }
}

void CloudPuzzle::MoveCloud2() {
    MoveCloud(cloud2, "cloud2", 4);
    const bool otherMoved = check1;
    check2 = true;
    if (otherMoved) {
        StartRoutine(CloudWorking());
    }
}

void CloudPuzzle::MoveCloud(const engine::Handle<engine::SceneObject>& cloud, const char* field,
                            float x) {
    // The callers set their flag even when the cloud is missing, so the level can still be
    // finished.
    if (engine::SceneObject* object = cloud.Get()) {
        engine::MoveXTo(object->GetTransform(), x, kCloudSeconds, false);
        return;
    }
    engine::Log::Error("CloudPuzzle on '" + Object().Path() + "': field '" + field +
                       "' names no object; the cloud does not move");
}

engine::Routine CloudPuzzle::CloudWorking() {
    co_await engine::Wait{kCloudSeconds};
    Melt();
    co_await engine::Wait{kLevelEndWait};
    CompleteLevel(*this);
    if (engine::Image* first = ice1.Get()) {
        ShowTick(*this, first->GetTransform(), false, false);
    } else {
        engine::Log::Error("CloudPuzzle on '" + Object().Path() +
                           "': field 'ice1' names no image; the tick is not shown");
    }
}

void CloudPuzzle::Melt() {
    struct Piece {
        const engine::Handle<engine::Image>& image;
        const char* field;
    };
    const std::array<Piece, 3> ice{{{ice1, "ice1"}, {ice2, "ice2"}, {ice3, "ice3"}}};
    for (const Piece& piece : ice) {
        if (engine::Image* image = piece.image.Get()) {
            engine::FillAmountTo(*image, 0, kMeltSeconds);
        } else {
            engine::Log::Error("CloudPuzzle on '" + Object().Path() + "': field '" + piece.field +
                               "' names no image; that ice does not melt");
        }
    }
    // Empty fields were reported in the first pass, so this one skips them silently.
    for (const Piece& piece : ice) {
        if (engine::Image* image = piece.image.Get()) {
            engine::FadeAlphaTo(*image, 0, kFadeSeconds);
        }
    }
}

}  // namespace bimbop
