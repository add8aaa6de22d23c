#pragma once

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/core/handle.h"
#include "engine/ui/text.h"

namespace bimbop {

/// The title page's language control: its caption shows the current language's own name, and
/// a press moves to the next shipped language (its back arrow to the one before), keeps the choice
/// in the stored settings (LANGUAGE_KEY) and shows the scene in that language at once.
class LanguageSwitch : public engine::Component {
    ENGINE_COMPONENT("LanguageSwitch")
  public:
    /// The text that names the current language.
    engine::Handle<engine::Text> caption;

    /// Bound to the control's click: the next language, after the last the first.
    void NextLanguage();
    /// Bound to the control's back arrow: the language before, before the first the last.
    void PreviousLanguage();
    /// Switches to the shipped language `code`, stores it and shows the scene in it.
    void ChooseLanguage(const std::string& code);

    /// Registers the operations that scenes bind to controls; safe to call again.
    static void RegisterOperations();

  protected:
    void Awake() override;

  private:
    /// Moves `step` places along the shipped languages, round the ends.
    void StepLanguage(int step);
    void ShowCaption();
};

}  // namespace bimbop
