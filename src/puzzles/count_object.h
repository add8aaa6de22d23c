#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "engine/ui/text.h"

namespace bimbop {

/// A counting puzzle (plus / minus / clear controls and a check control) or a word puzzle
/// (typed text and a check control). The check reads the displayed text, not the counter.
class CountObject : public engine::Component {
    ENGINE_COMPONENT("CountObject")
  public:
    /// The right count.
    std::int32_t totalCount = 0;
    /// The right word, compared ignoring the case of ASCII letters.
    std::string answer;
    /// The displayed value: the counter, or the text the player typed.
    engine::Handle<engine::Text> txtCount;
    /// The counter; never negative.
    std::int32_t count = 0;

    /// Adds one to the counter and shows it.
    void AddCount();
    /// Takes one from the counter, not below 0, and shows it.
    void SubCount();
    /// Sets the counter to 0 and shows it.
    void Clear();
    /// Judges the displayed number against `totalCount`; a text that is not a 32-bit decimal
    /// integer is logged as an error and judged neither way.
    void CheckAnswer();
    /// Judges the displayed text against `answer`, ignoring letter case (Unicode case folding)
    /// and the white space around either.
    void CheckStringAnswer();

    /// The text as a decimal 32-bit integer: optional sign, digits, white space around; else
    /// nothing.
    static std::optional<std::int32_t> ParseDisplayedCount(std::string_view text);

  private:
    void Show();
    /// The displayed text, or nothing (with an error naming `operation`) without a text.
    std::optional<std::string> Displayed(std::string_view operation) const;
    void Judge(bool right);
};

}  // namespace bimbop
