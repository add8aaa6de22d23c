#pragma once

#include <vector>

#include "engine/core/world.h"
#include "engine/input/camera.h"
#include "engine/input/input.h"

namespace engine {

/// Hears each frame's input once the snapshot is taken (the UI event system).
class InputReceiver {
  public:
    virtual ~InputReceiver() = default;
    virtual void OnInputFrame(const Input& input, const Camera& camera) = 0;
};

/// The frame's input step: at FramePhase::Input it takes the input snapshot, then hands it
/// to every receiver in the order they were added. Owns the input state and the main
/// camera. Add it to the world before any UI event system wakes, and keep it alive until
/// the world's objects are gone (event systems leave it when they are switched off).
/// Main thread only.
class InputSystem : public FrameSystem {
  public:
    Input& GetInput() { return input_; }
    const Input& GetInput() const { return input_; }
    Camera& MainCamera() { return camera_; }
    const Camera& MainCamera() const { return camera_; }

    /// Injection at world positions, converted through the main camera; see Input.
    bool PressAtWorld(int fingerId, Vector2 world);
    bool MoveToWorld(int fingerId, Vector2 world);

    /// A receiver must be removed before it is destroyed.
    void AddReceiver(InputReceiver* receiver);
    void RemoveReceiver(InputReceiver* receiver);
    const std::vector<InputReceiver*>& Receivers() const { return receivers_; }

    void Step(FramePhase phase) override;

  private:
    Input input_;
    Camera camera_;
    std::vector<InputReceiver*> receivers_;
};

}  // namespace engine
