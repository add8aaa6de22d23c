#include "engine/ui/input_field.h"

#include <algorithm>
#include <string_view>

#include "engine/ui/text.h"

namespace engine {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CodePoints(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

// The byte length of the first `count` code points of `text`.
std::size_t PrefixBytes(std::string_view text, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t seen = 0; bytes < text.size(); ++bytes) {
        if (!IsContinuationByte(text[bytes]) && seen++ == count) {
            break;
        }
    }
    return bytes;
}

// The largest font size, up to `largest`, at which `count` glyphs fit in the rectangle in whole
// lines. A glyph is taken as 1.2 em wide and a line as 1.2 em high: the widest letters of the
// bold face ("W", "M") are about 1.14 em, and its lines about 1.16 em apart.
int FittingFontSize(int largest, std::size_t count, Vector2 size) {
    constexpr float kGlyphEms = 1.2f;
    constexpr float kLineEms = 1.2f;
    for (int font = largest; font > 1; --font) {
        const auto perLine =
            static_cast<std::size_t>(size.x / (kGlyphEms * static_cast<float>(font)));
        const auto lines = static_cast<std::size_t>(size.y / (kLineEms * static_cast<float>(font)));
        if (perLine * lines >= count) {
            return font;
        }
    }
    return 1;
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
    text_ = Limited(std::move(text));
    Show();
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(limit, 0);
    SetTextWithoutNotify(std::move(text_));
}

std::string InputField::Limited(std::string text) const {
    if (characterLimit_ > 0) {
        text.resize(PrefixBytes(text, static_cast<std::size_t>(characterLimit_)));
    }
    return text;
}

void InputField::Show() {
    Text* shown = textComponent_.Get();
    if (shown == nullptr) {
        return;
    }
    if (!awake_) {
        // Loading: the text component's own size may not have been read yet.
        shown->SetText(text_);
        return;
    }
    if (fullFontSize_ == 0) {
        fullFontSize_ = shown->FontSize();
    }
    shown->SetFontSize(FittingFontSize(fullFontSize_, CodePoints(text_), shown->Size()));
    shown->SetText(text_);
}

void InputField::Awake() {
    awake_ = true;
    if (!text_.empty()) {
        Show();
    }
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = MakeHandle(text);
    fullFontSize_ = 0;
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
        // Only what fits is copied, so that a long paste costs no more than the limit.
        std::size_t bytes = typed->size();
        if (characterLimit_ > 0) {
            const std::size_t held = CodePoints(text_);
            const auto limit = static_cast<std::size_t>(characterLimit_);
            bytes = held >= limit ? 0 : PrefixBytes(*typed, limit - held);
        }
        if (bytes > 0) {
            SetText(text_ + typed->substr(0, bytes));
        }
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
