#include "app/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "app/desktop/shape_geometry.h"
#include "app/desktop/text_block.h"
#include "bimbop/engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/particles/particle_emitter.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_raycast.h"

namespace app::desktop {

namespace {

using engine::Vector2;

// Width in pixels over which a shape's edge fades out, so that curves and slanted edges
// do not show stairs.
constexpr float kSoftEdgePixels = 1.0f;
// Polygons smaller than this many square pixels are not drawn.
constexpr float kSmallestArea = 1e-3f;
// The longest side of a shape drawn from a coverage texture; larger ones are triangles.
constexpr int kLargestShapeTexture = 4096;

SDL_Color ToSdl(engine::Color color) {
    auto channel = [](float value) {
        return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

SDL_Vertex Vertex(Vector2 position, SDL_Color color, Vector2 uv = {}) {
    return {{position.x, position.y}, color, {uv.x, uv.y}};
}

// True when local x runs right and local y up on screen, without rotation or skew (window
// pixels have y down).
bool IsUpright(const Affine2& toPixels) {
    return toPixels.b == 0 && toPixels.c == 0 && toPixels.a > 0 && toPixels.d < 0;
}

// Where a picture or shape of `size` (centred on the local origin) lands on screen as a
// rectangle turned about its centre; none when the map skews it.
struct TurnedBox {
    SDL_FRect target;
    double degrees;
    SDL_RendererFlip flip;
};

std::optional<TurnedBox> TurnedBoxOf(const Affine2& toPixels, Vector2 size) {
    const Vector2 scales = toPixels.AxisScales();
    const float width = scales.x * size.x;
    const float height = scales.y * size.y;
    if (!(width > 0 && height > 0) ||
        std::abs(toPixels.a * toPixels.c + toPixels.b * toPixels.d) > 1e-3f * scales.x * scales.y) {
        return std::nullopt;
    }
    const Vector2 centre = toPixels.Apply({0, 0});
    // Window pixels have y down: an upright map turns local y up into screen y down, so the
    // determinant is negative unless the picture is mirrored.
    const bool mirrored = toPixels.a * toPixels.d - toPixels.b * toPixels.c > 0;
    const double degrees =
        IsUpright(toPixels) ? 0.0 : std::atan2(toPixels.b, toPixels.a) * 180.0 / std::numbers::pi;
    return TurnedBox{{centre.x - width * 0.5f, centre.y - height * 0.5f, width, height},
                     degrees,
                     mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE};
}

// True when a plain shape keeps every edge on whole pixels as triangles: an upright rectangle,
// whole or cut along an axis.
bool DrawnAsTriangles(const ShapeSpec& form, const Affine2& toPixels) {
    const bool radialCut = form.fillMethod == engine::FillMethod::Radial && form.fillAmount < 1;
    return form.shape == engine::ImageShape::Rectangle && !radialCut && IsUpright(toPixels);
}

// How a text's texture pixels (x right, y down) land on screen.
struct TexelFrame {
    const Affine2& toPixels;
    /// The text's own units per texture pixel.
    float perPixel;
    /// One texel per screen pixel from a whole-pixel origin, rather than scaled by perPixel.
    bool ownSize;

    /// The screen corners of `rect` (texels from the block's top-left corner, at `topLeft`
    /// in the text's units), clockwise from its top-left.
    void Corners(Vector2 topLeft, SDL_Rect rect, Vector2 (&corners)[4]) const {
        const auto x = static_cast<float>(rect.x);
        const auto y = static_cast<float>(rect.y);
        const auto w = static_cast<float>(rect.w);
        const auto h = static_cast<float>(rect.h);
        if (ownSize) {
            const Vector2 corner = toPixels.Apply(topLeft);
            const Vector2 origin{std::round(corner.x), std::round(corner.y)};
            corners[0] = origin + Vector2{x, y};
            corners[1] = origin + Vector2{x + w, y};
            corners[2] = origin + Vector2{x + w, y + h};
            corners[3] = origin + Vector2{x, y + h};
            return;
        }
        const float left = topLeft.x + x * perPixel;
        const float top = topLeft.y - y * perPixel;
        const float width = w * perPixel;
        const float height = h * perPixel;
        corners[0] = toPixels.Apply({left, top});
        corners[1] = toPixels.Apply({left + width, top});
        corners[2] = toPixels.Apply({left + width, top - height});
        corners[3] = toPixels.Apply({left, top - height});
    }
};

// Where a block of lines of `width` x `height` texels sits in the text's box.
Vector2 BlockTopLeft(const engine::Text& text, const TexelFrame& frame, int width, int height) {
    return TextBlockTopLeft(
        text.Size(),
        {static_cast<float>(width) * frame.perPixel, static_cast<float>(height) * frame.perPixel},
        text.Alignment());
}

// The screen pixels of the scaled canvas's reference rectangle, the area its layout was made
// for: on a screen of another shape the rest is a band that nothing under the canvas may reach
// (falling particles, a picture sliding in). Within `outer`, the enclosing canvas's area.
std::optional<SDL_Rect> ReferenceArea(const engine::SceneObject& object, const Affine2& toPixels,
                                      const std::optional<SDL_Rect>& outer) {
    const auto* scaler = object.GetComponent<engine::CanvasScaler>();
    if (scaler == nullptr || object.GetComponent<engine::Canvas>() == nullptr) {
        return outer;
    }
    const Vector2 half = scaler->ReferenceResolution() * 0.5f;
    const Vector2 one = toPixels.Apply({-half.x, half.y});
    const Vector2 other = toPixels.Apply({half.x, -half.y});
    const auto left = static_cast<int>(std::lround(std::min(one.x, other.x)));
    const auto top = static_cast<int>(std::lround(std::min(one.y, other.y)));
    const auto right = static_cast<int>(std::lround(std::max(one.x, other.x)));
    const auto bottom = static_cast<int>(std::lround(std::max(one.y, other.y)));
    SDL_Rect area{left, top, right - left, bottom - top};
    if (outer && !SDL_IntersectRect(&area, &*outer, &area)) {
        area = {outer->x, outer->y, 0, 0};
    }
    return area;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer& renderer, const std::filesystem::path& assetsRoot)
    : renderer_(renderer),
      sprites_(renderer, assetsRoot / kArtFolder),
      shapes_(renderer),
      texts_(renderer, assetsRoot / kFontFile) {}

void SceneRenderer::Build(const engine::World& world, DrawList& list, const engine::Text* caret) {
    list.Clear();
    list_ = &list;
    caret_ = caret;
    const engine::Camera& camera = engine::MainCameraOf(world);
    engine::RefreshCanvases(world, camera);
    worldToPixels_ = WorldToPixels(camera, engine::Screen::Size());
    for (const engine::Transform* root : world.Roots()) {
        Visit(*root, worldToPixels_);
    }
    list_ = nullptr;
}

void SceneRenderer::Draw(const DrawList& list) {
    const SDL_Color clear = ToSdl(kBackground);
    SDL_SetRenderDrawColor(&renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(&renderer_);
    SDL_SetRenderDrawBlendMode(&renderer_, SDL_BLENDMODE_BLEND);
    list.Submit(renderer_);
}

void SceneRenderer::Visit(const engine::Transform& transform, const Affine2& parentToPixels) {
    const engine::SceneObject& object = transform.Object();
    if (!object.ActiveInHierarchy()) {
        return;
    }
    const Affine2 toPixels = parentToPixels * LocalToParent(transform);
    const std::optional<SDL_Rect> outerClip = list_->Clip();
    list_->SetClip(ReferenceArea(object, toPixels, outerClip));
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) {
            continue;
        }
        if (const auto* image = dynamic_cast<const engine::Image*>(component.get())) {
            DrawImage(*image, toPixels);
        } else if (const auto* text = dynamic_cast<const engine::Text*>(component.get())) {
            DrawText(*text, toPixels);
        } else if (const auto* emitter =
                       dynamic_cast<const engine::ParticleEmitter*>(component.get())) {
            DrawParticles(*emitter);
        }
    }
    for (const engine::Transform* child : transform.Children()) {
        Visit(*child, toPixels);
    }
    list_->SetClip(outerClip);
}

void SceneRenderer::DrawImage(const engine::Image& image, const Affine2& toPixels) {
    const SDL_Color color = ToSdl(image.GetColor());
    if (color.a == 0) {
        return;
    }
    const Vector2 scales = toPixels.AxisScales();
    SDL_Texture* texture =
        image.Sprite().empty()
            ? nullptr
            : sprites_.Find(image.Sprite(), image.Size().x * scales.x, image.Size().y * scales.y);
    ShapeSpec form{texture ? engine::ImageShape::Rectangle : image.Shape(), image.Size(),
                   image.CornerRadius(), image.GetFillMethod(), image.FillAmount()};
    const bool cut = form.fillMethod != engine::FillMethod::None && form.fillAmount < 1;
    if (texture != nullptr && !cut && !IsUpright(toPixels)) {
        if (const std::optional<TurnedBox> box = TurnedBoxOf(toPixels, form.size)) {
            list_->AddCopy(texture, box->target, box->degrees, box->flip, color);
            return;
        }
    }
    if (texture == nullptr && !DrawnAsTriangles(form, toPixels) &&
        DrawShapeTexture(form, toPixels, color)) {
        return;
    }
    const std::vector<Vector2> outline = VisibleOutline(form, std::max(scales.x, scales.y));
    if (outline.size() < 3) {
        return;
    }
    std::vector<Vector2> pixels(outline.size());
    std::transform(outline.begin(), outline.end(), pixels.begin(),
                   [&](Vector2 local) { return toPixels.Apply(local); });
    if (std::abs(SignedDoubleArea(pixels)) < 2 * kSmallestArea) {
        return;
    }
    scratch_.clear();
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        for (const std::size_t corner : {std::size_t{0}, i, i + 1}) {
            const Vector2 local = outline[corner];
            const Vector2 uv{local.x / form.size.x + 0.5f, 0.5f - local.y / form.size.y};
            scratch_.push_back(Vertex(pixels[corner], color, uv));
        }
    }
    if (texture == nullptr) {
        // A fading rim outside a plain shape stands in for anti-aliasing.
        const std::vector<Vector2> rim = OutsetLoop(pixels, kSoftEdgePixels);
        const SDL_Color clear{color.r, color.g, color.b, 0};
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::size_t next = (i + 1) % pixels.size();
            scratch_.push_back(Vertex(pixels[i], color));
            scratch_.push_back(Vertex(pixels[next], color));
            scratch_.push_back(Vertex(rim[next], clear));
            scratch_.push_back(Vertex(pixels[i], color));
            scratch_.push_back(Vertex(rim[next], clear));
            scratch_.push_back(Vertex(rim[i], clear));
        }
    }
    list_->AddTriangles(texture, scratch_.data(), scratch_.size());
}

bool SceneRenderer::DrawShapeTexture(ShapeSpec form, const Affine2& toPixels, SDL_Color color) {
    std::optional<TurnedBox> box = TurnedBoxOf(toPixels, form.size);
    if (!box || form.fillAmount <= 0) {
        return box.has_value();
    }
    SDL_FRect& target = box->target;
    if (box->degrees == 0) {
        // Upright: the texture's pixels are the window's.
        const float left = std::round(target.x);
        const float top = std::round(target.y);
        target = {left, top, std::round(target.x + target.w) - left,
                  std::round(target.y + target.h) - top};
    } else {
        const float width = std::max(1.0f, std::round(target.w));
        const float height = std::max(1.0f, std::round(target.h));
        target = {target.x + (target.w - width) * 0.5f, target.y + (target.h - height) * 0.5f,
                  width, height};
    }
    const int width = static_cast<int>(target.w);
    const int height = static_cast<int>(target.h);
    if (width > kLargestShapeTexture || height > kLargestShapeTexture) {
        return false;
    }
    if (width <= 0 || height <= 0) {
        return true;
    }
    const Vector2 scales = toPixels.AxisScales();
    form.cornerRadius *= std::min(scales.x, scales.y);
    form.size = {target.w, target.h};
    if (SDL_Texture* texture = shapes_.Find(form, width, height)) {
        list_->AddCopy(texture, target, box->degrees, box->flip, color);
    }
    return true;
}

void SceneRenderer::DrawText(const engine::Text& text, const Affine2& toPixels) {
    const SDL_Color color = ToSdl(text.GetColor());
    const Vector2 scales = toPixels.AxisScales();
    const bool withCaret = &text == caret_;
    if (color.a == 0 || (text.GetText().empty() && !withCaret) || scales.y <= 0 || scales.x <= 0) {
        return;
    }
    // Glyphs are rendered at their height on screen (or smaller, to fit the box); the frame
    // turns texture pixels back into the object's own units.
    const TextPixels pixels = TextPixelsAt(text.FontSize(), text.Size(), scales.y);
    if (pixels.pixelSize < 1) {
        return;
    }
    const TexelFrame frame{
        toPixels, static_cast<float>(text.FontSize()) / static_cast<float>(pixels.pixelSize),
        // Unrotated text at its own size: whole pixels, one texel per pixel, stays sharp.
        IsUpright(toPixels) && std::abs(scales.x - scales.y) < 1e-4f * scales.y};
    const LineAlign align = LineAlignOf(text.Alignment());
    const TextTexture rendered =
        text.GetText().empty() ? TextTexture{} : texts_.Get(text.GetText(), pixels, align);
    if (rendered.texture != nullptr) {
        const Vector2 topLeft = BlockTopLeft(text, frame, rendered.width, rendered.height);
        Vector2 corners[4];
        frame.Corners(topLeft, {0, 0, rendered.width, rendered.height}, corners);
        const SDL_Vertex quad[6] = {
            Vertex(corners[0], color, {0, 0}), Vertex(corners[1], color, {1, 0}),
            Vertex(corners[2], color, {1, 1}), Vertex(corners[0], color, {0, 0}),
            Vertex(corners[2], color, {1, 1}), Vertex(corners[3], color, {0, 1})};
        list_->AddTriangles(rendered.texture, quad, 6);
    }
    if (withCaret) {
        const CaretPlace& caret = CaretFor(text.GetText(), pixels, align);
        // Beside the drawn lines; without a texture (an empty text), in the laid-out block.
        const Vector2 topLeft =
            rendered.texture != nullptr
                ? BlockTopLeft(text, frame, rendered.width, rendered.height)
                : BlockTopLeft(text, frame, caret.blockWidth, caret.blockHeight);
        Vector2 corners[4];
        frame.Corners(topLeft, {caret.left, caret.top, caret.width, caret.height}, corners);
        const SDL_Vertex quad[6] = {Vertex(corners[0], color), Vertex(corners[1], color),
                                    Vertex(corners[2], color), Vertex(corners[0], color),
                                    Vertex(corners[2], color), Vertex(corners[3], color)};
        list_->AddTriangles(nullptr, quad, 6);
    }
}

const CaretPlace& SceneRenderer::CaretFor(const std::string& text, const TextPixels& box,
                                          LineAlign align) {
    if (!caretLayout_ || caretLayout_->text != text || caretLayout_->box != box ||
        caretLayout_->align != align) {
        caretLayout_ =
            CaretLayout{text, box, align, PlaceCaret(texts_.Metrics(), text, box, align)};
    }
    return caretLayout_->place;
}

void SceneRenderer::DrawParticles(const engine::ParticleEmitter& emitter) {
    const float pixelsPerUnit = worldToPixels_.AxisScales().x;
    for (const engine::Particle& particle : emitter.Particles()) {
        const SDL_Color color = ToSdl(particle.color);
        const float diameter = std::round(particle.size * pixelsPerUnit);
        if (color.a == 0 || diameter < 1 || diameter > kLargestShapeTexture) {
            continue;
        }
        const Vector2 centre = worldToPixels_.Apply(particle.position.XY());
        const int side = static_cast<int>(diameter);
        const ShapeSpec disc{engine::ImageShape::Circle, {diameter, diameter}};
        if (SDL_Texture* texture = shapes_.Find(disc, side, side)) {
            const SDL_FRect target{std::round(centre.x - diameter * 0.5f),
                                   std::round(centre.y - diameter * 0.5f), diameter, diameter};
            list_->AddCopy(texture, target, 0, SDL_FLIP_NONE, color);
        }
    }
}

}  // namespace app::desktop
