/*
 * Start moves the label's text into `message` and hands over to a routine that puts it back unit
 * by unit. Each round appends to what the label shows at that moment.
 */
#include "puzzles/text_writter.h"

#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/log/log.h"
#include "puzzles/utf16_units.h"

namespace bimbop {

void TextWritter::Start() {
    textComp = engine::MakeHandle(Object().GetComponent<engine::Text>());
    if (!textComp) {
        engine::Log::Error("TextWritter on '" + Object().Path() +
                           "': the object has no Text to type into");
        return;
    }
    message = textComp->GetText();
    textComp->SetText("");
    StartRoutine(TypeText());
}

engine::Routine TextWritter::TypeText() {
    // The units are taken once: the message may be changed while the routine runs.
    const std::u16string units = Utf16Units(message);
    for (const char16_t unit : units) {
        // The label may have gone during the wait, so the handle is tested again each round.
        if (!textComp) {
            co_return;
        }
        std::string shown = textComp->GetText();
        AppendUtf16Unit(shown, unit);
        textComp->SetText(std::move(shown));
        co_await engine::Wait{letterPause};
    }
}

}  // namespace bimbop
