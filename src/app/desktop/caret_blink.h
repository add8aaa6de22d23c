#pragma once

#include <chrono>
#include <string>

#include "engine/ui/input_field.h"

namespace app::desktop {

/// The caret's blink: on for half a second, then off for half a second, counted from the last
/// keystroke (or from the field being selected), so that it shows while the player types.
struct CaretBlink {
    bool on = true;
    /// Seconds until `on` next flips.
    double secondsToChange = 0;
};

/// The blink `seconds` after it started (a negative time counts as 0).
CaretBlink BlinkAt(double seconds);

/// When the caret's blink starts over: at every keystroke, and when the focused field or its
/// text changes.
class CaretTimer {
  public:
    using Clock = std::chrono::steady_clock;

    /// The player typed.
    void Restart(Clock::time_point now) { since_ = now; }
    /// The focused field as this frame shows it (nullptr: none). The field is only compared
    /// with the one of the frame before, never followed.
    void Follow(const engine::InputField* field, Clock::time_point now);
    CaretBlink At(Clock::time_point now) const;

  private:
    const engine::InputField* field_ = nullptr;
    std::string text_;
    Clock::time_point since_{};
};

}  // namespace app::desktop
