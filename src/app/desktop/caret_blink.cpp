/*
 * Derives the caret's phase from the time since a stored start, which Follow moves whenever the
 * field or its text differs from the last call's.
 */
#include "app/desktop/caret_blink.h"

#include <algorithm>
#include <cmath>

namespace app::desktop {

namespace {

constexpr double kBlinkHalfPeriodSeconds = 0.5;

}  // namespace

CaretBlink BlinkAt(double seconds) {
    const double since = std::max(0.0, seconds);
    // At 0.7 s one half has passed: odd, so the caret is off, and 2 * 0.5 - 0.7 leaves 0.3 s.
    const double halves = std::floor(since / kBlinkHalfPeriodSeconds);
    return {std::fmod(halves, 2.0) == 0.0, (halves + 1) * kBlinkHalfPeriodSeconds - since};
}

void CaretTimer::Follow(const engine::InputField* field, Clock::time_point now) {
    if (field != field_ || (field != nullptr && field->GetText() != text_)) {
        field_ = field;
        text_ = field != nullptr ? field->GetText() : std::string();
        since_ = now;
    }
}

CaretBlink CaretTimer::At(Clock::time_point now) const {
    return BlinkAt(std::chrono::duration<double>(now - since_).count());
}

}  // namespace app::desktop
