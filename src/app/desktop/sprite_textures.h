#pragma once

#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "app/desktop/sdl_handles.h"

namespace app::desktop {

/// The textures of sprites by name, loaded once per renderer from "<folder>/<name>.png".
/// Must not outlive the renderer.
class SpriteTextures {
  public:
    SpriteTextures(SDL_Renderer& renderer, std::filesystem::path folder);

    /// The sprite's texture, or nullptr (with one warning logged per name, naming the file)
    /// when it cannot be loaded.
    SDL_Texture* Find(std::string_view name);

  private:
    SDL_Renderer& renderer_;
    std::filesystem::path folder_;
    std::map<std::string, TexturePtr, std::less<>> textures_;
};

}  // namespace app::desktop
