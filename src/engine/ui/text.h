#pragma once

#include <string>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"
#include "engine/math/color.h"

namespace engine {

/// Where a text sits in its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A UI label: UTF-8 text drawn in a rectangle centred on its transform, measured in canvas
/// reference pixels. Texts take no pointer events.
class Text : public Component {
    ENGINE_COMPONENT("Text")
  public:
    const std::string& GetText() const { return text_; }
    /// Shows `text` as it is (code's own texts are translated by the code).
    void SetText(std::string text) { text_ = std::move(text); }
    /// Shows a scene file's text in the current language: the catalogue entry of `context`
    /// (the file's path relative to the scenes folder) for `english`. Kept, so that
    /// Retranslate can show it in another language.
    void SetSceneText(std::string context, std::string english);
    /// Shows the scene text in the current language again after the language changed, unless
    /// code has set another text since.
    void Retranslate();
    /// Glyph height in reference pixels.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    /// Width and height in reference pixels, before the transform's scale.
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }

  private:
    std::string text_;
    std::string context_;
    std::string english_;
    // What SetSceneText or Retranslate showed last; another text means code has replaced it.
    std::string translated_;
    int fontSize_ = 40;
    Color color_{0, 0, 0, 1};
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    Vector2 size_{400, 100};
};

}  // namespace engine
