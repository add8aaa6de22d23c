#include "puzzles/count_object.h"

#include <charconv>

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "engine/i18n/case_folding.h"
#include "engine/i18n/white_space.h"
#include "puzzles/puzzle_outcome.h"

namespace bimbop {

namespace {

// The white space a displayed number may have around it: tab to carriage return, and space.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

void CountObject::AddCount() {
    ++count;
    Show();
}

void CountObject::SubCount() {
    // At 0 the subtraction gives -1, which is raised back to 0.
    count = std::max(count - 1, 0);
    Show();
}

void CountObject::Clear() {
    count = 0;
    Show();
}

void CountObject::CheckAnswer() {
    // Logs the counter, which need not equal the displayed number judged below.
    engine::Log::Info("count" + std::to_string(count));
    const std::optional<std::string> text = Displayed("CheckAnswer");
    if (!text) {
        return;
    }
    const std::optional<std::int32_t> shown = ParseDisplayedCount(*text);
    if (!shown) {
        engine::Log::Error("CountObject.CheckAnswer on '" + Object().Path() +
                           "': the displayed text '" + *text +
                           "' is not a whole number; the answer is not judged");
        return;
    }
    // Reached with a parsed number alone, so an unreadable text brings up neither tick nor cross.
    Judge(*shown == totalCount);
}

void CountObject::CheckStringAnswer() {
    const std::optional<std::string> text = Displayed("CheckStringAnswer");
    if (!text) {
        return;
    }
    // Typed words of any language: "KATZE" answers "Katze", "ÉTÉ" answers "été"; white space
    // around the word (a phone keyboard's space after an autocompleted word) does not count.
    Judge(engine::EqualIgnoringCase(engine::TrimWhiteSpace(*text), engine::TrimWhiteSpace(answer)));
}

// Trims blanks at both ends, handles a leading plus itself and leaves the rest to from_chars, so "
// +12 " gives 12. Blanks between the sign and the digits are refused.
std::optional<std::int32_t> CountObject::ParseDisplayedCount(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars takes a minus sign but not a plus sign; a sign must be followed by a digit.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would be read as -5, since from_chars accepts the minus once the
        // plus is gone.
        if (text.empty() || text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" parses as 12 and is
    // refused by the end check alone. An empty text or a value beyond 32 bits sets the error.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void CountObject::Show() {
    if (engine::Text* text = txtCount.Get()) {
        text->SetText(std::to_string(count));
        return;
    }
    engine::Log::Error("CountObject on '" + Object().Path() +
                       "': field 'txtCount' names no text; the counter is not shown");
}

std::optional<std::string> CountObject::Displayed(std::string_view operation) const {
    if (const engine::Text* text = txtCount.Get()) {
        return text->GetText();
    }
    engine::Log::Error("CountObject." + std::string(operation) + " on '" + Object().Path() +
                       "': field 'txtCount' names no text; the answer is not judged");
    return std::nullopt;
}

void CountObject::Judge(bool right) {
    engine::Transform& pressed = PressedControl(*this);
    if (right) {
        engine::Log::Info("correct");
        ShowTick(*this, pressed, false, true);
        CompleteLevel(*this);
    } else {
        ShowCross(*this, pressed, false, true);
    }
}

}  // namespace bimbop
