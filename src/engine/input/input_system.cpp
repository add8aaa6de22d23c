/*
 * Takes the input snapshot in the frame's input phase and passes it with the camera to the
 * receivers. World positions are turned into pixels when injected, so later camera changes don't
 * affect them.
 */
#include "bimbop/engine/input/input_system.h"

#include <algorithm>

namespace engine {

bool InputSystem::PressAtWorld(int fingerId, Vector2 world) {
    return input_.Press(fingerId, camera_.WorldToScreen(world));
}

bool InputSystem::MoveToWorld(int fingerId, Vector2 world) {
    return input_.Move(fingerId, camera_.WorldToScreen(world));
}

void InputSystem::AddReceiver(InputReceiver* receiver) {
    if (std::find(receivers_.begin(), receivers_.end(), receiver) == receivers_.end()) {
        receivers_.push_back(receiver);
    }
}

void InputSystem::RemoveReceiver(InputReceiver* receiver) {
    std::erase(receivers_, receiver);
}

void InputSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Input) {
        return;
    }
    input_.TakeSnapshot();
    // A receiver may remove itself (its object deactivated by a handler), so walk a copy.
    const std::vector<InputReceiver*> receivers = receivers_;
    for (InputReceiver* receiver : receivers) {
        // A receiver removed by an earlier one is skipped, as it may be destroyed already; one
        // added meanwhile waits for the next frame.
        if (std::find(receivers_.begin(), receivers_.end(), receiver) != receivers_.end()) {
            receiver->OnInputFrame(input_, camera_);
        }
    }
}

}  // namespace engine
