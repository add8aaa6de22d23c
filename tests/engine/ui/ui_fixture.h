#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../input/screen_guard.h"
#include "bimbop/engine/core/headless_loop.h"
#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/input_system.h"
#include "bimbop/engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"

namespace engine::testing {

/// A world with an input system, an event system and one canvas on a 1080 x 1920 screen,
/// where one reference pixel is one screen pixel and the canvas centre is the screen centre.
class UiTest : public ::testing::Test {
  protected:
    UiTest() {
        world.AddSystem(&inputSystem);
        events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
        canvas = world.CreateObject("Canvas")->AddComponent<Canvas>();
    }

    /// An image of `size` reference pixels centred at `at` on the canvas (or under `parent`).
    Image* AddImage(const std::string& name, Vector2 at, Vector2 size = {100, 100},
                    SceneObject* parent = nullptr) {
        SceneObject* object = world.CreateObject(name, parent ? parent : &canvas->Object());
        object->GetTransform().SetLocalPosition(ToVector3(at));
        Image* image = object->AddComponent<Image>();
        image->SetSize(size);
        return image;
    }

    /// Writes "<object>.<event>" into the journal for each listed pointer event it takes.
    void Watch(SceneObject* object, std::vector<PointerEventType> types) {
        auto* trigger = object->AddComponent<EventTrigger>();
        for (PointerEventType type : types) {
            trigger->AddListener(type, [this, object, type](const PointerEventData&) {
                journal.push_back(object->Name() + "." + std::string(PointerEventName(type)));
            });
        }
    }

    /// Screen pixels of a canvas point given in reference pixels.
    static Vector2 Screen(Vector2 reference) { return reference + Vector2{540, 960}; }

    void Press(Vector2 reference, int finger = 0) {
        input().Press(finger, Screen(reference));
        loop.RunFrames(1);
    }
    void MoveTo(Vector2 reference, int finger = 0) {
        input().Move(finger, Screen(reference));
        loop.RunFrames(1);
    }
    void Release(int finger = 0) {
        input().Release(finger);
        loop.RunFrames(1);
    }
    Input& input() { return inputSystem.GetInput(); }

    ScreenGuard screen{1080, 1920};
    // Declared before the world, which reaches it until its objects are gone.
    InputSystem inputSystem;
    ManualClock clock;
    World world{clock};
    HeadlessLoop loop{world, clock};
    EventSystem* events = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> journal;
};

}  // namespace engine::testing
