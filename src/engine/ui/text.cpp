/*
 * Keeps a scene text's source beside its translation, so that a label can follow a language
 * change.
 */
#include "engine/ui/text.h"

#include "engine/i18n/translated.h"

namespace engine {

namespace {

std::string InCurrentLanguage(const std::string& context, const std::string& english) {
    return context.empty() ? english : TranslatedInContext(context, english);
}

}  // namespace

void Text::SetSceneText(std::string context, std::string english) {
    context_ = std::move(context);
    english_ = std::move(english);
    translated_ = InCurrentLanguage(context_, english_);
    text_ = translated_;
}

void Text::Retranslate() {
    // Comparison is by content: code that set the very same string still gets it retranslated.
    if (english_.empty() || text_ != translated_) {
        return;
    }
    translated_ = InCurrentLanguage(context_, english_);
    text_ = translated_;
}

}  // namespace engine
