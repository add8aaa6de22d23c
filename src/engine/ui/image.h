#pragma once

#include <cmath>
#include <string>

#include "bimbop/engine/core/component.h"
#include "bimbop/engine/math/vector.h"
#include "engine/math/color.h"

namespace engine {

/// What an image draws when it has no sprite.
enum class ImageShape { Rectangle, RoundedRectangle, Circle };

/// How the fill amount cuts the image: not at all, from the left, from the bottom, or
/// clockwise from the top around the centre.
enum class FillMethod { None, Horizontal, Vertical, Radial };

/// A UI picture: a named sprite, or a shape when the sprite name is empty, tinted by a
/// colour with alpha and cut by a fill amount. Its rectangle is centred on its transform
/// and measured in canvas reference pixels; only images with the raycast-target flag
/// take pointer events.
class Image : public Component {
    ENGINE_COMPONENT("Image")
  public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    /// The visible part, 0..1 (1 for a full image).
    float FillAmount() const { return fillAmount_; }
    /// Clamps to 0..1.
    void SetFillAmount(float amount);
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }

    /// The sprite's name; empty draws the shape.
    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string name) { sprite_ = std::move(name); }
    ImageShape Shape() const { return shape_; }
    void SetShape(ImageShape shape) { shape_ = shape; }
    /// Corner radius of a rounded rectangle, in reference pixels.
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }

    /// Width and height in reference pixels, before the transform's scale.
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }

    /// Whether pointer presses stop at this image (false lets them through to what lies below).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool target) { raycastTarget_ = target; }

    /// True when the world point lies inside the image's rectangle as the transforms place it.
    bool ContainsWorldPoint(Vector2 world) const;
    /// True when a point in the object's own space lies inside the rectangle; a rectangle with
    /// no area contains no point.
    bool ContainsLocalPoint(Vector2 local) const {
        return size_.x > 0 && size_.y > 0 && std::abs(local.x) <= size_.x * 0.5f &&
               std::abs(local.y) <= size_.y * 0.5f;
    }

  private:
    std::string sprite_;
    ImageShape shape_ = ImageShape::Rectangle;
    float cornerRadius_ = 0;
    Color color_;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::None;
    Vector2 size_{100, 100};
    bool raycastTarget_ = true;
};

}  // namespace engine
