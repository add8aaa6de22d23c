/*
 * Passes a puzzle's verdict on to the feedback component and the level manager, which are looked
 * up through their static instance handles at each call. When a lookup gives null, Missing logs
 * the caller's type and object path and the function returns normally, so a puzzle that calls
 * ShowTick and CompleteLevel in turn still gets the second step when the first finds no receiver.
 * PressedControl supplies a transform that such feedback can be shown on.
 */
#include "puzzles/puzzle_outcome.h"

#include <string>
#include <string_view>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "engine/ui/event_system.h"
#include "game/game_manager.h"
#include "puzzles/anim_answer.h"

namespace bimbop {

namespace {

void Missing(const engine::Component& caller, std::string_view what) {
    engine::Log::Error(std::string(caller.TypeName()) + " on '" + caller.Object().Path() +
                       "': " + std::string(what));
}

}  // namespace

void ShowTick(const engine::Component& caller, engine::Transform& pos, bool isRoate, bool isScale) {
    if (AnimAnswer* feedback = AnimAnswer::instance.Get()) {
        feedback->TickAnim(pos, isRoate, isScale);
        return;
    }
    Missing(caller, "no AnimAnswer in the scene; the tick is not shown");
}

void ShowCross(const engine::Component& caller, engine::Transform& pos, bool isRoate,
               bool isScale) {
    if (AnimAnswer* feedback = AnimAnswer::instance.Get()) {
        feedback->WrongAnim(pos, isRoate, isScale);
        return;
    }
    Missing(caller, "no AnimAnswer in the scene; the cross is not shown");
}

void CompleteLevel(const engine::Component& caller) {
    // The manager is looked up first because only it can tell whether the caller's object lies in
    // the active level.
    if (GameManager* manager = GameManager::instance.Get()) {
        // A call left over from a level that has ended (or one not yet started) must not
        // complete the level being played.
        if (!manager->InActiveLevel(caller.Object())) {
            engine::Log::Info(std::string(caller.TypeName()) + " on '" + caller.Object().Path() +
                              "': the level is not completed: this object is not in the level "
                              "being played");
            return;
        }
        manager->LevelCompleted();
        return;
    }
    Missing(caller, "no GameManager in the scene; the level is not completed");
}

// The result is a reference and cannot be null, so both failure paths return the caller's own
// transform after logging why.
engine::Transform& PressedControl(const engine::Component& caller) {
    const engine::EventSystem* events = engine::EventSystem::Current(caller.GetWorld());
    if (events == nullptr) {
        Missing(caller, "no event system in the scene; the feedback shows on this object");
        return caller.GetTransform();
    }
    engine::SceneObject* selected = events->CurrentSelectedGameObject();
    if (selected == nullptr) {
        Missing(caller, "no control is selected; the feedback shows on this object");
        return caller.GetTransform();
    }
    return selected->GetTransform();
}

}  // namespace bimbop
