#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include "bimbop/engine/input/touch.h"
#include "bimbop/engine/math/vector.h"

namespace engine {

/// An editing key sent to the focused text field: Backspace deletes the last character of
/// its text, Enter submits it.
enum class EditKey { Backspace, Enter };

/// One step of typing: UTF-8 text to insert, or an editing key.
using TextEvent = std::variant<std::string, EditKey>;

/// The player's input as one frame sees it, and the injection API that feeds it. Backends
/// (desktop, headless script runner) and tests inject pointer presses, moves and releases,
/// the mouse position, the accelerometer and typing between frames; TakeSnapshot, called
/// once at the start of each frame, turns what was injected into this frame's touches.
/// Each finger advances at most one life step per frame (a press and a release injected
/// before the same frame begin in one frame and end in the next), so no event is lost.
/// Main thread only.
class Input {
  public:
    /// Puts finger `fingerId` down at a screen position. False, with an error naming the
    /// finger, when it is already down.
    bool Press(int fingerId, Vector2 screen);
    /// Moves a finger that is down. False, with an error naming the finger, when it is not.
    bool Move(int fingerId, Vector2 screen);
    /// Lifts a finger that is down. False, with an error naming the finger, when it is not.
    bool Release(int fingerId);
    /// True when the finger is down once everything injected so far has been taken in.
    bool IsDown(int fingerId) const;
    /// Sets the mouse position in screen pixels. Presses and moves also move it, as the
    /// mouse follows the touches on a touch screen.
    void SetMousePosition(Vector2 screen);
    /// Sets the accelerometer reading, in multiples of standard gravity.
    void SetAcceleration(Vector3 acceleration);
    /// Types UTF-8 text into the focused text field.
    void TypeText(std::string text);
    /// Sends an editing key to the focused text field, in order with the typed text.
    void PressKey(EditKey key);

    /// Starts a frame: removes touches that ended in the previous frame, then applies what
    /// was injected since, in order.
    void TakeSnapshot();

    /// Number of touches in this frame, those that ended in it included.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    /// The touch at `index` (0 .. TouchCount() - 1), in the order the fingers went down.
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    /// Every touch of this frame, in the order the fingers went down.
    const std::vector<Touch>& Touches() const { return touches_; }
    /// The mouse position in screen pixels, z = 0.
    Vector3 MousePosition() const { return ToVector3(mouse_); }
    /// The accelerometer reading in multiples of standard gravity; (0, 0, -1) lying flat.
    Vector3 Acceleration() const { return acceleration_; }
    /// What was typed for this frame, in order.
    const std::vector<TextEvent>& TextEvents() const { return textEvents_; }

  private:
    enum class Kind { Press, Move, Release, Mouse, Acceleration, Text };
    struct Pending {
        Kind kind;
        int fingerId = 0;
        Vector3 value;
        TextEvent text;
    };

    Touch* FindTouch(int fingerId);
    bool Apply(const Pending& event, std::vector<int>& settled);

    std::vector<Pending> pending_;
    std::vector<int> downAfterPending_;
    std::vector<Touch> touches_;
    std::vector<TextEvent> textEvents_;
    Vector2 mouse_;
    Vector3 acceleration_{0, 0, -1};
};

}  // namespace engine
