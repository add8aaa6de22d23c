#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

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
    void SetText(std::string text) { text_ = std::move(text); }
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
    int fontSize_ = 40;
    Color color_{0, 0, 0, 1};
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    Vector2 size_{400, 100};
};

}  // namespace engine
