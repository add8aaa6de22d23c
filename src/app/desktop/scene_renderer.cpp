#include "app/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

// Channels are clamped before the cast, since a value beyond 255 would wrap in Uint8. A channel of
// 0.5 gives 127.5 and rounds to 128.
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
    // The comparison with zero is exact, so even a tiny rotation makes DrawText use the scaled
    // placement instead of whole pixels.
    return toPixels.b == 0 && toPixels.c == 0 && toPixels.a > 0 && toPixels.d < 0;
}

// How a text's texture pixels (x right, y down) land on screen.
struct TexelFrame {
    // Held by reference, so the matrix must outlive the frame.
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
            // Only the block's corner is rounded; the whole texel offsets added to it keep every
            // edge on the pixel grid. A corner at (10.4, 20.6) becomes (10, 21), and a rect 50
            // texels wide from x 0 then ends at 60.
            const Vector2 origin{std::round(corner.x), std::round(corner.y)};
            corners[0] = origin + Vector2{x, y};
            corners[1] = origin + Vector2{x + w, y};
            corners[2] = origin + Vector2{x + w, y + h};
            corners[3] = origin + Vector2{x, y + h};
            return;
        }
        // Texel y grows down but the text's own y grows up, hence the subtractions. With perPixel
        // 0.5, topLeft (-10, 5) and a rect at (4, 2) of 6 x 8 texels, left is -8, top is 4, the
        // width is 3 and the bottom edge lies at 0.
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
    // The block is converted from texels to the text's units first, because the box it is aligned
    // in is measured in those units.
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
      texts_(renderer, assetsRoot / kFontFile) {}

