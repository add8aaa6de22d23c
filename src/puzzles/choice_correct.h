#pragma once

#include <string>

#include "bimbop/engine/core/component.h"

namespace bimbop {

/// A pick-the-answer puzzle: each answer control is bound to CheckAnswer with its own answer.
class ChoiceCorrect : public engine::Component {
    ENGINE_COMPONENT("ChoiceCorrect")
  public:
    /// The right answer, compared exactly (case matters).
    std::string correctAns;
    /// Whether the feedback punch-rotates the pressed control.
    bool _rotate = true;
    /// Whether the feedback punch-scales the pressed control.
    bool _scale = true;

    /// Judges the pressed control's answer: the tick and the level's completion when it is
    /// `correctAns`, else the cross. The feedback shows on the selected control.
    void CheckAnswer(const std::string& Answer);
};

}  // namespace bimbop
