#pragma once

#include <string_view>

#include "bimbop/engine/core/handle.h"
#include "bimbop/engine/core/scene_object.h"
#include "bimbop/engine/math/vector.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace sdk {

/// The widgets of the house advert. Objects under the canvas, by name: "Background",
/// "Picture", "Title", "Line", "Countdown", "Close" (the close control) and "Confirm"
/// (inactive until asked) holding "Shade", "Box", "Question", "CloseVideo" and "KeepWatching".
struct AdvertView {
    engine::Handle<engine::Image> background;
    engine::Handle<engine::Text> countdown;
    engine::Handle<engine::Button> close;
    engine::Handle<engine::SceneObject> confirm;
    engine::Handle<engine::Image> shade;
    engine::Handle<engine::Button> closeVideo;
    engine::Handle<engine::Button> keepWatching;
};

/// Builds the house advert under `canvas`, an object with a Canvas, laid out for the
/// 1080 x 1920 reference screen; every control is at least 120 reference pixels each way.
AdvertView BuildAdvertView(engine::SceneObject& canvas);

/// Stretches the backdrops over a screen of `size` reference pixels and keeps the countdown
/// and the close control in its top corners.
void LayOutAdvertView(const AdvertView& view, engine::Vector2 size);

}  // namespace sdk
