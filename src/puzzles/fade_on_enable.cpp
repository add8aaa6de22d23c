/*
 * Each enabling snaps the object's image back to full opacity, then hands it to a tween that takes
 * alpha down to 0.
 */
#include "puzzles/fade_on_enable.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/tween/fluent_tweens.h"
#include "engine/ui/image.h"

namespace bimbop {

void FadeOnEnable::OnEnable() {
    engine::Image* image = Object().GetComponent<engine::Image>();
    if (image == nullptr) {
        engine::Log::Error("FadeOnEnable on '" + Object().Path() +
                           "': the object has no image to fade");
        return;
    }
    engine::Color colour = image->GetColor();
    // A finished fade leaves alpha at 0, so without this reset a second enabling would show
    // nothing.
    colour.a = 1;
    image->SetColor(colour);
    engine::FadeAlphaTo(*image, 0, seconds);
}

}  // namespace bimbop
