#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/input/input.h"
#include "engine/scene/binding.h"
#include "engine/ui/selectable.h"

namespace engine {

class Text;

/// A text box the player types into while it is the selected object. The typed text is
/// shown by its text component (usually a child Text).
class InputField : public Selectable {
    ENGINE_COMPONENT("InputField")
  public:
    const std::string& GetText() const { return text_; }
    /// Shows the text and, when it differs from the current one, runs the change bindings
    /// and listeners.
    void SetText(std::string text);
    /// Shows the text without running any change call (scene loading, resets).
    void SetTextWithoutNotify(std::string text);
    /// The most code points the text may hold; 0 means no limit. Typing or pasting past it
    /// keeps the first code points that fit, and a longer text given to SetText is cut.
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    /// The Text that shows the typed text, or nullptr.
    Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);

    /// The scene's calls after every change and at Enter; they run before the listeners.
    void SetChangeBindings(std::vector<Binding> bindings) { changeBindings_ = std::move(bindings); }
    const std::vector<Binding>& SubmitBindings() const { return submitBindings_; }
    void SetSubmitBindings(std::vector<Binding> bindings) { submitBindings_ = std::move(bindings); }
    /// Run with the new text after every change.
    void AddChangeListener(std::function<void(const std::string&)> listener);
    /// Run with the text when Enter is pressed.
    void AddSubmitListener(std::function<void(const std::string&)> listener);

    /// Applies one step of typing: text is appended, Backspace removes the last character
    /// (a whole UTF-8 sequence), Enter submits. Ignored when not interactable.
    void Type(const TextEvent& event);

  protected:
    /// Shows a text the scene gave the field.
    void Awake() override;

  private:
    using Listener = std::function<void(const std::string&)>;
    static void Run(const std::vector<Binding>& bindings, const std::vector<Listener>& listeners,
                    const std::string& text);

    /// Cuts `text` to the character limit.
    std::string Limited(std::string text) const;
    /// Shows the text at the text component's own size or smaller, so that the text stays
    /// inside its rectangle.
    void Show();

    std::string text_;
    int characterLimit_ = 0;
    Handle<Text> textComponent_;
    /// The text component's font size as the scene gave it: the largest it is shown at.
    int fullFontSize_ = 0;
    bool awake_ = false;
    std::vector<Binding> changeBindings_;
    std::vector<Binding> submitBindings_;
    std::vector<Listener> changeListeners_;
    std::vector<Listener> submitListeners_;
};

}  // namespace engine
