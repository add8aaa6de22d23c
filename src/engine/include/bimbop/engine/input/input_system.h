#pragma once

#include <vector>

#include "bimbop/engine/core/world.h"
#include "bimbop/engine/input/camera.h"
#include "bimbop/engine/input/input.h"

namespace engine {

/// Hears each frame's input once the snapshot is taken (the UI event system).
class InputReceiver {
  public:
    virtual ~InputReceiver() = default;
    /// Called once per frame with the new snapshot and the main camera to map its touches.
    virtual void OnInputFrame(const Input& input, const Camera& camera) = 0;
};

/// The frame's input step: at FramePhase::Input it takes the input snapshot, then hands it
/// to every receiver in the order they were added. Owns the input state and the main
/// camera. Add it to the world before any UI event system wakes, and keep it alive until
/// the world's objects are gone (event systems leave it when they are switched off).
/// Main thread only.
class InputSystem : public FrameSystem {
  public:
    /// The input state, for injection between frames.
    Input& GetInput() { return input_; }
    /// The input state as this frame sees it.
    const Input& GetInput() const { return input_; }
    /// The camera touches are mapped through; move or zoom it here.
    Camera& MainCamera() { return camera_; }
    /// The camera touches are mapped through.
    const Camera& MainCamera() const { return camera_; }

    /// Puts a finger down at a world position, converted through the main camera; false when
    /// it is already down. See Input.
    bool PressAtWorld(int fingerId, Vector2 world);
    /// Moves a finger that is down to a world position; false when it is not down.
    bool MoveToWorld(int fingerId, Vector2 world);

    /// Adds a receiver once (adding it again does nothing). A receiver must be removed before
    /// it is destroyed.
    void AddReceiver(InputReceiver* receiver);
    /// Stops handing frames to `receiver`; safe from inside its own OnInputFrame().
    void RemoveReceiver(InputReceiver* receiver);
    /// The receivers in the order they get each frame.
    const std::vector<InputReceiver*>& Receivers() const { return receivers_; }

    /// At FramePhase::Input takes the snapshot and hands it to the receivers; other phases do
    /// nothing.
    void Step(FramePhase phase) override;

  private:
    Input input_;
    Camera camera_;
    std::vector<InputReceiver*> receivers_;
};

}  // namespace engine
