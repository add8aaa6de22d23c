#pragma once

#include <cstdint>

namespace app::desktop {

/// Holds SDL and SDL_ttf initialised for its lifetime: the SDL subsystems named by
/// `sdlFlags` (SDL_INIT_VIDEO and so on; 0 for offscreen drawing only) plus fonts. Both
/// count their users, so instances may nest. Throws std::runtime_error with SDL's message
/// when a part fails to start.
class SdlLibrary {
  public:
    explicit SdlLibrary(std::uint32_t sdlFlags);
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

  private:
    std::uint32_t sdlFlags_;
};

}  // namespace app::desktop
