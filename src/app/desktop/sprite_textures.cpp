#include "app/desktop/sprite_textures.h"

#include <SDL_image.h>

#include "engine/log/log.h"

namespace app::desktop {

SpriteTextures::SpriteTextures(SDL_Renderer& renderer, std::filesystem::path folder)
    : renderer_(renderer), folder_(std::move(folder)) {}

SDL_Texture* SpriteTextures::Find(std::string_view name) {
    if (auto found = textures_.find(name); found != textures_.end()) {
        return found->second.get();
    }
    const std::filesystem::path file = folder_ / (std::string(name) + ".png");
    TexturePtr texture;
    if (name.find("..") != std::string_view::npos) {
        engine::Log::Warning("sprite '" + std::string(name) +
                             "': a sprite name may not contain '..'");
    } else {
        texture.reset(IMG_LoadTexture(&renderer_, file.c_str()));
        if (texture == nullptr) {
            engine::Log::Warning("sprite '" + std::string(name) + "': cannot load " +
                                 file.string() + ": " + IMG_GetError());
        } else {
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        }
    }
    return textures_.emplace(std::string(name), std::move(texture)).first->second.get();
}

}  // namespace app::desktop
