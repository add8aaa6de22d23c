#pragma once

#include <filesystem>
#include <string>

#include "app/desktop/sdl_handles.h"
#include "app/level_checker/level_contrast.h"
#include "bimbop/engine/core/result.h"
#include "bimbop/engine/core/world.h"

namespace app::desktop {

/// The world's current frame at the device's screen size, drawn by SDL's software renderer
/// into a 32-bit RGBA surface: needs no display and no video driver. Throws
/// std::runtime_error with SDL's message when SDL cannot draw.
SurfacePtr RenderToSurface(const engine::World& world);

/// RenderToSurface's pixels, for the level check's contrast of texts.
ScreenPixels PaintScreen(const engine::World& world);

/// RenderToSurface written as a PNG file (the `screenshot FILE` of scripts). Throws
/// std::runtime_error naming the file when it cannot be written.
void RenderToPng(const engine::World& world, const std::filesystem::path& file);

/// RenderToPng for the script runner's `screenshot FILE`: success when the file was written,
/// else the error message.
engine::Status WriteScreenshot(engine::World& world, const std::filesystem::path& file);

}  // namespace app::desktop
