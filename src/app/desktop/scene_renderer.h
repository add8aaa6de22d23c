#pragma once

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/art/sprite_files.h"
#include "app/desktop/affine.h"
#include "app/desktop/draw_list.h"
#include "app/desktop/shape_textures.h"
#include "app/desktop/sprite_textures.h"
#include "app/desktop/text_caret.h"
#include "app/desktop/text_textures.h"
#include "app/text/font_metrics.h"
#include "bimbop/engine/core/world.h"
#include "engine/math/color.h"

namespace engine {
class Image;
class ParticleEmitter;
class Text;
}  // namespace engine

namespace app::desktop {

/// Draws whatever a world holds, as its main camera sees it on the device's screen: images
/// (sprites or shapes, tinted, cut by their fill), texts and particles, in hierarchy order
/// (parents before children, siblings in order, an object's components in order), through
/// the transforms of every parent. Inactive objects and disabled components are not drawn.
/// Must not outlive the SDL renderer; main thread only.
class SceneRenderer {
  public:
    /// Loads the font from `assetsRoot`; throws std::runtime_error naming the file when it
    /// cannot.
    SceneRenderer(SDL_Renderer& renderer, const std::filesystem::path& assetsRoot);

    /// Lays out the world's canvases for the current screen and fills `list` with the frame;
    /// with `caret`, a text field's caret is drawn with that Text (PlaceCaret), in its colour.
    void Build(const engine::World& world, DrawList& list, const engine::Text* caret = nullptr);
    /// Clears the target and draws `list` (without presenting it).
    void Draw(const DrawList& list);
    /// Call once per presented frame: lets go of texts and pictures that are no longer shown.
    void EndFrame() {
        texts_.EndFrame();
        sprites_.EndFrame();
        shapes_.EndFrame();
    }

    /// The sprite's file changed on disk: read it again when it is next drawn.
    void ForgetSprite(std::string_view name) { sprites_.Forget(name); }

    /// The colour behind everything.
    static constexpr engine::Color kBackground{0, 0, 0, 1};

  private:
    void Visit(const engine::Transform& transform, const Affine2& parentToPixels);
    void DrawImage(const engine::Image& image, const Affine2& toPixels);
    /// Draws a plain shape from its coverage texture; false when it must be drawn as
    /// triangles (a skewed transform, a shape too large for one texture).
    bool DrawShapeTexture(ShapeSpec form, const Affine2& toPixels, SDL_Color color);
    void DrawText(const engine::Text& text, const Affine2& toPixels);
    void DrawParticles(const engine::ParticleEmitter& emitter);
    /// PlaceCaret, laid out again only when the caret's text, box or alignment changed.
    const CaretPlace& CaretFor(const std::string& text, const TextPixels& box, LineAlign align);

    SDL_Renderer& renderer_;
    SpriteTextures sprites_;
    ShapeTextures shapes_;
    TextTextures texts_;
    DrawList* list_ = nullptr;
    const engine::Text* caret_ = nullptr;
    // The last caret laid out: a focused field's text stays the same for many frames.
    struct CaretLayout {
        std::string text;
        TextPixels box;
        LineAlign align;
        CaretPlace place;
    };
    std::optional<CaretLayout> caretLayout_;
    Affine2 worldToPixels_;
    std::vector<SDL_Vertex> scratch_;
};

}  // namespace app::desktop
