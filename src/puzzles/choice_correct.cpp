/*
 * Compares the pressed control's answer with the stored one; only a match completes the level, and
 * a wrong answer changes none of this component's fields.
 */
#include "puzzles/choice_correct.h"

#include "bimbop/engine/log/log.h"
#include "puzzles/puzzle_outcome.h"

namespace bimbop {

void ChoiceCorrect::CheckAnswer(const std::string& Answer) {
    engine::Transform& pressed = PressedControl(*this);
    if (Answer == correctAns) {
        engine::Log::Info("correct");
        ShowTick(*this, pressed, _rotate, _scale);
        CompleteLevel(*this);
    } else {
        engine::Log::Info("wrong answer");
        ShowCross(*this, pressed, _rotate, _scale);
    }
}

}  // namespace bimbop
