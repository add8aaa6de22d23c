/*
 * Puts a call to Press at the head of each found button's click list on waking, with the button's
 * own object as the argument, so that one component serves them all and Press learns which one to
 * squeeze.
 */
#include "puzzles/button_press_scale.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "engine/scene/binding.h"
#include "engine/tween/fluent_tweens.h"
#include "engine/ui/button.h"

namespace bimbop {

void ButtonPressScale::Awake() {
    const engine::Handle<engine::Component> self = engine::MakeHandle(this);
    for (engine::Button* button : Object().GetComponentsInChildren<engine::Button>(true)) {
        std::vector<engine::Binding> calls = button->ClickBindings();
        calls.insert(calls.begin(), engine::Binding{self, "Press", button->Object().GetHandle()});
        button->SetClickBindings(std::move(calls));
    }
}

void ButtonPressScale::Press(engine::SceneObject* button) {
    if (button == nullptr) {
        engine::Log::Error("ButtonPressScale on '" + Object().Path() + "': Press has no button");
        return;
    }
    engine::Transform& transform = button->GetTransform();
    // The punch is a share of the current scale: at scale 2 and squeeze 0.08 it is -0.16, so the
    // button shrinks to about 1.84.
    const engine::Vector3 rest = transform.LocalScale();
    // One swing in and back out, without overshoot.
    engine::PunchScale(transform, {-rest.x * squeeze, -rest.y * squeeze, 0}, seconds, 1, 0);
}

}  // namespace bimbop
