#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "app/desktop/sdl_handles.h"
#include "app/text/font_metrics.h"
#include "app/text/text_fit.h"

namespace app::desktop {

/// Horizontal placement of the lines of a text block.
enum class LineAlign { Left, Center, Right };

/// A text rendered in white, to be tinted when drawn; its pixels are the screen's pixels at the
/// text's own size, whatever size it was fitted at.
struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

/// Renders texts with one TrueType font at the pixel sizes asked for, so that they are crisp
/// at every window size, and keeps each texture while it is in use. Texts are fitted to their
/// boxes by FitText, the rule the level checker measures with, so its verdicts hold on screen.
/// Must not outlive the renderer.
class TextTextures {
  public:
    /// Throws std::runtime_error naming the font file when it cannot be opened.
    TextTextures(SDL_Renderer& renderer, std::filesystem::path fontFile);

    /// The UTF-8 text fitted to `box` (FitText): broken into lines within its width, shrunk
    /// when they do not fit. An empty texture when the text is empty or cannot be rendered
    /// (logged once per text).
    TextTexture Get(const std::string& text, const TextPixels& box, LineAlign align);
    /// The measures the texts are fitted with.
    FontMetrics& Metrics() { return metrics_; }
    /// Drops the textures not asked for during the last `keepFrames` calls of EndFrame.
    void EndFrame(std::uint64_t keepFrames = 120);

  private:
    struct Entry {
        TexturePtr texture;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };
    // The text, its pixel size, its box's width and height, the alignment.
    using Key = std::tuple<std::string, int, int, int, LineAlign>;

    SDL_Renderer& renderer_;
    std::filesystem::path fontFile_;
    FontMetrics metrics_;
    // One face, resized for each text: re-opening the file per size would parse it again.
    FontPtr font_;
    int fontSize_ = 0;
    std::map<Key, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace app::desktop