void SceneRenderer::Build(const engine::World& world, DrawList& list, const engine::Text* caret) {
    list.Clear();
    list_ = &list;
    caret_ = caret;
    const engine::Camera& camera = engine::MainCameraOf(world);
    // Runs before the walk, so that Visit reads the canvases as laid out for this screen.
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
    // Geometry without a texture takes the renderer's blend mode, so the transparent rim of plain
    // shapes needs this to fade out.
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
    // The lookup gets the image's size on screen, in pixels. When it yields no texture, the image
    // is drawn as its plain shape in the same colour.
    SDL_Texture* texture =
        image.Sprite().empty()
            ? nullptr
            : sprites_.Find(image.Sprite(), image.Size().x * scales.x, image.Size().y * scales.y);
    // A textured image is always outlined as a rectangle, whatever its shape; the fill still cuts
    // it.
    ShapeSpec form{texture ? engine::ImageShape::Rectangle : image.Shape(), image.Size(),
                   image.CornerRadius(), image.GetFillMethod(), image.FillAmount()};
    const std::vector<Vector2> outline = VisibleOutline(form, std::max(scales.x, scales.y));
    if (outline.size() < 3) {
        return;
    }
    std::vector<Vector2> pixels(outline.size());
    std::transform(outline.begin(), outline.end(), pixels.begin(),
                   [&](Vector2 local) { return toPixels.Apply(local); });
    // The function returns twice the area, so the limit is doubled too. This drops shapes that a
    // near-zero scale has flattened.
    if (std::abs(SignedDoubleArea(pixels)) < 2 * kSmallestArea) {
        return;
    }
    scratch_.clear();
    // Splits the outline into a fan around corner 0: five corners give the triangles 0-1-2, 0-2-3
    // and 0-3-4. This fits only outlines whose whole inside can be seen from corner 0.
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        for (const std::size_t corner : {std::size_t{0}, i, i + 1}) {
            const Vector2 local = outline[corner];
            // Local coordinates have their origin at the image's centre and y up, while v runs
            // down. In an image 200 wide, x = 50 gives u = 0.75. Dividing by the full size, not
            // the visible part, makes a partial fill crop the picture instead of squeezing it.
            const Vector2 uv{local.x / form.size.x + 0.5f, 0.5f - local.y / form.size.y};
            scratch_.push_back(Vertex(pixels[corner], color, uv));
        }
    }
    if (texture == nullptr) {
        // A fading rim outside a plain shape stands in for anti-aliasing.
        const std::vector<Vector2> rim = OutsetLoop(pixels, kSoftEdgePixels);
        // Keeps the shape's red, green and blue, so that only the opacity fades; a black
        // transparent rim would darken the edge.
        const SDL_Color clear{color.r, color.g, color.b, 0};
        // Each edge and its counterpart on the rim form a quad of two triangles. The modulo joins
        // the last corner to the first, and rim must hold its points in the same order as pixels.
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

void SceneRenderer::DrawText(const engine::Text& text, const Affine2& toPixels) {
    const SDL_Color color = ToSdl(text.GetColor());
    const Vector2 scales = toPixels.AxisScales();
    const bool withCaret = &text == caret_;
    // An empty text still goes on when it holds the caret, so that an empty field shows one.
    if (color.a == 0 || (text.GetText().empty() && !withCaret) || scales.y <= 0 || scales.x <= 0) {
        return;
    }
    // Glyphs are rendered at their height on screen (or smaller, to fit the box); the frame
    // turns texture pixels back into the object's own units.
    const TextPixels pixels = TextPixelsAt(text.FontSize(), text.Size(), scales.y);
    // Also keeps the division for perPixel below away from zero.
    if (pixels.pixelSize < 1) {
        return;
    }
    // A font size of 40 rendered at 80 pixels gives perPixel 0.5. The scales are compared with a
    // relative tolerance: 2 and 2.0001 still count as equal, as they differ by less than 0.0002.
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
        // Corners run clockwise from the top-left, so the quad splits into 0-1-2 and 0-2-3. The
        // text's colour is set on the vertices, so it is not part of the key passed to texts_.
        const SDL_Vertex quad[6] = {
            Vertex(corners[0], color, {0, 0}), Vertex(corners[1], color, {1, 0}),
            Vertex(corners[2], color, {1, 1}), Vertex(corners[0], color, {0, 0}),
            Vertex(corners[2], color, {1, 1}), Vertex(corners[3], color, {0, 1})};
        list_->AddTriangles(rendered.texture, quad, 6);
    }
    // Added after the text's quad, so the caret lies over the glyphs.
    if (withCaret) {
        // The reference points into caretLayout_ and lasts only until CaretFor lays out another
        // caret.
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
    // One entry is enough, since a frame has at most one caret. The entry owns a copy of the text,
    // so an edit to the field shows up as a difference here.
    if (!caretLayout_ || caretLayout_->text != text || caretLayout_->box != box ||
        caretLayout_->align != align) {
        caretLayout_ =
            CaretLayout{text, box, align, PlaceCaret(texts_.Metrics(), text, box, align)};
    }
    return caretLayout_->place;
}

// Particle positions go straight through worldToPixels_, not through the emitter's own matrix, so
// they are taken as world positions; their z is ignored.
void SceneRenderer::DrawParticles(const engine::ParticleEmitter& emitter) {
    constexpr int kSegments = 10;
    const float pixelsPerUnit = worldToPixels_.AxisScales().x;
    scratch_.clear();
    for (const engine::Particle& particle : emitter.Particles()) {
        const SDL_Color color = ToSdl(particle.color);
        // The particle's size is its diameter: size 0.2 at 100 pixels per unit gives a radius of
        // 10 pixels.
        const float radius = particle.size * 0.5f * pixelsPerUnit;
        if (color.a == 0 || radius <= 0) {
            continue;
        }
        const Vector2 centre = worldToPixels_.Apply(particle.position.XY());
        Vector2 previous = centre + Vector2{radius, 0};
        // Builds the disc from ten triangles around the centre. It starts at angle 0, and the last
        // step reaches a full turn, which closes the circle.
        for (int i = 1; i <= kSegments; ++i) {
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
            const Vector2 next =
                centre + Vector2{radius * std::cos(angle), radius * std::sin(angle)};
            scratch_.push_back(Vertex(centre, color));
            scratch_.push_back(Vertex(previous, color));
            scratch_.push_back(Vertex(next, color));
            previous = next;
        }
    }
    // All of the emitter's particles go out as one batch, which needs no texture.
    list_->AddTriangles(nullptr, scratch_.data(), scratch_.size());
}

}  // namespace app::desktop
