#include "engine/ui/input_field.h"

#include "engine/ui/text.h"

namespace engine {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void InputField::SetText(std::string text) {
    if (text == text_) {
        return;
    }
    SetTextWithoutNotify(std::move(text));
    Run(changeBindings_, changeListeners_, text_);
}

void InputField::SetTextWithoutNotify(std::string text) {
    text_ = std::move(text);
    if (Text* shown = textComponent_.Get()) {
        shown->SetText(text_);
    }
}

void InputField::Awake() {
    if (!text_.empty()) {
        SetTextWithoutNotify(text_);
    }
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = MakeHandle(text);
}

void InputField::AddChangeListener(Listener listener) {
    changeListeners_.push_back(std::move(listener));
}

void InputField::AddSubmitListener(Listener listener) {
    submitListeners_.push_back(std::move(listener));
}

void InputField::Type(const TextEvent& event) {
    if (!Interactable()) {
        return;
    }
    if (const auto* typed = std::get_if<std::string>(&event)) {
        SetText(text_ + *typed);
        return;
    }
    if (std::get<EditKey>(event) == EditKey::Enter) {
        Run(submitBindings_, submitListeners_, text_);
        return;
    }
    std::string shorter = text_;
    while (!shorter.empty() && IsContinuationByte(shorter.back())) {
        shorter.pop_back();
    }
    if (!shorter.empty()) {
        shorter.pop_back();
    }
    SetText(std::move(shorter));
}

void InputField::Run(const std::vector<Binding>& bindings, const std::vector<Listener>& listeners,
                     const std::string& text) {
    // Copies, so that a call may change the lists or the text it was given.
    const std::vector<Binding> boundCalls = bindings;
    const std::vector<Listener> snapshot = listeners;
    const std::string value = text;
    InvokeAll(boundCalls);
    for (const auto& listener : snapshot) {
        listener(value);
    }
}

}  // namespace engine
