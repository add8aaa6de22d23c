/*
 * Starts the SDL subsystems and then SDL_ttf, and stops them in reverse order.
 */
#include "app/desktop/sdl_library.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

namespace app::desktop {

SdlLibrary::SdlLibrary(std::uint32_t sdlFlags) : sdlFlags_(sdlFlags) {
    if (SDL_InitSubSystem(sdlFlags) != 0) {
        throw std::runtime_error(std::string("SDL_InitSubSystem failed: ") + SDL_GetError());
    }
    if (TTF_Init() != 0) {
        // Copied before SDL is stopped, which may change the error text. The destructor does not
        // run after a throw here, so the subsystems are released by hand.
        const std::string error = TTF_GetError();
        SDL_QuitSubSystem(sdlFlags);
        throw std::runtime_error("TTF_Init failed: " + error);
    }
}

SdlLibrary::~SdlLibrary() {
    TTF_Quit();
    SDL_QuitSubSystem(sdlFlags_);
}

}  // namespace app::desktop
