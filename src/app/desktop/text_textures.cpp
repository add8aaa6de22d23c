/*
 * Renders texts to white textures and caches them by text, box and alignment. Get fits and wraps a
 * text with the shared metrics, then has SDL_ttf draw the finished lines. EndFrame advances the
 * frame count that Get stamps on entries and drops the stale ones, so a returned texture pointer
 * is good only while its entry stays cached.
 */
#include "app/desktop/text_textures.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "bimbop/engine/log/log.h"

namespace app::desktop {

// metrics_ reads the member fontFile_, not the moved-from parameter, so fontFile_ must stay
// declared before it.
TextTextures::TextTextures(SDL_Renderer& renderer, std::filesystem::path fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)), metrics_(fontFile_) {
    constexpr int kFirstSize = 16;
    font_.reset(TTF_OpenFont(fontFile_.c_str(), kFirstSize));
    if (font_ == nullptr) {
        throw std::runtime_error("font " + fontFile_.string() + ": " + TTF_GetError());
    }
    fontSize_ = kFirstSize;
}

TextTexture TextTextures::Get(const std::string& text, const TextPixels& box, LineAlign align) {
    if (text.empty() || box.pixelSize <= 0) {
        return {};
    }
    // Keyed by the size asked for, not the fitted one, so a hit skips the fitting too.
    Key key{text, box.pixelSize, box.boxWidth, box.boxHeight, align};
    if (auto found = entries_.find(key); found != entries_.end()) {
        found->second.lastUsed = frame_;
        return {found->second.texture.get(), found->second.width, found->second.height};
    }
    Entry entry;
    entry.lastUsed = frame_;
    const int pixelSize = FitText(metrics_, text, box).pixelSize;
    // fontSize_ changes only once the face has the new size, so a failed resize is tried again for
    // the next text.
    if (pixelSize == fontSize_ || TTF_SetFontSize(font_.get(), pixelSize) == 0) {
        fontSize_ = pixelSize;
        // Indexed by LineAlign, so the order must match Left, Center, Right.
        static constexpr int kAligns[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                          TTF_WRAPPED_ALIGN_RIGHT};
        TTF_SetFontWrappedAlign(font_.get(), kAligns[static_cast<int>(align)]);
        const std::vector<std::string> wrapped = metrics_.WrapLines(text, pixelSize, box.boxWidth);
        std::string lines;
        for (std::size_t i = 0; i < wrapped.size(); ++i) {
            lines += (i == 0 ? "" : "\n") + wrapped[i];
        }
        // Broken already: SDL_ttf only breaks at the newlines.
        SurfacePtr surface(
            TTF_RenderUTF8_Blended_Wrapped(font_.get(), lines.c_str(), {255, 255, 255, 255}, 0));
        if (surface != nullptr) {
            entry.texture.reset(SDL_CreateTextureFromSurface(&renderer_, surface.get()));
            entry.width = surface->w;
            entry.height = surface->h;
        }
    }
    // The failed entry is cached as well, so asking again while it is kept neither renders nor
    // logs.
    if (entry.texture == nullptr) {
        engine::Log::Error("text '" + text + "' at " + std::to_string(pixelSize) +
                           " px: cannot render with " + fontFile_.string() + ": " + TTF_GetError());
    } else {
        SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
    }
    // Taken before the move below empties `entry`.
    const TextTexture result{entry.texture.get(), entry.width, entry.height};
    entries_.emplace(std::move(key), std::move(entry));
    return result;
}

// With 120, an entry last used at frame 10 survives at 130 and is dropped at 131.
void TextTextures::EndFrame(std::uint64_t keepFrames) {
    ++frame_;
    std::erase_if(entries_,
                  [&](const auto& item) { return frame_ - item.second.lastUsed > keepFrames; });
}

}  // namespace app::desktop
